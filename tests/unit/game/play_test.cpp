// Whole games on the headless backend with the test monkey: the frame's
// layer order, the start of the water, the ways a game ends, the music, the
// pace on different displays and the repeatability of a seeded game.
#include <regex>

#include "physics/label.h"
#include "support/game_world_fixture.h"

namespace {

class play_test : public game_folder_test {
 protected:
  void SetUp() override {
    game_folder_test::SetUp();
    hp.set_frame_limit(20000);
  }
  // Runs play with a script called after every presented frame; Esc is held
  // for the frame numbered frames - 1 (from 0), so the game shows that many.
  ref<tscore> play_with(std::function<void(int64_t)> script, int64_t frames, bool recording = false) {
    if (frames <= 1) hp.hold(tkey::escape, true);
    hp.on_frame = [script, frames](theadless_platform& p, int64_t i) {
      if (script) script(i);
      if (i + 2 >= frames) p.hold(tkey::escape, true);
    };
    return world->play(recording);
  }
};

// One letter per draw call, by what was drawn and in which colour.
char layer_of(const tdraw_call& c) {
  const bool grey = c.r == 160 && c.g == 160 && c.b == 160;
  switch (c.kind) {
    case tdraw_kind::clear: return '_';
    case tdraw_kind::text: return 'L';
    case tdraw_kind::rect: return (c.r == 0 && c.g == 0 && c.b == 255) ? 'W' : 'Y';
    case tdraw_kind::image:
      if (c.image_path == "mainball") return 'G';
      if (c.image_path == "star") return 'S';
      if (c.image_path == "banana") return 'B';
      if (c.image_path == "ball" && c.r == 0 && c.g == 0 && c.b == 255) return 'S';  // water drops
      if (grey && (c.image_path == "ball" || c.image_path == "rect")) return 'R';    // rope or hook
      return 'M';
  }
  return '?';
}

std::string layers_of(const tframe& f) {
  std::string s;
  for (const auto& c : f.calls) s += layer_of(c);
  return s;
}

TEST_F(play_test, a_frame_is_drawn_back_to_front_in_the_layer_order) {
  hp.keep_all_frames(true);
  const auto script = [this](int64_t i) {
    if (i == 3) {
      // A label on the monkey and the water in view for the next frame.
      auto label = std::make_shared<tlabel>();
      label->init(world->monkey->centre_x, world->monkey->centre_y, "9ft!");
      label->age = 30;
      world->labels.push_back(label);
      world->water_y = world->monkey->centre_y + 150;
    }
    if (i == 5) hp.set_mouse_down(true);  // let go of the starting rope
    if (i == 6) hp.set_mouse_down(false);
    if (i == 7) {  // and shoot straight up
      hp.set_mouse(512, 0);
      hp.set_mouse_down(true);
    }
  };
  EXPECT_EQ(play_with(script, 10), nullptr);
  const auto& frames = hp.all_frames();
  ASSERT_EQ(frames.size(), 10u);
  // Hanging: rope and grip, grab balls, monkey, sparks, bananas, labels,
  // water, banana bar.
  const std::string hanging = layers_of(frames[4]);
  EXPECT_TRUE(std::regex_match(hanging, std::regex("_R+G+M+S*B+L+WY{3}"))) << hanging;
  // With the hook out and no rope: the hook and its line after the bananas.
  const std::string shooting = layers_of(frames[8]);
  EXPECT_TRUE(std::regex_match(shooting, std::regex("_G+M+S*B+RRL*W?Y{3}"))) << shooting;
  for (const auto& c : frames[4].calls) {
    if (layer_of(c) == 'G') {
      EXPECT_EQ(c.r, 201);
      EXPECT_EQ(c.g, 108);
      EXPECT_EQ(c.b, 0);
    }
  }
  // Every frame ends with the drawing state at rest, and is flipped synced.
  for (const auto& f : frames) EXPECT_FALSE(f.paced);
}

TEST_F(play_test, nothing_rises_or_drains_in_the_first_eleven_frames) {
  std::vector<double> water;
  std::vector<float> energy;
  play_with(
      [&](int64_t) {
        water.push_back(world->water_y);
        energy.push_back(world->monkey->energy);
      },
      14);
  ASSERT_EQ(water.size(), 14u);
  for (int i = 0; i < 11; ++i) {
    EXPECT_EQ(water[i], 10000.0) << i;
    EXPECT_EQ(energy[i], 700.0f) << i;
  }
  EXPECT_LT(water[11], 10000.0);
  EXPECT_LT(energy[11], 700.0f);
  EXPECT_LT(energy[12], energy[11]);
}

TEST_F(play_test, the_monkey_hangs_still_on_the_rope_when_the_first_frame_shows) {
  double first_centre_y = 0;
  bool attached = false;
  double hand_gap = 1e9;
  play_with(
      [&](int64_t i) {
        if (i != 0) return;
        first_centre_y = world->monkey->centre_y;
        attached = world->rope->attached == 1;
        const auto& end = world->rope->balls.back();
        hand_gap = std::hypot(world->rope_hand->x - end->x, world->rope_hand->y - end->y);
      },
      2);
  EXPECT_TRUE(attached);
  EXPECT_LT(hand_gap, 40);
  EXPECT_EQ(world->rope_hand, world->monkey->balls[16]);
  EXPECT_TRUE(std::isfinite(first_centre_y));
}

TEST_F(play_test, esc_ends_the_game_at_the_end_of_the_frame_without_a_result) {
  world->best_height = 30;
  auto result = play_with(nullptr, 5);
  EXPECT_EQ(result, nullptr);
  EXPECT_EQ(world->state, 3);
  EXPECT_EQ(hp.frames_presented(), 5);
  EXPECT_EQ(world->frame, 5);
  // No game-over screen: it would have cleared to blue.
  EXPECT_EQ(hp.clear_b(), 0);
}

TEST_F(play_test, a_monkey_file_that_cannot_be_opened_ends_the_game_after_the_message) {
  std::filesystem::remove("media/man.txt");
  world->music_volume = 5;
  EXPECT_EQ(world->play(false), nullptr);
  EXPECT_EQ(world->state, 3);
  EXPECT_EQ(hp.frames_presented(), 0);
  ASSERT_EQ(hp.dialogs().size(), 1u);
  EXPECT_EQ(hp.dialogs()[0].text, "could not open media/man.txt");
  // The music that had started is stopped again.
  ASSERT_FALSE(hp.audio_events().empty());
  EXPECT_EQ(hp.audio_events().back().kind, taudio_event_kind::stop);
}

TEST_F(play_test, a_monkey_without_both_hands_ends_the_game_with_a_message) {
  write_test_monkey_file("media/man.txt", 16);
  EXPECT_EQ(world->play(false), nullptr);
  EXPECT_EQ(world->state, 3);
  EXPECT_EQ(hp.frames_presented(), 0);
  ASSERT_EQ(hp.dialogs().size(), 1u);
  EXPECT_NE(hp.dialogs()[0].text.find("media/man.txt"), std::string::npos);
}

TEST_F(play_test, without_music_volume_no_channel_is_taken) {
  world->music_volume = 0;
  play_with(nullptr, 30);
  EXPECT_EQ(world->music_channel, no_channel);
  EXPECT_TRUE(hp.played_sounds("music").empty());
}

TEST_F(play_test, the_music_plays_at_its_volume_and_starts_again_when_it_ends) {
  world->music_volume = 4;
  hp.set_sound_duration("music", 200);
  play_with(nullptr, 60);  // about a second: the 0.2 s piece plays five times
  const auto played = hp.played_sounds("music");
  EXPECT_GE(played.size(), 4u);
  EXPECT_LE(played.size(), 6u);
  for (const auto& s : played) EXPECT_DOUBLE_EQ(s.volume, 0.4);
  EXPECT_EQ(hp.audio_events().back().kind, taudio_event_kind::stop);
}

struct tdisplay_case {
  int hz;
  bool vsync;
};

class pacing_test : public play_test, public testing::WithParamInterface<tdisplay_case> {};

TEST_P(pacing_test, the_game_steps_60_to_63_times_a_second_on_any_display) {
  hp.set_refresh_rate(GetParam().hz);
  hp.set_vsync_available(GetParam().vsync);
  int64_t first_us = 0, last_us = 0, last = 0;
  play_with(
      [&](int64_t i) {
        if (i == 0) first_us = hp.now_us();
        last_us = hp.now_us();
        last = i;
      },
      631);
  ASSERT_EQ(last, 630);
  const double per_second = last / ((last_us - first_us) / 1e6);
  EXPECT_GE(per_second, 60.0) << GetParam().hz << " Hz";
  EXPECT_LE(per_second, 63.0) << GetParam().hz << " Hz";
}

INSTANTIATE_TEST_SUITE_P(displays, pacing_test,
                         testing::Values(tdisplay_case{60, true}, tdisplay_case{75, true}, tdisplay_case{144, true},
                                         tdisplay_case{60, false}));

// A scripted player: swings, lets go, shoots at changing places.
void scripted_input(theadless_platform& p, int64_t i) {
  p.set_mouse(static_cast<int>((i * 37) % 1024), static_cast<int>((i * 53) % 300));
  p.set_mouse_down(i % 40 == 20 || i % 40 == 25);
  p.hold(tkey::a, (i / 50) % 2 == 0);
  p.hold(tkey::d, (i / 70) % 3 == 0);
  p.hold(tkey::w, (i / 30) % 4 == 1);
}

std::vector<uint64_t> run_seeded_game(const std::filesystem::path& folder, int seed, int frames) {
  theadless_platform p;
  install_platform(&p);
  std::vector<uint64_t> hashes;
  {
    p.rng().seed(seed);
    tworld w;
    give_test_media(w, difficulty_hard);
    p.on_frame = [&](theadless_platform& hp, int64_t i) {
      hashes.push_back(hash_world(w));
      scripted_input(hp, i);
      // Esc ends play, or a game-over screen (a drowned monkey) once that
      // takes keys: it counts a new press, not a held key.
      if (i + 2 >= frames) hp.press(tkey::escape);
    };
    w.play(false);
  }
  install_platform(nullptr);
  (void)folder;
  return hashes;
}

TEST_F(play_test, the_same_seed_and_input_give_the_same_game_frame_for_frame) {
  const auto first = run_seeded_game(dir->path(), 99, 400);
  const auto second = run_seeded_game(dir->path(), 99, 400);
  install_platform(&hp);
  ASSERT_EQ(first.size(), 400u);
  EXPECT_EQ(first, second);
  // The game did move, and another level gives another game.
  EXPECT_NE(first.front(), first.back());
  const auto other = run_seeded_game(dir->path(), 100, 400);
  install_platform(&hp);
  EXPECT_NE(first, other);
}

// A world that shows no game-over screen, and writes one byte per recorded
// frame.
class tplain_world : public tworld {
 public:
  int screens = 0;
  int recorded = 0;
  void game_over_screen() override { ++screens; }
  void record_frame(std::ostream& out) override {
    out.put('f');
    ++recorded;
  }
};

TEST_F(play_test, a_drowned_monkey_gets_the_game_over_screen_and_the_game_ends) {
  tplain_world w;
  give_test_media(w, difficulty_medium);
  int frames = 0;
  hp.on_frame = [&](theadless_platform&, int64_t i) {
    frames = static_cast<int>(i) + 1;
    if (i == 20) w.water_y = w.monkey->centre_y - 1001 - 50;  // far under, whatever it does next
  };
  EXPECT_EQ(w.play(false), nullptr);
  EXPECT_EQ(w.screens, 1);
  EXPECT_EQ(w.state, 3);
  EXPECT_EQ(frames, 22);  // the frame in which it drowned still completes
}

TEST_F(play_test, a_recorded_game_left_with_esc_leaves_a_movie_of_all_its_frames) {
  { std::ofstream("media/moviefile.zbm") << "older"; }
  tplain_world w;
  give_test_media(w);
  hp.on_frame = [&](theadless_platform& p, int64_t i) {
    if (i + 2 >= 25) p.hold(tkey::escape, true);
  };
  w.play(true);
  EXPECT_EQ(w.recorded, 25);
  EXPECT_EQ(std::filesystem::file_size("media/moviefile.zbm"), 25u);
  EXPECT_FALSE(w.movie_out.is_open());
}

// Closing the window ends the process from inside the frame, where the world
// is never destroyed: the recording is still finished, with no part left.
TEST_F(play_test, closing_the_window_during_a_recording_finishes_the_movie_first) {
  { std::ofstream("media/moviefile.zbm") << "older"; }
  tplain_world w;
  give_test_media(w);
  hp.queue_confirm(false);  // the quit question's offer: no
  hp.on_frame = [&](theadless_platform& p, int64_t i) {
    if (i == 30) p.request_quit();
  };
  EXPECT_THROW(w.play(true), tprocess_end);
  EXPECT_FALSE(w.movie_out.is_open());
  EXPECT_GT(w.recorded, 25);
  EXPECT_EQ(std::filesystem::file_size("media/moviefile.zbm"), static_cast<uintmax_t>(w.recorded));
  EXPECT_FALSE(std::filesystem::exists("media/moviefile.zbm.part"));
}

// The player's own recording is played when there is one; recordings go
// beside the shipped movie while its folder is writable.
TEST_F(play_test, the_tutorial_plays_the_players_own_recording_when_there_is_one) {
  std::filesystem::create_directories("data/media");
  std::filesystem::create_directories("player");
  hp.folders().data = "data";
  hp.folders().user = "player";
  EXPECT_EQ(tutorial_movie_path(), "data/media/moviefile.zbm");
  EXPECT_EQ(recording_path(), "data/media/moviefile.zbm");
  { std::ofstream("player/moviefile.zbm") << "mine"; }
  EXPECT_EQ(tutorial_movie_path(), "player/moviefile.zbm");
}

TEST(play_pause_test, p_pauses_the_game_and_p_resumes_it) {
  tscoped_temp_dir dir(false);
  std::filesystem::create_directory("media");
  write_test_monkey_file("media/man.txt", 17, 150, 1250);
  tpressing_platform pp;
  install_platform(&pp);
  {
    tworld w;
    give_test_media(w);
    std::vector<int64_t> presented;
    int sleeps_before = 0;
    pp.on_frame = [&](theadless_platform& p, int64_t i) {
      presented.push_back(p.now_us());
      if (i == 10) {
        p.press(tkey::p);
        p.release(tkey::p);
        sleeps_before = pp.sleep_calls();
        pp.press_after_sleeps = 200;  // P again after 200 looks at the keyboard
        pp.key = tkey::p;
      }
      if (i + 2 >= 15) p.hold(tkey::escape, true);
    };
    w.play(false);
    ASSERT_EQ(presented.size(), 15u);
    // Frame 11 came a second later, after 200 short sleeps, with nothing
    // presented meanwhile; then the game went on at its pace.
    EXPECT_GE(presented[11] - presented[10], 200 * 5000);
    EXPECT_GE(pp.sleep_calls() - sleeps_before, 200);
    EXPECT_LT(presented[12] - presented[11], 20000);
    EXPECT_EQ(w.state, 3);
  }
  install_platform(nullptr);
}

TEST(play_pause_test, esc_in_a_pause_resumes_and_ends_the_game_while_held) {
  tscoped_temp_dir dir(false);
  std::filesystem::create_directory("media");
  write_test_monkey_file("media/man.txt", 17, 150, 1250);
  tpressing_platform pp;
  install_platform(&pp);
  {
    tworld w;
    give_test_media(w);
    int frames = 0;
    pp.on_frame = [&](theadless_platform& p, int64_t i) {
      frames = static_cast<int>(i) + 1;
      if (i == 4) {
        p.press(tkey::p);
        p.release(tkey::p);
        pp.press_after_sleeps = 10;
        pp.key = tkey::escape;  // pressed and held
      }
      if (i > 100) p.hold(tkey::escape, true);  // a safety net: never reached
    };
    EXPECT_EQ(w.play(false), nullptr);
    EXPECT_EQ(frames, 6);  // the pause came in the sixth frame, which then ended the game
    EXPECT_EQ(w.state, 3);
  }
  install_platform(nullptr);
}

}  // namespace
