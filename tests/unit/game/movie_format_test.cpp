// The movie file's bytes: one record per frame, big-endian 32-bit integers
// and singles, written from the world as it is and read back into the movie
// arrays; files that were cut short, damaged or made up are read as far as
// they are whole, never past their end or the movie's 10000 frames.
#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>

#include "game/movie_file.h"
#include "support/game_world_fixture.h"
#include "support/movie_builder.h"

namespace {

// The old position equals the new one, so the ball starts at rest. The id matters where the ball
// is the rope's hand, because the record stores it.
ref<tball> ball_at(double x, double y, int id = 0) {
  auto b = std::make_shared<tball>();
  b->x = b->old_x = x;
  b->y = b->old_y = y;
  b->id = id;
  return b;
}

class movie_format_test : public world_test {
 protected:
  // A world whose every recorded value is known.
  void known_world() {
    tworld& w = *world;
    auto m = std::make_shared<tmainball>();
    m->x = 1.5;
    m->y = -2.0;
    m->radius = 40;
    // The lists are filled by hand and no refresh follows, so the record holds just these balls.
    w.visible_mainballs = {m};
    auto hanging = std::make_shared<tbanana>();
    hanging->x = 0.5;
    hanging->y = 100;
    hanging->state = 2;
    auto eaten = std::make_shared<tbanana>();
    eaten->x = 250;
    eaten->y = 0.5;
    eaten->state = 1;
    w.visible_bananas = {hanging, eaten};
    w.monkey = std::make_shared<tmonkey>();
    // The second ball has id 18 but index 1, so a record that stored the index would not match.
    w.monkey->balls = {ball_at(2.0, 250.0, 2), ball_at(-2.0, 0.1, 18)};
    // 350.75 fits a single exactly, unlike the 0.1 above it, so the two cover both the exact and
    // the rounded case.
    w.monkey->energy = 350.75f;
    w.rope = std::make_shared<trope>();
    w.rope->balls = {ball_at(10, 20), ball_at(30, 40)};
    w.rope->attached = 1;
    w.rope_hand = w.monkey->balls[1];
    w.hook = std::make_shared<thook>();
    w.hook->state = 2;
    w.hook->x = 1.5;
    w.hook->y = -2.0;
    w.water_y = 10000;
    hp.hold(tkey::w, true);
    hp.hold(tkey::d, true);
    hp.set_mouse_down(true);
    hp.set_mouse(123, 456);
  }

