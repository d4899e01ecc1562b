// The game-over screen: the height reached, the name typed in a scored game,
// the keys that leave it, and the keys from the game it throws away.
#include <algorithm>
#include <functional>
#include <set>

#include "game/game_over.h"
#include "world/contrast.h"
#include "support/game_world_fixture.h"

namespace {

// The 92 accepted codes are the 95 printable ASCII characters less the double quote, the backquote
// and the tilde. Any other code must give the string "nope", which callers have to tell apart from
// a one-letter result.
TEST(letter_for_char_test, accepts_exactly_the_92_name_characters) {
  const std::string accepted =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789!@#$%^&*()-_+=[]{}<>,.?/\\|:;'";
  ASSERT_EQ(accepted.size(), 92u);
  const std::set<char> wanted(accepted.begin(), accepted.end());
  int count = 0;
  // The range runs below 0 and past 255 so that a code which only looks valid once narrowed to a
  // char is caught: 353 is 256 + 'a' and must be refused, not read as an a.
  for (int code = -300; code < 1000; ++code) {
    const std::string got = letter_for_char(code);
    // The bounds come before the cast. Without them 353 would narrow to 'a' here too, and the test
    // itself would expect it to be accepted.
    if (code >= 0 && code < 128 && wanted.count(static_cast<char>(code))) {
      EXPECT_EQ(got, std::string(1, static_cast<char>(code))) << code;
      ++count;
    } else {
      EXPECT_EQ(got, "nope") << code;
    }
  }
  EXPECT_EQ(count, 92);
  for (int code : {0, 8, 127, int('"'), int('`'), int('~'), int('\t'), int('\r'), 255, 256 + 'a'})
    EXPECT_EQ(letter_for_char(code), "nope");
}

class game_over_test : public world_test {
 protected:
  void SetUp() override {
    world_test::SetUp();
    hp.keep_all_frames(true);
    hp.set_frame_limit(5000);
    ASSERT_TRUE(hp.load_font((find_media_parent() / "media" / "zekton__.ttf").string(), 128));
    world->final_height = 42;
    world->spark_colour[0] = 100;
    world->spark_colour[1] = 150;
    world->spark_colour[2] = 200;
    world->spark_colour_step[0] = world->spark_colour_step[1] = world->spark_colour_step[2] = 1;
  }
  // Shows the screen with a script run as every pass is presented (passes
  // numbered from 1): a key pressed then is seen by that pass's exit test, a
  // character typed then is read by the next pass.
  void show(std::function<void(int pass)> script) {
    const int64_t first = hp.frames_presented();
    hp.on_frame = [script, first](theadless_platform&, int64_t frame) { script(static_cast<int>(frame - first) + 1); };
    world->game_over_screen();
    hp.on_frame = nullptr;
  }
  // A new MEDIUM game ended at 42 ft; its name typed by typing after the
  // prompt shows, then Enter.
  void name_a_new_game(const std::function<void(theadless_platform&)>& typing) {
    auto w = std::make_unique<tworld>();
    give_test_media(*w);
    w->final_height = 42;
    w->difficulty = difficulty_medium;
    world = std::move(w);
    show([&](int pass) {
      if (pass == 41) typing(hp);
      if (pass == 100) hp.press(tkey::enter);
    });
    hp.release(tkey::enter);
  }
  bool shown_anywhere(const std::string& text) const {
    for (const auto& f : hp.all_frames())
      if (f.has_text(text)) return true;
    return false;
  }
};

TEST_F(game_over_test, without_a_height_or_in_practice_no_name_is_asked_and_space_leaves) {
  struct tcase {
    int difficulty, height;
  };
  for (const tcase c : {tcase{difficulty_easy, 0}, tcase{difficulty_practice, 50}, tcase{difficulty_hard, 0}}) {
    world->difficulty = c.difficulty;
    world->final_height = c.height;
    world->result = nullptr;
    const int64_t before = hp.frames_presented();
    // The letters typed at pass 50 must lead to no result, and Space, which would be part of a
    // name if one were asked for, ends the screen in the very pass it is pressed.
    show([this](int pass) {
      if (pass == 50) hp.type_text("abc");
      if (pass == 100) hp.press(tkey::space);
    });
    EXPECT_EQ(hp.frames_presented() - before, 100);
    EXPECT_FALSE(shown_anywhere("ENTER YOUR NAME:"));
    EXPECT_TRUE(shown_anywhere("HEIGHT: " + std::to_string(c.height) + "FT"));
    EXPECT_FALSE(world->result);
    hp.release(tkey::space);
  }
  // The screen clears to blue, so its clear colour must not carry over into what is drawn
  // afterwards.
  EXPECT_EQ(hp.clear_r(), 0);
  EXPECT_EQ(hp.clear_b(), 0);
}

TEST_F(game_over_test, an_assisted_game_asks_no_name_whatever_the_assist) {
  for (const tassists a : {tassists{50, false, false}, tassists{100, true, false}, tassists{100, false, true}}) {
    world->difficulty = difficulty_medium;
    world->assists = a;
    world->result = nullptr;
    show([this](int pass) {
      if (pass == 90) hp.type_text("abc");
      if (pass == 100) hp.press(tkey::enter);
    });
    EXPECT_FALSE(shown_anywhere("ENTER YOUR NAME:"));
    EXPECT_TRUE(shown_anywhere(not_scored_text)) << "it says why";
    EXPECT_FALSE(world->result) << "an assisted game enters no score table";
    hp.release(tkey::enter);
  }
  // Unassisted, or in practice, the line never shows.
  world->assists = {};
  // The difficulty is still medium from the loop, so only the missing assist accounts for the
  // absent line here.
  show([this](int pass) {
    if (pass == 100) hp.press(tkey::escape);
  });
  hp.release(tkey::escape);
  world->difficulty = difficulty_practice;
  world->assists = {50, false, false};
  show([this](int pass) {
    if (pass == 100) hp.press(tkey::escape);
  });
  hp.release(tkey::escape);
  // Counts over the frames of all five shows: each assisted game adds 100 - 81 + 1 = 20, and the
  // unassisted and the practice runs must add none.
  int lines = 0;
  for (const auto& f : hp.all_frames()) lines += f.has_text(not_scored_text) ? 1 : 0;
  EXPECT_EQ(lines, 3 * 20) << "shown from pass 81 to 100 of the three assisted games only";
}

// READABLE TEXT on the blue screen: over a few hundred passes of the drifting
// colour every string stands out at least 4.5:1 from the blue; off, the same
// drift falls below that.
TEST_F(game_over_test, readable_text_keeps_the_drifting_colour_readable_on_blue) {
  world->difficulty = difficulty_easy;
  for (bool readable : {false, true}) {
    world->readable.text = readable;
    world->spark_colour[0] = world->spark_colour[1] = world->spark_colour[2] = 0;
    const size_t first = hp.all_frames().size();
    show([this](int pass) {
      if (pass == 400) hp.press(tkey::escape);
    });
    hp.release(tkey::escape);
    double least = 21;
    for (size_t i = first; i < hp.all_frames().size(); ++i)
      for (const tdraw_call* c : hp.all_frames()[i].of_kind(tdraw_kind::text))
        least = std::min(least, contrast_ratio({c->r, c->g, c->b}, {0, 0, 255}));
    if (readable)
      EXPECT_GE(least, readable_contrast);
    else
      EXPECT_LT(least, readable_contrast);
  }
}

TEST_F(game_over_test, the_screen_is_blue_and_shows_its_texts_in_turn) {
  world->difficulty = difficulty_easy;
  show([this](int pass) {
    if (pass == 90) hp.press(tkey::enter);
  });
  const auto& frames = hp.all_frames();
  // Frame indexes are one less than pass numbers: frames[40] is pass 41, where the height appears,
  // and frames[80] is pass 81, where the prompt does. The size is asserted first because the
  // indexes below rely on it.
  ASSERT_EQ(frames.size(), 90u);
  const tdraw_call* clear = frames[0].of_kind(tdraw_kind::clear).at(0);
  EXPECT_EQ(clear->b, 255);
  EXPECT_EQ(clear->r, 0);
  EXPECT_TRUE(frames[0].has_text("GAME OVER"));
  EXPECT_FALSE(frames[39].has_text("HEIGHT: 42FT"));
  EXPECT_TRUE(frames[40].has_text("HEIGHT: 42FT"));
  EXPECT_FALSE(frames[79].has_text("ENTER YOUR NAME:"));
  EXPECT_TRUE(frames[80].has_text("ENTER YOUR NAME:"));
  // Centred on a 1024 wide screen, 1.3 times the font's size.
  const tdraw_call* title = frames[0].find_text("GAME OVER");
  // The recorded width is the unscaled one, hence the product in the centring: a title 400 wide is
  // drawn 520 wide and starts at (1024 - 520) / 2 = 252.
  EXPECT_NEAR(title->scale_x, 1.3, 1e-6);
  EXPECT_NEAR(title->x, (1024 - title->w * title->scale_x) / 2, 1e-9);
  EXPECT_NEAR(title->y, 20.0, 1e-9);
}

TEST_F(game_over_test, names_are_typed_in_capitals) {
  struct tcase {
    std::function<void(theadless_platform&)> typing;
    std::string name;
  };
  const tcase cases[] = {
      {[](theadless_platform& p) { p.type_text("ab c"); }, "AB C"},
      {[](theadless_platform& p) { p.type_text("abcdefghijklmnopqrst"); }, "ABCDEFGHIJKLMNO"},
      {[](theadless_platform& p) {
         p.type_char(8);
         p.type_char(127);
         p.type_text("x");
       },
       "X"},
      {[](theadless_platform& p) {
         p.type_text("abcdefghijklmnopq");
         p.type_char(8);
         p.type_text("z");
       },
       "ABCDEFGHIJKLMNZ"},
      {[](theadless_platform& p) {
         p.type_text("o\"k~");
         p.type_char(0);
       },
       "OK"},
  };
  for (const tcase& c : cases) {
    name_a_new_game(c.typing);
    EXPECT_EQ(world->player_name, c.name);
    ASSERT_TRUE(world->result) << c.name;
    EXPECT_EQ(world->result->name, c.name);
    EXPECT_EQ(world->result->score, 42);
  }
}

// A name of fifteen wide letters stays inside the screen, drawn smaller;
// a short one is drawn at the name's own size.
TEST_F(game_over_test, a_long_name_is_drawn_inside_the_screen) {
  double short_scale = 0;
  for (const std::string typed : {"ab", "wwwwwwwwwwwwwww"}) {
    const std::string name = typed == "ab" ? "AB" : "WWWWWWWWWWWWWWW";
    name_a_new_game([&](theadless_platform& p) { p.type_text(typed); });
    const tdraw_call* drawn = hp.all_frames().back().find_text(name);
    ASSERT_NE(drawn, nullptr) << name;
    EXPECT_GE(drawn->x, 0) << name;
    EXPECT_LE(drawn->x + drawn->w * drawn->scale_x, world->screen_width) << name;
    if (typed == "ab") {
      short_scale = drawn->scale_x;
    } else {
      EXPECT_LT(drawn->scale_x, short_scale);
    }
  }
}

// ONLINE: the name starts as the board knows the player, and the line under
// it says what the run goes up as; a name typed otherwise is warned of (the
// local table keeps what was typed). The outbox's line shows as it changes.
TEST_F(game_over_test, online_the_name_starts_as_the_board_knows_the_player_and_says_what_the_run_goes_up_as) {
  struct tcase {
    bool online;
    std::string board_name;
    std::function<void(theadless_platform&)> typing;
    std::string kept;  // the name in the result, or none
    std::string line;  // the online line at the last pass
  };
  const auto nothing = [](theadless_platform&) {};
  const tcase cases[] = {
      {true, "ANNA", nothing, "ANNA", "ONLINE AS ANNA"},
      {true, "anna", [](theadless_platform& p) { p.type_text("!"); }, "ANNA!",
       "THE BOARD KNOWS YOU AS anna: THE RUN GOES UP AS anna"},
      {true, "ANNA",
       [](theadless_platform& p) {
         for (int i = 0; i < 4; ++i) p.type_char(8);
         p.type_text("bob");
       },
       "BOB", "THE BOARD KNOWS YOU AS ANNA: THE RUN GOES UP AS ANNA"},
      {true, "ANNA",
       [](theadless_platform& p) {
         for (int i = 0; i < 4; ++i) p.type_char(8);
         p.type_text("anna");
       },
       "ANNA", "ONLINE AS ANNA"},
      {true, "", [](theadless_platform& p) { p.type_text("cy"); }, "CY",
       "ONLINE: THE BOARD KEEPS THE FIRST NAME IT GETS FROM YOU"},
      {true, "ABCDEFGHIJKLMNOPQ", nothing, "ABCDEFGHIJKLMNO",
       "THE BOARD KNOWS YOU AS ABCDEFGHIJKLMNOPQ: THE RUN GOES UP AS ABCDEFGHIJKLMNOPQ"},
      {false, "ANNA", nothing, "", ""},
  };
  for (const tcase& c : cases) {
    auto w = std::make_unique<tworld>();
    give_test_media(*w);
    w->final_height = 42;
    w->difficulty = difficulty_easy;
    w->online = c.online;
    w->online_name = c.board_name;
    std::string note = "1 RUN WAITING FOR THE BOARD";
    if (c.online) w->online_note = [&note] { return note; };
    world = std::move(w);
    const size_t first = hp.all_frames().size();
    show([&](int pass) {
      if (pass == 41) c.typing(hp);
      if (pass == 95) note = "SENT TO THE BOARD";
      if (pass == 100) hp.press(tkey::enter);
    });
    hp.release(tkey::enter);
    const std::string what = c.board_name + " " + c.kept;
    if (c.kept.empty()) {
      EXPECT_FALSE(world->result) << what;
    } else {
      ASSERT_TRUE(world->result) << what;
      EXPECT_EQ(world->result->name, c.kept) << what;
    }
    const auto& last = hp.all_frames().back();
    if (c.online) {
      EXPECT_TRUE(last.has_text(c.line)) << what;
    } else {
      EXPECT_FALSE(last.has_text("ONLINE AS ANNA")) << what;
    }
    EXPECT_EQ(last.has_text("SENT TO THE BOARD"), c.online) << what;
    EXPECT_EQ(hp.all_frames()[first + 90].has_text("1 RUN WAITING FOR THE BOARD"), c.online) << what;
  }
}

TEST_F(game_over_test, with_a_prompt_space_types_a_space_and_does_not_leave) {
  world->difficulty = difficulty_easy;
  show([this](int pass) {
    if (pass == 45) hp.type_text("a");
    if (pass == 50) {
      // A space bar gives both a key press and a character. Only the character may have an effect
      // here: the key press, which leaves the screen when no name is asked, must not end it at
      // pass 50.
      hp.press(tkey::space);
      hp.type_char(' ');
    }
    if (pass == 55) hp.type_text("b");
    if (pass == 120) hp.press(tkey::enter);
  });
  EXPECT_EQ(hp.frames_presented(), 120);
  ASSERT_TRUE(world->result);
  EXPECT_EQ(world->result->name, "A B");
  EXPECT_TRUE(shown_anywhere("A B"));
}

TEST_F(game_over_test, esc_leaves_keeping_the_typed_name) {
  world->difficulty = difficulty_hard;
  // Both the typing and Esc come before the prompt appears at pass 81, so a name is taken and kept
  // even while the prompt is not yet drawn.
  show([this](int pass) {
    if (pass == 60) hp.type_text("zed");
    if (pass == 70) hp.press(tkey::escape);
  });
  ASSERT_TRUE(world->result);
  EXPECT_EQ(world->result->name, "ZED");
  EXPECT_EQ(world->result->score, 42);
}

TEST_F(game_over_test, enter_at_once_leaves_no_result) {
  world->difficulty = difficulty_easy;
  // Pass 41 is the first that heeds its keys, so this is the earliest Enter can leave. With no
  // name typed no score is entered, unlike closing the window, which falls back on a default name.
  show([this](int pass) {
    if (pass == 41) hp.press(tkey::enter);
  });
  EXPECT_EQ(hp.frames_presented(), 41);
  EXPECT_FALSE(world->result);
}

TEST_F(game_over_test, keys_from_the_game_are_thrown_away_for_40_passes) {
  world->difficulty = difficulty_easy;
  // Held and typed as the game ended, and typed during the first passes.
  hp.press(tkey::enter);
  hp.press(tkey::escape);
  hp.hold(tkey::space, true);
  hp.type_text("game");
  // Of "game", 39 times x and k, only the k may survive.
  show([this](int pass) {
    if (pass < 40) hp.type_text("x");
    if (pass == 40) hp.type_text("k");  // read by pass 41, the first that keeps its input
    if (pass == 60) hp.press(tkey::enter);
  });
  EXPECT_EQ(hp.frames_presented(), 60);
  ASSERT_TRUE(world->result);
  EXPECT_EQ(world->result->name, "K");
}

// A tap shorter than a frame, down and up before the frame reads the keys,
// leaves as a longer press does: Enter and Esc always, Space when no name is
// asked, a click on DONE once it shows.
TEST_F(game_over_test, a_tap_within_one_frame_leaves) {
  struct tcase {
    const char* name;
    int height;
    std::function<void(theadless_platform&)> tap;
  };
  const auto key_tap = [](tkey key) {
    return [key](theadless_platform& p) {
      p.press(key);
      p.release(key);
    };
  };
  const tcase cases[] = {
      {"Enter", 42, key_tap(tkey::enter)},
      {"Esc", 42, key_tap(tkey::escape)},
      {"Space without a name", 0, key_tap(tkey::space)},
      {"a click on DONE", 42,
       [](theadless_platform& p) {
         p.set_mouse(512, 690);
         p.click();
       }},
  };
  for (const tcase& c : cases) {
    world->difficulty = difficulty_easy;
    world->final_height = c.height;
    const int64_t before = hp.frames_presented();
    show([&](int pass) {
      if (pass == 90) c.tap(hp);
      if (pass == 200) hp.press(tkey::enter);  // only when the tap was lost
    });
    hp.release(tkey::enter);
    EXPECT_EQ(hp.frames_presented() - before, 90) << c.name;
  }
}

TEST_F(game_over_test, enter_held_from_the_game_stays_thrown_away_through_its_repeats) {
  world->difficulty = difficulty_easy;
  hp.press(tkey::enter);  // held as the monkey drowned, repeated by the system ever since
  // From pass 41 on a repeat taken for a press would end the screen at once with no name. The
  // repeats must stay ignored until the release at pass 150, while letters typed in the meantime
  // are still read.
  show([this](int pass) {
    if (pass < 150) hp.repeat(tkey::enter);
    if (pass == 100) hp.type_text("ok");
    if (pass == 150) hp.release(tkey::enter);
    if (pass == 160) hp.press(tkey::enter);  // a new press
  });
  EXPECT_EQ(hp.frames_presented(), 160);
  EXPECT_TRUE(shown_anywhere("ENTER YOUR NAME:"));
  ASSERT_TRUE(world->result);
  EXPECT_EQ(world->result->name, "OK");
}

}  // namespace

