// Game controllers on the real backend: a virtual controller (SDL's own,
// plugged in and out by the test) drives the game through SDL's
// GameController events, as a real one would. Run under Xvfb (xvfb_run.sh).
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/app.h"
#include "game/aim_cross.h"
#include "game/world.h"
#include "physics/ball.h"
#include "physics/rope.h"
#include "platform/sdl/sdl_platform.h"
#include "support/headless_fixture.h"

namespace {

// The real backend with a script that runs before and after each frame is
// presented, and an end of the process that a test can catch.
class tscripted_sdl : public tsdl_platform {
 public:
  std::function<void(int64_t frame)> before_present;
  std::function<void(int64_t frame)> after_present;

  void present_paced() override {
    if (before_present) before_present(frames_);
    tsdl_platform::present_paced();
    done();
  }
  void flip(bool sync) override {
    if (before_present) before_present(frames_);
    tsdl_platform::flip(sync);
    done();
  }
  [[noreturn]] void end_process(int status) override { throw tprocess_end{status}; }
  int64_t frames() const { return frames_; }

 private:
  void done() {
    if (after_present) after_present(frames_);
    ++frames_;
  }
  int64_t frames_ = 0;
};

// SDL's virtual controller: every button and axis of a standard pad, mapped
// by SDL in the order of its button and axis names (as a plain joystick,
// SDL maps it only from a database).
class tvirtual_pad {
 public:
  explicit tvirtual_pad(SDL_JoystickType type = SDL_JOYSTICK_TYPE_GAMECONTROLLER) {
    const int index = SDL_JoystickAttachVirtual(type, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    if (index < 0) return;
    joystick_ = SDL_JoystickOpen(index);
    // Triggers rest at the bottom of their axis.
    axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, -1);
    axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -1);
  }
  ~tvirtual_pad() { unplug(); }
  tvirtual_pad(const tvirtual_pad&) = delete;
  tvirtual_pad& operator=(const tvirtual_pad&) = delete;

  bool attached() const { return joystick_ != nullptr; }
  void button(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(joystick_, b, down ? 1 : 0); }
  void axis(SDL_GameControllerAxis a, double value) {
    SDL_JoystickSetVirtualAxis(joystick_, a, static_cast<Sint16>(std::lround(std::clamp(value, -1.0, 1.0) * 32767)));
    if (value <= -1) SDL_JoystickSetVirtualAxis(joystick_, a, SDL_JOYSTICK_AXIS_MIN);
  }
  void rest() {
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) button(static_cast<SDL_GameControllerButton>(b), false);
    for (int a = 0; a < SDL_CONTROLLER_AXIS_TRIGGERLEFT; ++a) axis(static_cast<SDL_GameControllerAxis>(a), 0);
    axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, -1);
    axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -1);
  }
  std::string guid() const {
    char text[64] = {};
    SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(joystick_), text, sizeof text);
    return text;
  }
  void unplug() {
    if (!joystick_) return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    }
  }

 private:
  SDL_Joystick* joystick_ = nullptr;
};

class sdl_gamepad_test : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    // Xvfb has no window manager to give the window the focus, and SDL drops
    // controller events for a program without it.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    dir = std::make_unique<tscoped_temp_dir>();
    p = std::make_unique<tscripted_sdl>();
    install_platform(p.get());
  }
  void TearDown() override {
    pad.reset();
    install_platform(nullptr);
    p.reset();
    dir.reset();
  }

  // Plugs a virtual controller in and waits until the game has opened it.
  void plug_in() {
    pad = std::make_unique<tvirtual_pad>();
    ASSERT_TRUE(pad->attached()) << SDL_GetError();
    for (int i = 0; i < 100 && p->controllers_connected() == 0; ++i) p->poll_input();
    ASSERT_EQ(p->controllers_connected(), 1);
  }

  std::unique_ptr<tscoped_temp_dir> dir;
  std::unique_ptr<tscripted_sdl> p;
  std::unique_ptr<tvirtual_pad> pad;
};

struct tcontrol_case {
  const char* name;
  int button;  // an SDL_GameControllerButton, or -1 for an axis
  SDL_GameControllerAxis axis;
  double value;
  tkey key;  // pressed and held; tkey::count for none
  bool fires;
};