  // Writes one frame to memory, so the bytes can be compared without a file.
  std::string recorded() {
    std::ostringstream out;
    world->record_frame(out);
    return out.str();
  }
};

TEST_F(movie_format_test, a_record_holds_the_world_in_the_files_byte_order) {
  known_world();
  tmovie_bytes expected;
  expected.int32(1);                                                                // M
  // A grab ball takes three singles: x, y and radius. A banana has its state in the third place,
  // while monkey and rope balls have only x and y.
  expected.bits(0x3FC00000), expected.bits(0xC0000000), expected.bits(0x42200000);  // 1.5 -2 40
  expected.int32(2);                                                                // B
  expected.bits(0x3F000000), expected.bits(0x42C80000), expected.bits(0x40000000);  // 0.5 100 state 2
  expected.bits(0x437A0000), expected.bits(0x3F000000), expected.bits(0x3F800000);  // 250 0.5 state 1
  expected.int32(2);                                                                // K
  expected.bits(0x40000000), expected.bits(0x437A0000);                             // 2 250
  expected.bits(0xC0000000), expected.bits(0x3DCCCCCD);                             // -2 and 0.1 rounded to a single
  // The attached flag stands between the monkey's balls and the rope's count, which shifts the
  // rope's offset by four bytes.
  expected.int32(1);                                                                // attached
  expected.int32(2);                                                                // Q
  expected.bits(0x41200000), expected.bits(0x41A00000);                             // 10 20
  expected.bits(0x41F00000), expected.bits(0x42200000);                             // 30 40
  expected.int32(18);                                                               // the hand's id
  expected.int32(2);                                                                // hook state
  expected.bits(0x3FC00000), expected.bits(0xC0000000);                             // hook 1.5 -2
  expected.bits(0x461C4000);                                                        // water 10000
  expected.bits(0x43AF6000);                                                        // energy 350.75
  // W is 1, D is 8 and the button is 16, which makes 25.
  expected.int32(1 + 8 + 16);                                                       // W, D and the button
  expected.int32(123);
  expected.int32(456);

  const std::string bytes = recorded();
  EXPECT_EQ(bytes, expected.bytes);
  // For these counts the record is 124 bytes: 16 for the grab balls, 28 for the bananas, 20 for
  // the monkey, 4 for attached, 20 for the rope and 36 for the nine fixed values after it.
  EXPECT_EQ(static_cast<int64_t>(bytes.size()), movie_record_bytes(1, 2, 2, 2));
  // The first bytes spelled out: M = 1, most significant byte first.
  ASSERT_GE(bytes.size(), 8u);
  // The length is given because the literal contains zero bytes, at which a plain C string would
  // end.
  EXPECT_EQ(bytes.substr(0, 8), std::string("\x00\x00\x00\x01\x3F\xC0\x00\x00", 8));
}

TEST_F(movie_format_test, the_input_bits_are_the_keys_and_button_held_when_written) {
  known_world();
  struct tcase {
    bool w, a, s, d, button;
    int32_t bits;
  };
  const tcase cases[] = {
      {false, false, false, false, false, 0}, {true, false, false, false, false, 1},
      {false, true, false, false, false, 2},  {false, false, true, false, false, 4},
      {false, false, false, true, false, 8},  {false, false, false, false, true, 16},
      {true, true, true, true, true, 31},
  };
  for (const tcase& c : cases) {
    hp.hold(tkey::w, c.w);
    hp.hold(tkey::a, c.a);
    hp.hold(tkey::s, c.s);
    hp.hold(tkey::d, c.d);
    // The arrows steer too, but only W, A, S, D and the button are recorded.
    hp.hold(tkey::up, true);
    // With both arrows held, the first case still expects 0, so an arrow that leaked into the bits
    // would fail it.
    hp.hold(tkey::left, true);
    hp.set_mouse_down(c.button);
    hp.poll_input();  // each case is a frame of its own
    const std::string bytes = recorded();
    // The record ends with three integers, the input bits and the pointer's x and y, so the bits
    // start 12 bytes before the end.
    const size_t at = bytes.size() - 12;
    tmovie_bytes want;
    want.int32(c.bits);
    EXPECT_EQ(bytes.substr(at, 4), want.bytes) << "bits " << c.bits;
  }
}

TEST_F(movie_format_test, records_append_and_read_back_as_complete_frames) {
  known_world();
  const std::string path = testing::TempDir() + "zb_movie_roundtrip.zbm";
  {
    // The stream closes at the end of this inner block, which flushes the records to disk before
    // they are loaded.
    std::ofstream out(path, std::ios::binary);
    for (int i = 0; i < 3; ++i) {
      // The water level tells the frames apart: 1000, 999 and 998.
      world->water_y = 1000 - i;
      world->record_frame(out);
    }
  }
  // The file is read into a fresh world, so no value checked below can be left over from the one
  // that was recorded.
  auto loaded = std::make_unique<tworld>();
  EXPECT_EQ(load_movie_file(*loaded, path), 3);
  EXPECT_EQ(loaded->movie_last_frame, 1);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(loaded->movie->water[i], 1000.0f - i);
    ASSERT_TRUE(loaded->movie->monkey[i]);
    ASSERT_EQ(loaded->movie->monkey[i]->samples.size(), 2u);
    // The y was stored as a single and widened again, so it equals 0.1f and not the double 0.1.
    EXPECT_EQ(loaded->movie->monkey[i]->samples[1]->y, static_cast<double>(0.1f));
    // The monkey's record has no third value, so r is 0 here. For bananas r is the state, for grab
    // balls the radius and for the hook its state.
    EXPECT_EQ(loaded->movie->monkey[i]->samples[1]->r, 0.0);
    ASSERT_EQ(loaded->movie->bananas[i]->samples.size(), 2u);
    EXPECT_EQ(loaded->movie->bananas[i]->samples[1]->r, 1.0);
    EXPECT_EQ(loaded->movie->mainballs[i]->samples[0]->r, 40.0);
    EXPECT_EQ(loaded->movie->attached[i], 1);
    EXPECT_EQ(loaded->movie->rope[i]->samples.size(), 2u);
    EXPECT_EQ(loaded->movie->hand[i], 18);
    EXPECT_EQ(loaded->movie->hook[i]->r, 2.0);
    EXPECT_EQ(loaded->movie->hook[i]->x, 1.5);
    EXPECT_EQ(loaded->movie->energy[i], 350);  // truncated
    EXPECT_EQ(loaded->movie->keys[i], 25);
    EXPECT_EQ(loaded->movie->pointer[i]->x, 123.0);
    EXPECT_EQ(loaded->movie->pointer[i]->y, 456.0);
  }
  std::remove(path.c_str());
}

