// The end test, the pause, the camera, the labels, the music and the frame
// limiters.
#include <functional>

#include "game/replay_file.h"
#include "physics/label.h"
#include "support/game_world_fixture.h"

namespace {

class frame_control_test : public world_test {
 protected:
  void SetUp() override {
    world_test::SetUp();
    make_world_parts(*world, 300, -500);
  }
};

// A world that counts the game-over screens instead of showing one.
class tcounting_world : public tworld {
 public:
  int screens = 0;
  void game_over_screen() override { ++screens; }
};

TEST_F(frame_control_test, the_monkey_drowns_only_more_than_1000_below_the_surface) {
  tcounting_world w;
  make_world_parts(w, 300, -500);
  w.monkey->update_centre();
  w.best_height = 17;
  w.water_y = w.monkey->centre_y - 1000;  // exactly 1000 under: not yet
  w.check_game_over();
  EXPECT_EQ(w.frame, 1);
  EXPECT_EQ(w.state, 1);
  EXPECT_EQ(w.screens, 0);
  w.water_y = std::nextafter(w.monkey->centre_y - 1000, -1e9);
  w.check_game_over();
  EXPECT_EQ(w.frame, 2);
  EXPECT_EQ(w.state, 3);
  EXPECT_EQ(w.final_height, 17);
  EXPECT_EQ(w.screens, 1);
  w.check_game_over();  // a finished game shows no second screen
  EXPECT_EQ(w.screens, 1);
}

TEST_F(frame_control_test, the_camera_looks_200_above_the_monkey_at_the_width_zoom) {
  for (int width : {640, 800, 1024}) {
    world->screen_width = width;
    world->update_camera();
    EXPECT_EQ(world->camera_x, world->monkey->centre_x);
    EXPECT_EQ(world->camera_y, world->monkey->centre_y - 200);
    EXPECT_EQ(world->zoom, width / 1024.0);
  }
}

TEST_F(frame_control_test, labels_are_drawn_updated_and_dropped_after_their_71st_frame) {
  auto a = std::make_shared<tlabel>();
  a->init(0, 0, "5ft!");
  auto b = std::make_shared<tlabel>();
  b->init(0, 0, "6ft!");
  world->labels = {a};
  for (int i = 0; i < 35; ++i) world->update_labels();
  world->labels.push_back(b);
  for (int i = 0; i < 35; ++i) world->update_labels();
  EXPECT_EQ(world->labels.size(), 2u);
  world->update_labels();  // a's 71st update
  ASSERT_EQ(world->labels.size(), 1u);
  EXPECT_EQ(world->labels[0], b);
  EXPECT_FALSE(hp.current_frame().of_kind(tdraw_kind::text).empty());
}

class pause_test : public testing::Test {
 protected:
  void SetUp() override {
    install_platform(&pp);
    world = std::make_unique<tworld>();
  }
  void TearDown() override {
    world.reset();
    install_platform(nullptr);
  }
  tpressing_platform pp;
  std::unique_ptr<tworld> world;
};

TEST_F(pause_test, without_p_the_game_does_not_wait) {
  const int64_t before = pp.now_us();
  world->pause();
  EXPECT_EQ(pp.sleep_calls(), 0);
  EXPECT_LT(pp.now_us() - before, 1000);
}

TEST_F(pause_test, p_pauses_sleeping_between_looks_until_p_again) {
  pp.press(tkey::p);
  pp.release(tkey::p);
  pp.press_after_sleeps = 200;
  pp.key = tkey::p;
  world->pause();
  EXPECT_EQ(pp.sleep_calls(), 200);
  EXPECT_EQ(pp.pending_hits(tkey::p), 0);
  EXPECT_EQ(pp.frames_presented(), 0);  // the last frame stays on the screen
  EXPECT_TRUE(pp.current_frame().calls.empty());
}

TEST_F(pause_test, esc_also_resumes_and_its_press_is_used_up) {
  pp.press(tkey::p);
  pp.press_after_sleeps = 3;
  pp.key = tkey::escape;
  world->pause();
  EXPECT_EQ(pp.sleep_calls(), 3);
  EXPECT_EQ(pp.pending_hits(tkey::escape), 0);
  EXPECT_TRUE(pp.key_down(tkey::escape));  // still held: the frame may end the game
}

// A platform that keeps the last play frame, as the desktop and the page
// do: drawing it again shows the level (one picture of it here).
class tkeeping_platform : public tpressing_platform {
 public:
  image_ref level = test_image("level");
  bool draw_kept_frame() override {
    draw_image(level, 512, 384);
    return true;
  }
};

// An ordinary game's pause shows its kept frame under the PAUSED line; the
// daily climb's shows the line over the clear colour and nothing of the
// level (whatever was drawn before the frame's last clear is not seen), so
// a pause cannot be used to look at it. Either way the replay being kept
// notes how long the pause lasted.
TEST(pause_picture, the_daily_climb_hides_its_level_while_paused) {
  struct tcase {
    const char* what;
    bool daily;
  };
  for (const tcase& c : {tcase{"a game", false}, tcase{"the daily climb", true}}) {
    tkeeping_platform kp;
    install_platform(&kp);
    kp.keep_all_frames(true);
    auto world = std::make_unique<tworld>();
    give_test_media(*world);
    world->daily = c.daily;
    world->replay_recording = std::make_unique<treplay>();
    world->replay_recording->add_frame({});
    kp.press(tkey::p);
    kp.release(tkey::p);
    kp.press_after_sleeps = 120;  // 0.6 s of looking at the keys
    kp.key = tkey::p;
    const int before = kp.millisecs();
    world->pause();
    const int after = kp.millisecs();

    ASSERT_FALSE(kp.all_frames().empty()) << c.what << ": the paused picture is shown";
    for (const tframe& f : kp.all_frames()) {
      EXPECT_TRUE(f.has_text("PAUSED")) << c.what;
      // What the picture shows: the calls after the frame's last clear.
      size_t seen_from = 0;
      for (size_t i = 0; i < f.calls.size(); ++i)
        if (f.calls[i].kind == tdraw_kind::clear) seen_from = i;
      bool level_seen = false;
      for (size_t i = seen_from; i < f.calls.size(); ++i) level_seen |= f.calls[i].kind == tdraw_kind::image;
      EXPECT_EQ(level_seen, !c.daily) << c.what;
    }
    const std::vector<treplay_pause> noted = world->replay_recording->pauses;
    ASSERT_EQ(noted.size(), 1u) << c.what;
    EXPECT_EQ(noted[0].frame, 1u) << c.what;
    EXPECT_EQ(noted[0].ms, static_cast<uint32_t>(after - before)) << c.what;
    EXPECT_GE(noted[0].ms, 600u) << c.what;
    world.reset();
    install_platform(nullptr);
  }
}

// A platform that runs a script at each sleep of the pause, counted from 1.
class tscripted_sleep_platform : public theadless_platform {
 public:
  std::function<void(tscripted_sleep_platform&, int)> at_sleep;
  int sleeps = 0;
  void sleep_ms(int ms) override {
    theadless_platform::sleep_ms(ms);
    ++sleeps;
    if (at_sleep) at_sleep(*this, sleeps);
  }
};

class focus_pause_test : public testing::Test {
 protected:
  void SetUp() override {
    install_platform(&sp);
    world = std::make_unique<tworld>();
    // Music playing on its channel, as in a game.
    world->music_volume = 5;
    world->media.snd_music = test_sound("music");
    world->music_channel = sp.allocate_channel();
    world->start_music(world->media.snd_music, world->music_channel, 0.5);
  }
  void TearDown() override {
    world.reset();
    install_platform(nullptr);
  }
  tscripted_sleep_platform sp;
  std::unique_ptr<tworld> world;
};

// Whatever takes the game out of its focus pause, the game waits for it with
// nothing presented, the keys held when the focus went are let go, and the
// press that came back does nothing in the game.
TEST_F(focus_pause_test, losing_the_focus_pauses_until_any_key_or_a_click) {
  struct tcase {
    const char* name;
    std::function<void(tscripted_sleep_platform&, int)> come_back;
    int sleeps;  // looks at the input before the game goes on
  };
  const tcase cases[] = {
      {"a key none of the game's",
       [](tscripted_sleep_platform& p, int n) {
         if (n == 50) p.press_other_key();
       },
       50},
      {"a game key",
       [](tscripted_sleep_platform& p, int n) {
         if (n == 7) p.press(tkey::d);
       },
       7},
      // The click ends the pause once the button is let go again.
      {"a click",
       [](tscripted_sleep_platform& p, int n) {
         if (n == 20) p.set_mouse_down(true);
         if (n == 30) p.set_mouse_down(false);
       },
       30},
  };
  for (const tcase& c : cases) {
    sp.sleeps = 0;
    sp.at_sleep = c.come_back;
    sp.press(tkey::a);  // held when the focus goes
    sp.lose_focus();
    EXPECT_FALSE(sp.key_down(tkey::a)) << c.name;
    const int64_t presented = sp.frames_presented();
    world->pause();
    EXPECT_EQ(sp.sleeps, c.sleeps) << c.name;
    EXPECT_EQ(sp.frames_presented(), presented) << c.name;
    EXPECT_FALSE(sp.key_down(tkey::d)) << c.name;
    EXPECT_FALSE(sp.mouse_down()) << c.name;
    EXPECT_EQ(sp.pending_hits(tkey::d), 0) << c.name;
    // Once back, the game goes on without waiting.
    sp.at_sleep = nullptr;
    sp.sleeps = 0;
    world->pause();
    EXPECT_EQ(sp.sleeps, 0) << c.name;
  }
}

// After P the pointer carries on or leaves: a click on RESUME goes on as P
// does, on LEAVE GAME the frame goes on with Esc held (the game ends as by
// Esc); a click beside them does nothing. Either click is let go before the
// game goes on, so it shoots nothing.
TEST_F(focus_pause_test, a_click_on_resume_or_leave_game_ends_the_pause) {
  struct tcase {
    const char* name;
    int x, y;     // the click, on a 1024 x 768 screen
    int sleeps;   // looks at the input before the game goes on
    bool leaves;  // Esc held after the pause
  };
  const tcase cases[] = {
      {"RESUME", 332, 510, 12, false},
      {"LEAVE GAME", 692, 510, 12, true},
      {"beside them, on PAUSED", 512, 350, 60, false},
      {"between them", 512, 510, 60, false},
  };
  world->screen_width = 1024;
  world->screen_height = 768;
  for (const tcase& c : cases) {
    sp.at_sleep = [](tscripted_sleep_platform& p, int n) {
      if (n == 5) p.set_mouse_down(true);
      if (n == 12) p.set_mouse_down(false);
      if (n == 60) p.press(tkey::p);
      if (n == 61) p.release(tkey::p);
    };
    sp.sleeps = 0;
    sp.set_mouse(c.x, c.y);
    sp.press(tkey::p);
    sp.release(tkey::p);
    world->pause();
    EXPECT_EQ(sp.sleeps, c.sleeps) << c.name;
    EXPECT_EQ(sp.key_down(tkey::escape), c.leaves) << c.name;
    EXPECT_FALSE(sp.mouse_down()) << c.name;
    sp.at_sleep = nullptr;
    sp.flush_keys();
    sp.present_paced();  // the next case's keys come in a frame of their own
  }
}

// The targets are drawn under the PAUSED line after P, and not after the
// window lost the focus (any key or click carries on then).
TEST(pause_picture, resume_and_leave_game_show_after_p_only) {
  for (const bool any_key : {false, true}) {
    tpressing_platform pp;
    install_platform(&pp);
    tworld w;
    w.screen_width = 1024;
    w.screen_height = 768;
    w.draw_paused_line(any_key);
    EXPECT_TRUE(pp.current_frame().has_text("PAUSED"));
    EXPECT_EQ(pp.current_frame().has_text("RESUME"), !any_key) << any_key;
    EXPECT_EQ(pp.current_frame().has_text("LEAVE GAME"), !any_key) << any_key;
    install_platform(nullptr);
  }
}

// P and the focus pause alike hold the music and let it go on from where it
// was; nothing of it plays during the pause.
TEST_F(focus_pause_test, the_music_holds_during_either_pause) {
  struct tcase {
    const char* name;
    std::function<void(tscripted_sleep_platform&)> start;
    tkey resume;
  };
  const tcase cases[] = {
      {"P", [](tscripted_sleep_platform& p) { p.press(tkey::p); }, tkey::p},
      {"focus", [](tscripted_sleep_platform& p) { p.lose_focus(); }, tkey::space},
  };
  const channel_id music = world->music_channel;
  for (const tcase& c : cases) {
    bool paused_inside = false;
    sp.at_sleep = [&](tscripted_sleep_platform& p, int n) {
      if (n == 1) paused_inside = p.channel_paused(music);
      if (n == 100) p.press(c.resume);
    };
    sp.sleeps = 0;
    c.start(sp);
    world->pause();
    EXPECT_TRUE(paused_inside) << c.name;
    EXPECT_FALSE(sp.channel_paused(music)) << c.name;
    EXPECT_TRUE(sp.channel_playing(music)) << c.name;
    ASSERT_FALSE(sp.audio_events().empty());
    EXPECT_EQ(sp.audio_events().back().kind, taudio_event_kind::resume) << c.name;
    EXPECT_TRUE(sp.audio_events().back().started) << c.name;
  }
}

TEST_F(frame_control_test, music_is_cued_paused_then_played_and_restarted_when_it_ends) {
  const channel_id ch = hp.allocate_channel();
  hp.set_sound_duration("music", 1000);
  world->start_music(world->media.snd_music, ch, 0.7);
  const auto& ev = hp.audio_events();
  ASSERT_EQ(ev.size(), 3u);
  EXPECT_EQ(ev[0].kind, taudio_event_kind::cue);
  EXPECT_EQ(ev[1].kind, taudio_event_kind::volume);
  EXPECT_DOUBLE_EQ(ev[1].volume, 0.7);
  EXPECT_EQ(ev[2].kind, taudio_event_kind::resume);
  world->keep_music_playing(ch, world->media.snd_music, 0.7);
  EXPECT_EQ(hp.played_sounds("music").size(), 1u);
  hp.advance_us(1001 * 1000);
  world->keep_music_playing(ch, world->media.snd_music, 0.7);
  EXPECT_EQ(hp.played_sounds("music").size(), 2u);
  world->stop_music(ch);
  EXPECT_EQ(hp.audio_events().back().kind, taudio_event_kind::stop);
  // No channel: nothing at all.
  hp.clear_audio_log();
  world->start_music(world->media.snd_music, no_channel, 1);
  world->keep_music_playing(no_channel, world->media.snd_music, 1);
  world->stop_music(no_channel);
  EXPECT_TRUE(hp.audio_events().empty());
}

TEST_F(frame_control_test, wait_frame_lets_a_frame_go_15_873_ms_after_the_last_and_sleeps_most_of_it) {
  std::vector<int64_t> released;
  world->frame_clock = hp.millisecs();
  for (int i = 0; i < 100; ++i) {
    world->flip_sync = 0;
    world->wait_frame();
    EXPECT_EQ(world->flip_sync, 1);
    released.push_back(hp.now_us());
  }
  for (size_t i = 1; i < released.size(); ++i) {
    // The clock is read in whole ms: 16 ms between frames, never 15.
    EXPECT_GE(released[i] - released[i - 1], 15873);
    EXPECT_LT(released[i] - released[i - 1], 17000);
  }
  // Sleeping, not spinning: at most a couple of ms of clock reads a frame
  // (each read costs the virtual clock 5 us).
  EXPECT_GE(hp.sleep_calls(), 100);
}

TEST_F(frame_control_test, wait_tutorial_frame_waits_47_619_ms_and_leaves_the_flip_alone) {
  world->frame_clock = hp.millisecs();
  world->flip_sync = 0;
  const int64_t start = hp.now_us();
  world->wait_tutorial_frame();
  EXPECT_GE(hp.now_us() - start, 47619);
  EXPECT_LT(hp.now_us() - start, 49000);
  EXPECT_EQ(world->flip_sync, 0);
  EXPECT_NEAR(world->frame_clock, static_cast<double>(hp.now_us() / 1000), 1);
}

}  // namespace