TEST_F(sdl_gamepad_test, EachControlOfAVirtualControllerReachesTheGame) {
  plug_in();
  const tcontrol_case cases[] = {
      {"d-pad down", SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_AXIS_INVALID, 0, tkey::down, false},
      {"d-pad left", SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_AXIS_INVALID, 0, tkey::a, false},
      {"left stick up", -1, SDL_CONTROLLER_AXIS_LEFTY, -1, tkey::w, false},
      {"left stick right", -1, SDL_CONTROLLER_AXIS_LEFTX, 0.9, tkey::right, false},
      {"A", SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_AXIS_INVALID, 0, tkey::enter, true},
      {"B", SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_AXIS_INVALID, 0, tkey::escape, false},
      {"Start", SDL_CONTROLLER_BUTTON_START, SDL_CONTROLLER_AXIS_INVALID, 0, tkey::p, false},
      {"right trigger", -1, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1, tkey::count, true},
      {"right stick", -1, SDL_CONTROLLER_AXIS_RIGHTX, -0.8, tkey::count, false},
  };
  EXPECT_FALSE(p->controller_aims());
  for (const tcontrol_case& c : cases) {
    if (c.button >= 0)
      pad->button(static_cast<SDL_GameControllerButton>(c.button), true);
    else
      pad->axis(c.axis, c.value);
    p->poll_input();
    if (c.key != tkey::count) {
      EXPECT_TRUE(p->key_down(c.key)) << c.name;
      EXPECT_EQ(p->key_hits(c.key), 1) << c.name;
    }
    EXPECT_EQ(p->mouse_down(), c.fires) << c.name;
    if (c.key != tkey::count || c.fires) {
      EXPECT_TRUE(p->any_press()) << c.name;
    }
    pad->rest();
    p->poll_input();
    if (c.key != tkey::count) {
      EXPECT_FALSE(p->key_down(c.key)) << c.name;
    }
    EXPECT_FALSE(p->mouse_down()) << c.name;
  }
  // The right stick turned the aim; resting, it points nowhere.
  EXPECT_TRUE(p->controller_aims());
  pad->axis(SDL_CONTROLLER_AXIS_RIGHTY, 0.8);
  p->poll_input();
  EXPECT_NEAR(p->aim_stick_y(), 0.8, 0.001);
  EXPECT_EQ(p->aim_stick_x(), 0);
}

TEST_F(sdl_gamepad_test, AControllerUnpluggedWhileHoldingLetsGoAndAnotherCanBePluggedIn) {
  p->poll_input();
  EXPECT_EQ(p->controllers_connected(), 0);
  plug_in();
  pad->button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  pad->button(SDL_CONTROLLER_BUTTON_A, true);
  p->poll_input();
  ASSERT_TRUE(p->key_down(tkey::left));
  ASSERT_TRUE(p->mouse_down());
  pad->unplug();
  for (int i = 0; i < 100 && p->controllers_connected() > 0; ++i) p->poll_input();
  EXPECT_EQ(p->controllers_connected(), 0);
  EXPECT_FALSE(p->key_down(tkey::left));
  EXPECT_FALSE(p->mouse_down());

  plug_in();
  pad->button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
  p->poll_input();
  EXPECT_EQ(p->key_hits(tkey::up), 1);
}

TEST_F(sdl_gamepad_test, AControllerDatabaseInThePlayersFolderMakesAJoystickAController) {
  const std::string database = p->folders().user_file("gamecontrollerdb.txt");
  EXPECT_EQ(p->add_controller_mappings(database), 0);  // none there yet
  // A joystick SDL knows no mapping for is not a controller.
  pad = std::make_unique<tvirtual_pad>(SDL_JOYSTICK_TYPE_UNKNOWN);
  ASSERT_TRUE(pad->attached()) << SDL_GetError();
  for (int i = 0; i < 10; ++i) p->poll_input();
  EXPECT_EQ(p->controllers_connected(), 0);
  // Its line in the database, written as the community's database writes
  // ids (without the name's checksum), with A and B the other way round.
  std::string guid = pad->guid();
  guid.replace(4, 4, "0000");
  std::ofstream(database) << "# a comment\n"
                          << guid << ",Plain Stick,a:b1,b:b0,leftx:a0,lefty:a1,platform:Linux,\n"
                          << "not a mapping\n";
  EXPECT_EQ(p->add_controller_mappings(database), 1);
  for (int i = 0; i < 10; ++i) p->poll_input();
  ASSERT_EQ(p->controllers_connected(), 1);
  pad->button(static_cast<SDL_GameControllerButton>(0), true);  // the stick's button 0 is B
  p->poll_input();
  EXPECT_EQ(p->key_hits(tkey::escape), 1);
  EXPECT_EQ(p->key_hits(tkey::enter), 0);
}

