// Reading the body definition file.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>
#include <string>

#include "physics/body_file.h"
#include "platform/streams.h"
#include "physics/monkey.h"
#include "physics_builders.h"
#include "platform/numbers.h"
#include "support/headless_fixture.h"

namespace {

// Each test writes a definition file with write(), reads it into monkey with load() and then
// inspects the lists of balls, links and tensions. The monkey lives for the whole test, so a
// second load() also shows what happens to the contents of the first.
class body_file : public headless_folder_test {
 protected:
  // Binary mode keeps the bytes as given. The CR LF and zero byte tests depend on that, since text
  // mode may translate line ends on some platforms.
  void write(const std::string& text, const std::string& name = "man.txt") {
    std::ofstream out(name, std::ios::binary);
    out << text;
  }
  // Loads with the game's arguments.
  void load(const std::string& name = "man.txt") {
    // With these arguments x stays as written and y moves up by 1000. Radius and thickness are
    // multiplied by 0.5 x 0.6, rest lengths by 0.5 and stiffness by 0.25; angles are kept.
    load_body(name, monkey, 0.5, f32(0.6), ball_img, link_img, tummy_img, face_img, 0.0, -1000.0, 1.0, 0.5);
  }
  // True when the listed numbers are neither infinite nor NaN and no link or tension has an empty
  // end. It says nothing about sizes or about how many records were kept, so the tests check those
  // separately.
  bool all_finite() const {
    for (const auto& b : monkey.balls) {
      for (double v : {b->x, b->y, b->old_x, b->old_y, b->anchor_x, b->anchor_y, b->radius, b->mass})
        if (!std::isfinite(v)) return false;
    }
    for (const auto& l : monkey.links)
      if (!l->ball_a || !l->ball_b || !std::isfinite(l->rest_length) || !std::isfinite(l->thickness)) return false;
    for (const auto& t : monkey.tensions)
      if (!t->ball_a || !t->ball_b || !t->ball_c || !std::isfinite(t->angle) || !std::isfinite(t->stiffness))
        return false;
    return true;
  }