// The window's close button: the score is kept with the name typed so far, or
// the default name before any, and the world asks for the program to end.
TEST_F(game_over_test, closing_the_window_keeps_the_score_and_asks_to_quit) {
  struct tcase {
    int difficulty, close_at;
    std::string typed, name;  // name empty: no result
  };
  // Closing at pass 5 falls within the passes that throw keys away, and must work all the same.
  // Practice ends without a result even though letters were typed.
  for (const tcase& c : {tcase{difficulty_easy, 90, "ab", "AB"}, tcase{difficulty_hard, 90, "", "NOBODY"},
                         tcase{difficulty_medium, 5, "", "NOBODY"}, tcase{difficulty_practice, 90, "ab", ""}}) {
    auto w = std::make_unique<tworld>();
    give_test_media(*w);
    w->final_height = 42;
    w->difficulty = c.difficulty;
    world = std::move(w);
    const int64_t before = hp.frames_presented();
    show([&](int pass) {
      if (pass == 60) hp.type_text(c.typed);
      if (pass == c.close_at) hp.request_quit();
      if (pass == 300) hp.press(tkey::enter);  // only when closing failed
    });
    hp.release(tkey::enter);
    EXPECT_EQ(hp.frames_presented() - before, c.close_at) << c.name;
    EXPECT_TRUE(world->quit_after_game);
    EXPECT_FALSE(hp.take_quit_request()) << "the request is the screen's to act on";
    if (c.name.empty()) {
      EXPECT_FALSE(world->result);
    } else {
      ASSERT_TRUE(world->result) << c.name;
      EXPECT_EQ(world->result->name, c.name);
      EXPECT_EQ(world->result->score, 42);
    }
  }
  // The world is still the practice one from the last case, with its quit flag set, so the flag,
  // difficulty and result are put back before checking that an ordinary exit leaves the flag
  // alone.
  world->quit_after_game = false;
  world->difficulty = difficulty_easy;
  world->result = nullptr;
  show([this](int pass) {
    if (pass == 90) hp.press(tkey::enter);
  });
  hp.release(tkey::enter);
  EXPECT_FALSE(world->quit_after_game) << "Enter leaves without quitting";
}