// The whole way a player takes: the PLAY menu moved with the d-pad and
// confirmed with A, B leaving it, then a game in which the right stick turns
// the aiming cross, A lets go of the starting rope, the trigger fires the
// hook towards the cross, and B ends the game.
TEST_F(sdl_gamepad_test, AVirtualControllerMovesAMenuStartsAGameAndFiresTowardsTheCross) {
  tapp app;
  app.default_settings();
  app.music_volume = 0;
  app.sound_volume = 0;
  app.open_display(0, 3, false);
  ASSERT_TRUE(p->window());
  plug_in();
  // Frames counted from the start of each step; a step that never ends
  // fails instead of hanging.
  int64_t base = p->frames();
  auto at = [&](int64_t f) { return f - base; };
  auto give_up_at = [&](int64_t f, int64_t limit, const char* what) {
    if (at(f) >= limit) throw std::runtime_error(what);
  };

  p->after_present = [&](int64_t f) {
    if (at(f) == 3) pad->button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    if (at(f) == 5) pad->button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
    if (at(f) == 7) pad->button(SDL_CONTROLLER_BUTTON_A, true);
    give_up_at(f, 60, "the menu never answered");
  };
  EXPECT_EQ(app.play_menu(2), 3);  // EASY, moved down to MEDIUM
  pad->rest();

  base = p->frames();
  p->after_present = [&](int64_t f) {
    if (at(f) == 3) pad->button(SDL_CONTROLLER_BUTTON_B, true);
    give_up_at(f, 60, "B did not leave the menu");
  };
  EXPECT_LT(app.play_menu(2), 0);
  pad->rest();

  auto world = std::make_unique<tworld>();
  app.setup_world(*world, 1);
  tworld& w = *world;
  struct tshot {
    bool fired = false;
    double hand_x = 0, hand_y = 0;  // screen pixels, where the hook started
    double vx = 0, vy = 0;
    int pointer_x = 0, pointer_y = 0;  // the frame's pointer
    int cross_x = 0, cross_y = 0;
  } shot;
  int64_t shot_frame = -1;
  int cross_x = 0, cross_y = 0;  // where the cross stood in the picture
  bool cross_seen = false;
  const std::string picture = (dir->path() / "controller-cross.png").string();
  p->before_present = [&](int64_t f) {
    if (w.aim_cross_shown) cross_seen = true;
    if (!shot.fired && w.hook && w.hook->state == 1) {
      shot.fired = true;
      shot_frame = f;
      // The hook made one move from the hand, whose screen place it started from.
      shot.hand_x = w.screen_width / 2.0 + (w.hook->x - w.hook->vx - w.camera_x) * w.zoom;
      shot.hand_y = w.screen_height / 2.0 + (w.hook->y - w.hook->vy - w.camera_y) * w.zoom;
      shot.vx = w.hook->vx;
      shot.vy = w.hook->vy;
      shot.pointer_x = p->mouse_x();
      shot.pointer_y = p->mouse_y();
      shot.cross_x = w.aim_cross_x;
      shot.cross_y = w.aim_cross_y;
    }
    if (shot_frame >= 0 && f == shot_frame + 8) {
      EXPECT_TRUE(p->save_canvas_png(picture));
      cross_x = w.aim_cross_x;
      cross_y = w.aim_cross_y;
    }
  };
  base = p->frames();
  p->after_present = [&](int64_t f) {
    if (at(f) == 5) {  // up and to the right
      pad->axis(SDL_CONTROLLER_AXIS_RIGHTX, 0.8);
      pad->axis(SDL_CONTROLLER_AXIS_RIGHTY, -0.6);
    }
    if (at(f) == 10) pad->button(SDL_CONTROLLER_BUTTON_A, true);  // let go of the rope
    if (at(f) == 12) pad->button(SDL_CONTROLLER_BUTTON_A, false);
    if (at(f) == 20) pad->axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1);  // fire
    if (at(f) == 40) pad->button(SDL_CONTROLLER_BUTTON_B, true);      // leave the game
    give_up_at(f, 200, "B did not end the game");
  };
  w.play(false);
  p->before_present = nullptr;
  p->after_present = nullptr;

  EXPECT_TRUE(cross_seen);
  ASSERT_TRUE(shot.fired) << "the hook was never fired";
  // The frame's pointer was the cross, and the hook flew from the hand
  // straight at it.
  EXPECT_EQ(shot.pointer_x, shot.cross_x);
  EXPECT_EQ(shot.pointer_y, shot.cross_y);
  const double dx = shot.cross_x - shot.hand_x, dy = shot.cross_y - shot.hand_y;
  const double d = std::hypot(dx, dy);
  EXPECT_NEAR(shot.vx, 20 * dx / d, 1e-6);
  EXPECT_NEAR(shot.vy, 20 * dy / d, 1e-6);
  EXPECT_NEAR(w.aim_cross_dx, 0.8, 0.001);
  EXPECT_NEAR(w.aim_cross_dy, -0.6, 0.001);

  // The cross is drawn: its upper bar is white on the screen.
  ASSERT_GT(shot_frame + 8, 0);
  SDL_Surface* loaded = IMG_Load(picture.c_str());
  ASSERT_TRUE(loaded) << IMG_GetError();
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(loaded);
  ASSERT_TRUE(rgba);
  const double s = rgba->w / static_cast<double>(w.screen_width);
  const int x = static_cast<int>(std::lround(cross_x * s));
  const int y = static_cast<int>(std::lround((cross_y - 12) * s));
  const auto* px = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4;
  EXPECT_GT(px[0] + px[1] + px[2], 3 * 200) << "at " << x << "," << y;
  SDL_FreeSurface(rgba);
  if (const char* keep = std::getenv("ZB_E2E_KEEP")) {
    std::filesystem::copy_file(picture, std::filesystem::path(keep) / "controller-cross.png",
                               std::filesystem::copy_options::overwrite_existing);
  }
}

}  // namespace