  tmonkey monkey;
  // Four different images, so a test can tell which one the loader picked from a record's name.
  image_ref ball_img = test_image("media/ball.png");
  image_ref link_img = test_image("media/rect.png");
  image_ref tummy_img = test_image("media/pancia.png");
  image_ref face_img = test_image("media/face.png");
};

// id, mass, x, y, radius, pinned, anchor x, anchor y, name, frictionless, unused
std::string ball_record(int id, const std::string& name = "normal", double mass = 1, double x = 0, double y = 0,
                        double radius = 10, const std::string& keyword = "New Ball") {
  // The keyword is followed by eleven lines, one field each. Pinned and both anchors are fixed at
  // 0. The keyword is a parameter so that the keyword tests can misspell it while the fields stay
  // valid.
  return keyword + "\n" + std::to_string(id) + "\n" + std::to_string(mass) + "\n" + std::to_string(x) + "\n" +
         std::to_string(y) + "\n" + std::to_string(radius) + "\n0\n0\n0\n" + name + "\n0\n0\n";
}

// Six lines follow the keyword: the two ball numbers, rest length, thickness, name and a closing
// 0.
std::string link_record(int a, int b, double rest = 20, double thickness = 5, const std::string& name = "normal") {
  return "New Link\n" + std::to_string(a) + "\n" + std::to_string(b) + "\n" + std::to_string(rest) + "\n" +
         std::to_string(thickness) + "\n" + name + "\n0\n";
}

// Five lines follow the keyword. A tension has no name and no closing line, so the next record
// starts right after the stiffness.
std::string tension_record(int a, int b, int c, double angle, double stiffness) {
  return "New Tension\n" + std::to_string(a) + "\n" + std::to_string(b) + "\n" + std::to_string(c) + "\n" +
         std::to_string(angle) + "\n" + std::to_string(stiffness) + "\n";
}

TEST_F(body_file, a_sample_ball_with_the_games_arguments) {
  write("New Ball\n1\n2\n100\n50\n20\n0\n0\n0\nface\n1\n7\n");
  load();
  ASSERT_EQ(monkey.balls.size(), 1u);
  const tball& b = *monkey.balls[0];
  EXPECT_EQ(b.id, 1);
  EXPECT_EQ(b.mass, 2);
  EXPECT_EQ(b.x, 100);
  // 50 - 1000. The anchor gets the same shift, so its 0 becomes -1000 below even though the ball
  // is not pinned.
  EXPECT_EQ(b.y, -950);
  EXPECT_EQ(b.old_x, 100);
  EXPECT_EQ(b.old_y, -950);
  EXPECT_EQ(b.radius, 20 * 0.5 * f32(0.6));
  // f32(0.6) lies slightly above 0.6, and this check is tight enough to notice: a radius of
  // exactly 6 would fail it.
  EXPECT_NEAR(b.radius, 6.0000002, 1e-7);
  EXPECT_EQ(b.pinned, 0);
  EXPECT_EQ(b.anchor_x, 0);
  EXPECT_EQ(b.anchor_y, -1000);
  EXPECT_EQ(b.name, "face");
  EXPECT_EQ(b.frictionless, 1);
  EXPECT_EQ(b.image, face_img);
}

TEST_F(body_file, links_and_tensions_are_scaled_and_get_their_images) {
  write(ball_record(1) + ball_record(2) + ball_record(3) + link_record(1, 2, 40, 10) +
        link_record(2, 3, 40, 10, "tummy1") + link_record(1, 3, 40, 10, "tummy2") + tension_record(1, 2, 3, 170, 4) +
        tension_record(3, 2, 1, -30, 10));
  load();
  ASSERT_EQ(monkey.balls.size(), 3u);
  ASSERT_EQ(monkey.links.size(), 3u);
  ASSERT_EQ(monkey.tensions.size(), 2u);
  EXPECT_EQ(monkey.balls[0]->image, ball_img);
  const tlink& l = *monkey.links[0];
  EXPECT_EQ(l.ball_a, monkey.balls[0]);
  EXPECT_EQ(l.ball_b, monkey.balls[1]);
  EXPECT_EQ(l.rest_length, 20);
  // 10 x 0.5 x 0.6, about 3. The rest length above takes only the first factor: 40 x 0.5 = 20.
  EXPECT_EQ(l.thickness, 10 * 0.5 * f32(0.6));
  EXPECT_EQ(l.image, link_img);
  EXPECT_EQ(monkey.links[1]->image, tummy_img);
  // The name decides the image: "tummy1" gets the tummy image, "tummy2" the ball image and
  // "normal" the link image.
  EXPECT_EQ(monkey.links[2]->image, ball_img);
  const ttension& t = *monkey.tensions[0];
  EXPECT_EQ(t.ball_a, monkey.balls[0]);
  EXPECT_EQ(t.ball_b, monkey.balls[1]);
  EXPECT_EQ(t.ball_c, monkey.balls[2]);
  EXPECT_EQ(t.angle, 170);
  EXPECT_EQ(t.stiffness, 1.0);  // 4 x 0.5 x 1 x 0.5: does nothing
  // 10 x 0.5 x 1 x 0.5.
  EXPECT_EQ(monkey.tensions[1]->stiffness, 2.5);
  EXPECT_EQ(monkey.tensions[1]->angle, -30);
}

TEST_F(body_file, cr_lf_reads_as_lf) {
  std::string text =
      ball_record(1, "face", 2, 100, 50, 20) + ball_record(2) + link_record(1, 2) + tension_record(1, 2, 1, 90, 10);
  write(text, "lf.txt");
  std::string crlf;
  for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  write(crlf, "crlf.txt");
  load("lf.txt");
  // Copied because the next load() replaces the lists in monkey.
  tmonkey first = monkey;
  load("crlf.txt");
  ASSERT_EQ(monkey.balls.size(), 2u);
  ASSERT_EQ(monkey.links.size(), 1u);
  ASSERT_EQ(monkey.tensions.size(), 1u);
  // A carriage return left on the line would make this "face\r" and would also break the match of
  // the keywords.
  EXPECT_EQ(monkey.balls[0]->name, "face");
  EXPECT_EQ(monkey.balls[0]->y, first.balls[0]->y);
  EXPECT_EQ(monkey.balls[0]->radius, first.balls[0]->radius);
  EXPECT_EQ(monkey.links[0]->rest_length, first.links[0]->rest_length);
}

// The same valid fields follow each keyword, so the count of balls depends on the keyword line
// alone: 1 if it is accepted, 0 if not.
struct keyword_case {
  const char* keyword;
  std::size_t balls;
};

class keyword_lines : public body_file, public ::testing::WithParamInterface<keyword_case> {};

TEST_P(keyword_lines, exact_and_case_sensitive) {
  const keyword_case& c = GetParam();
  write(ball_record(1, "normal", 1, 0, 0, 10, c.keyword));
  load();
  EXPECT_EQ(monkey.balls.size(), c.balls) << '"' << c.keyword << '"';
}

// One trailing space is accepted; two spaces, a tab, a leading space or other letter case are not.
// "New Link " can add no ball however it is read.
INSTANTIATE_TEST_SUITE_P(cases, keyword_lines,
                         ::testing::Values(keyword_case{"New Ball", 1}, keyword_case{"New Ball ", 1},
                                           keyword_case{"New Ball  ", 0}, keyword_case{" New Ball", 0},
                                           keyword_case{"new ball", 0}, keyword_case{"NEW BALL", 0},
                                           keyword_case{"New Ball\t", 0}, keyword_case{"New Link ", 0}));

// None of the extra lines is a keyword, so the reader passes over them until the next one. "head
// done" shows that no leading # is needed.
TEST_F(body_file, comments_and_blank_lines_between_records_are_skipped) {
  write("# the monkey\n\n" + ball_record(1) + "\nhead done\n" + ball_record(2) + "\n\n" + link_record(1, 2));
  load();
  EXPECT_EQ(monkey.balls.size(), 2u);
  EXPECT_EQ(monkey.links.size(), 1u);
}

TEST_F(body_file, a_truncated_last_record_reads_missing_lines_as_empty) {
  // The file ends inside the x field, without a line feed. The 15 still counts; the missing y
  // reads as 0 and becomes -1000 after the shift. A radius of 0 does not get the ball dropped.
  write(ball_record(1) + ball_record(2) + "New Ball\n3\n2\n15");
  load();
  ASSERT_EQ(monkey.balls.size(), 3u);
  const tball& b = *monkey.balls[2];
  EXPECT_EQ(b.id, 3);
  EXPECT_EQ(b.mass, 2);
  EXPECT_EQ(b.x, 15);
  EXPECT_EQ(b.y, -1000);
  EXPECT_EQ(b.radius, 0);
  EXPECT_EQ(b.name, "");
  EXPECT_EQ(b.image, ball_img);

  // The same for a link: the rest length is 30 x 0.5 = 15, and the missing thickness and name are
  // 0 and empty.
  write(ball_record(1) + ball_record(2) + "New Link\n1\n2\n30");
  load();
  ASSERT_EQ(monkey.links.size(), 1u);
  EXPECT_EQ(monkey.links[0]->rest_length, 15);
  EXPECT_EQ(monkey.links[0]->thickness, 0);
  EXPECT_EQ(monkey.links[0]->name, "");
}

// A link or tension must not keep an empty end: such a record is dropped.
TEST_F(body_file, records_naming_unknown_balls_are_dropped) {
  // Ball numbers are looked up while reading, so order matters: the first link names ball 4 before
  // it exists and is dropped, and the same link after ball 4 is kept. Ball 9 and ball -1 do not
  // exist at all. A tension may use one ball at both ends, as 3, 4, 3 does.
  write(ball_record(3) + link_record(3, 4) + ball_record(4) + link_record(3, 4) + tension_record(3, 4, 9, 90, 10) +
        tension_record(3, 4, 3, 90, 10) + link_record(-1, 3));
  load();
  ASSERT_EQ(monkey.balls.size(), 2u);
  ASSERT_EQ(monkey.links.size(), 1u);
  EXPECT_EQ(monkey.links[0]->ball_b, monkey.balls[1]);
  ASSERT_EQ(monkey.tensions.size(), 1u);
  EXPECT_EQ(monkey.tensions[0]->ball_c, monkey.balls[0]);
}

TEST_F(body_file, when_two_balls_share_a_number_the_later_one_wins) {
  write(ball_record(5, "first") + ball_record(5, "second") + ball_record(6) + link_record(5, 6));
  load();
  ASSERT_EQ(monkey.links.size(), 1u);
  EXPECT_EQ(monkey.links[0]->ball_a->name, "second");
}

// The numbers are kept as text, so a case can hold what a double parameter could not carry, such
// as "heavy" or "1e400".
struct bad_ball_case {
  const char* what;
  const char* mass;
  const char* x;
  const char* radius;
};

class bad_balls : public body_file, public ::testing::WithParamInterface<bad_ball_case> {};

TEST_P(bad_balls, are_left_out) {
  const bad_ball_case& c = GetParam();
  // The bad ball stands between two good ones. Ball 3 must still be read correctly, so the dropped
  // record has to use up its eleven lines. The link 1-2 then goes because ball 2 is missing, while
  // 1-3 stays.
  write(ball_record(1) + "New Ball\n2\n" + c.mass + "\n" + c.x + "\n0\n" + c.radius + "\n0\n0\n0\nx\n0\n0\n" +
        ball_record(3) + link_record(1, 2) + link_record(1, 3));
  load();
  ASSERT_EQ(monkey.balls.size(), 2u) << c.what;
  EXPECT_EQ(monkey.balls[1]->id, 3);
  EXPECT_EQ(monkey.links.size(), 1u) << c.what;
  EXPECT_TRUE(all_finite());
}

// Being finite is not enough: x at 1e300 and a mass of 1e20 are refused too. A mass has a lower
// bound as well, since 1e-9 is positive and still left out.
INSTANTIATE_TEST_SUITE_P(cases, bad_balls,
                         ::testing::Values(bad_ball_case{"mass 0", "0", "0", "10"},
                                           bad_ball_case{"no mass", "heavy", "0", "10"},
                                           bad_ball_case{"negative mass", "-1", "0", "10"},
                                           bad_ball_case{"mass not a number", "nan", "0", "10"},
                                           bad_ball_case{"mass beyond the doubles", "1e400", "0", "10"},
                                           bad_ball_case{"x beyond the doubles", "1", "-1e999", "10"},
                                           bad_ball_case{"x out of range", "1", "1e300", "10"},
                                           bad_ball_case{"radius huge", "1", "0", "1e308"},
                                           bad_ball_case{"mass huge", "1e20", "0", "10"},
                                           bad_ball_case{"mass too small", "1e-9", "0", "10"}));

TEST_F(body_file, links_and_tensions_with_numbers_out_of_range_are_left_out) {
  // Each bad record has one bad number: a rest length or an angle beyond the doubles, or a
  // thickness or stiffness that is finite but too large. The last tension and the first link are
  // valid and must survive.
  write(ball_record(1) + ball_record(2) + ball_record(3) + link_record(1, 2) + "New Link\n1\n2\n1e400\n3\nx\n0\n" +
        "New Link\n1\n2\n10\n5e6\nx\n0\n" + "New Tension\n1\n2\n3\n-1e309\n10\n" + "New Tension\n1\n2\n3\n90\n1e300\n" +
        tension_record(1, 2, 3, 90, 10));
  load();
  EXPECT_EQ(monkey.links.size(), 1u);
  EXPECT_EQ(monkey.tensions.size(), 1u);
  EXPECT_TRUE(all_finite());
}

TEST_F(body_file, a_file_that_cannot_be_opened_is_reported_and_changes_nothing) {
  // A ball already in the body, and below it a waiting key press: the failed load must keep the
  // first and still discard the second.
  monkey.balls = {make_ball(1, 2)};
  hp.press(tkey::a);
  load("no/such/man.txt");
  ASSERT_EQ(hp.dialogs().size(), 1u);
  EXPECT_EQ(hp.dialogs()[0].kind, tdialog_kind::notify);
  EXPECT_EQ(hp.dialogs()[0].text, "could not open no/such/man.txt");
  EXPECT_EQ(monkey.balls.size(), 1u);
  EXPECT_EQ(hp.key_hits(tkey::a), 0);  // pending presses discarded
}

TEST_F(body_file, loading_replaces_the_lists_and_discards_pending_keys) {
  monkey.balls = {make_ball(1, 2), make_ball(3, 4)};
  // The new file has no links, so this one must go as well; kept, it would still join two balls
  // that are no longer in the body.
  monkey.links = {make_link(monkey.balls[0], monkey.balls[1], 3)};
  hp.press(tkey::d);
  hp.type_char('x');
  write(ball_record(7));
  load();
  ASSERT_EQ(monkey.balls.size(), 1u);
  EXPECT_EQ(monkey.balls[0]->id, 7);
  EXPECT_TRUE(monkey.links.empty());
  EXPECT_EQ(hp.key_hits(tkey::d), 0);
  EXPECT_EQ(hp.next_char(), 0);
  EXPECT_TRUE(hp.dialogs().empty());
}

// Unlike a file that cannot be opened, an empty one is a successful load: the old ball goes and no
// dialog appears.
TEST_F(body_file, an_empty_file_gives_an_empty_body) {
  monkey.balls = {make_ball(1, 2)};
  write("");
  load();
  EXPECT_TRUE(monkey.balls.empty());
  EXPECT_TRUE(hp.dialogs().empty());
}

TEST_F(body_file, a_zero_byte_ends_a_line) {
  const std::string zero(1, '\0');
  write("New Ball" + zero + "junk\n1\n2\n0\n0\n10\n0\n0\n0\nface" + zero + "tail\n0\n0\n");
  load();
  ASSERT_EQ(monkey.balls.size(), 1u);
  // "junk" became a line of its own and is read as the ball's number.
  EXPECT_EQ(monkey.balls[0]->id, 0);
  // The extra line shifts each field by one: the 1 meant as the number becomes the mass, and the
  // last 0 before "face" becomes the name.
  EXPECT_EQ(monkey.balls[0]->mass, 1);
  EXPECT_EQ(monkey.balls[0]->name, "0");
}

// Hostile files: no crash, every value a number, bounded lists.
TEST_F(body_file, random_bytes_are_survived) {
  // The fixed seed gives the same three mebibytes on each run, so a failure can be repeated.
  std::mt19937 gen(42);
  std::string junk(3 << 20, '\0');
  for (char& c : junk) c = static_cast<char>(gen());
  write(junk);
  load();
  EXPECT_TRUE(all_finite());
}

TEST_F(body_file, a_long_line_without_a_line_feed_is_cut) {
  std::string text = ball_record(1) + "New Ball\n2\n1\n" + std::string(3 << 20, 'z');
  write(text);
  load();
  ASSERT_EQ(monkey.balls.size(), 2u);
  EXPECT_TRUE(all_finite());
  // The z run stands where x belongs. If its remainder were read as further lines, the name would
  // consist of z's; empty means that the fields after x were taken as missing.
  EXPECT_EQ(monkey.balls[1]->name, "");
}

TEST_F(body_file, a_long_name_is_cut_to_the_line_limit) {
  write("New Ball\n1\n1\n0\n0\n10\n0\n0\n0\n" + std::string(100000, 'n') + "\n0\n0\n");
  load();
  ASSERT_EQ(monkey.balls.size(), 1u);
  // The name is cut, not refused: the ball stays and its name has exactly the greatest length the
  // reader allows for a line.
  EXPECT_EQ(monkey.balls[0]->name.size(), tfile_reader::max_line_length);
}

TEST_F(body_file, random_records_stay_numbers_and_within_the_record_limits) {
  std::mt19937 gen(7);
  auto pick = [&](std::initializer_list<const char*> options) {
    return std::string(*(options.begin() + gen() % options.size()));
  };
  std::string text;
  // Two of the six openings are ball keywords, so about 20000 of the 60000 records try to be
  // balls, twice the limit checked below.
  for (int r = 0; r < 60000; ++r) {
    text += pick({"New Ball\n", "New Link\n", "New Tension\n", "New Ball \n", "junk\n", "\n"});
    // Between 0 and 11 lines, often fewer than the record needs. The reader then takes the
    // following keywords as fields, so records also run into each other.
    int lines = gen() % 12;
    for (int i = 0; i < lines; ++i)
      text += pick({"0", "1", "-1", "2", "99", "1e308", "-1e308", "nan", "inf", "0.5", "$FF", "%11", "face", "tummy1",
                    "1e-320", "3"}) +
              "\n";
  }
  write(text);
  load();
  EXPECT_TRUE(all_finite());
  EXPECT_LE(monkey.balls.size(), 10000u);
  EXPECT_LE(monkey.links.size(), 10000u);
  EXPECT_LE(monkey.tensions.size(), 10000u);
  // The pool contains 0, -1, nan and 1e-320 as possible masses, and no ball may be kept with a
  // mass of zero or less.
  for (const auto& b : monkey.balls) EXPECT_GT(b->mass, 0);
}

}  // namespace