TEST_F(movie_format_test, the_energy_is_truncated_towards_zero) {
  struct tcase {
    float energy;
    int shown;
  };
  // Values out of an int's range go to its nearest end and NaN becomes 0. A plain cast of these is
  // undefined behaviour in C++, so the reader has to settle them itself. -2.7 gives -2, where
  // rounding down would give -3.
  const tcase cases[] = {{700.0f, 700},
                         {350.9f, 350},
                         {0.99f, 0},
                         {-2.7f, -2},
                         {std::numeric_limits<float>::quiet_NaN(), 0},
                         {std::numeric_limits<float>::infinity(), std::numeric_limits<int>::max()},
                         {-std::numeric_limits<float>::infinity(), std::numeric_limits<int>::min()},
                         {3e38f, std::numeric_limits<int>::max()}};
  const std::string path = testing::TempDir() + "zb_energy.zbm";
  for (const tcase& c : cases) {
    tmovie_frame f = simple_movie_frame();
    f.energy = c.energy;
    tmovie_bytes m;
    m.frame(f);
    m.write(path);
    auto w = std::make_unique<tworld>();
    ASSERT_EQ(load_movie_file(*w, path), 1);
    EXPECT_EQ(w->movie->energy[0], c.shown) << c.energy;
  }
  std::remove(path.c_str());
}

// ---- files that are not what a recording leaves ----

class movie_reader_test : public headless_folder_test {
 protected:
  // Writes the bytes, loads them into a new world and returns the number of frames read. The
  // former world is destroyed, so nothing taken from w may be kept across two loads.
  int load(const tmovie_bytes& m) {
    m.write("movie.zbm");
    w = std::make_unique<tworld>();
    return load_movie_file(*w, "movie.zbm");
  }
  std::unique_ptr<tworld> w;
};

TEST_F(movie_reader_test, a_missing_or_empty_file_reads_no_frame) {
  w = std::make_unique<tworld>();
  EXPECT_EQ(load_movie_file(*w, "no-such-movie.zbm"), 0);
  // Zero frames give 0 - 2 = -2, the same for a missing file as for an empty one.
  EXPECT_EQ(w->movie_last_frame, -2);
  EXPECT_EQ(load(tmovie_bytes{}), 0);
  EXPECT_EQ(w->movie_last_frame, -2);
}

TEST_F(movie_reader_test, n_complete_records_give_last_frame_n_minus_2) {
  // One record gives -1, so a loop from frame 0 up to the last frame does not run at all.
  for (int n : {1, 2, 3, 7, 40}) {
    EXPECT_EQ(load(simple_movie(n)), n);
    EXPECT_EQ(w->movie_last_frame, n - 2);
  }
}

TEST_F(movie_reader_test, a_file_cut_anywhere_keeps_the_records_before_the_cut) {
  const tmovie_bytes whole = simple_movie(4);
  // The division gives the length of one record only because all four have the same size.
  const size_t record = whole.bytes.size() / 4;
  // The cuts run from one byte into the fourth record to just short of its end. Steps of 7 do not
  // line up with the 4-byte values, so they also fall inside numbers.
  for (size_t cut = 3 * record + 1; cut < 4 * record; cut += 7) {
    tmovie_bytes part;
    part.bytes = whole.bytes.substr(0, cut);
    EXPECT_EQ(load(part), 3) << "cut at " << cut;
    EXPECT_EQ(w->movie_last_frame, 1);
    EXPECT_FALSE(w->movie->mainballs[3]) << "nothing of the cut record is kept";
  }
}

TEST_F(movie_reader_test, a_bad_count_ends_the_reading_before_its_record) {
  struct tcase {
    const char* what;
    int group;  // 0 grab balls, 1 bananas, 2 monkey, 3 rope
    int32_t count;
  };
  // The huge rope count is chosen for its product: 0x40000000 samples of 8 bytes are 2^33 bytes,
  // which wraps to 0 in 32 bits and would then seem to fit the file.
  const tcase cases[] = {
      {"negative", 0, -1},
      {"negative bananas", 1, -5},
      {"most negative", 2, std::numeric_limits<int32_t>::min()},
      {"huge", 0, std::numeric_limits<int32_t>::max()},
      {"huge rope", 3, 0x40000000},
      {"more than the file holds", 2, 1000},
      {"beyond the group limit", 1, movie_group_limit + 1},
  };
  for (const tcase& c : cases) {
    tmovie_bytes m = simple_movie(2);
    tmovie_frame bad = simple_movie_frame();
    // The count is made to say c.count; for the group limit the samples are
    // really there, so only the limit stops the reading.
    std::vector<tmovie_sample>* group[] = {&bad.mainballs, &bad.bananas, &bad.monkey, &bad.rope};
    if (c.count == movie_group_limit + 1) {
      group[c.group]->assign(static_cast<size_t>(c.count), tmovie_sample{1, 2, 3});
      m.frame(bad);
    } else {
      // The other cases take a good record and overwrite one count in place, so the record keeps
      // its length and the count alone is wrong.
      tmovie_bytes one;
      one.frame(bad);
      // Offsets of the four counts in the record.
      const size_t at[] = {0, 4 + 12 * bad.mainballs.size(), 8 + 12 * (bad.mainballs.size() + bad.bananas.size()),
                           16 + 12 * (bad.mainballs.size() + bad.bananas.size()) + 8 * bad.monkey.size()};
      // The rope's offset starts from 16, not 12, because the attached flag comes after the three
      // earlier counts. With one grab ball, one banana and 17 monkey balls it is 16 + 24 + 136 =
      // 176.
      tmovie_bytes count;
      count.int32(c.count);
      one.bytes.replace(at[c.group], 4, count.bytes);
      m.bytes += one.bytes;
    }
    m.frame(simple_movie_frame());  // a good record after the bad one is not read
    EXPECT_EQ(load(m), 2) << c.what;
    EXPECT_EQ(w->movie_last_frame, 0) << c.what;
  }
}

TEST_F(movie_reader_test, no_more_than_10000_frames_are_read) {
  // 20000 of the smallest records: no sample at all.
  tmovie_bytes m;
  tmovie_frame empty;
  for (int i = 0; i < 20000; ++i) {
    // The pointer numbers the records, so the last one kept can be recognised: record 10000 has x
    // = 9999.
    empty.pointer_x = i;
    m.frame(empty);
  }
  EXPECT_EQ(load(m), movie_capacity);
  EXPECT_EQ(w->movie_last_frame, movie_capacity - 2);
  EXPECT_EQ(w->movie->pointer[movie_capacity - 1]->x, movie_capacity - 1.0);
}

TEST_F(movie_reader_test, numbers_that_are_not_finite_are_read_as_they_are) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  tmovie_frame f = simple_movie_frame();
  // Damage is judged by the counts, not by the values, so a record full of NaN and infinity is
  // still a whole one.
  for (auto* group : {&f.mainballs, &f.bananas, &f.monkey, &f.rope})
    for (auto& s : *group) s = {nan, inf, -inf};
  f.hook_x = nan;
  f.hook_y = -inf;
  f.water = nan;
  f.energy = inf;
  tmovie_bytes m;
  m.frame(f);
  // A second record shows that the reading goes on after such values.
  m.frame(f);
  EXPECT_EQ(load(m), 2);
  EXPECT_TRUE(std::isnan(w->movie->monkey[0]->samples[0]->x));
  EXPECT_TRUE(std::isinf(w->movie->rope[1]->samples[9]->y));
  EXPECT_TRUE(std::isnan(w->movie->water[1]));
}

}  // namespace
