#pragma once
// The autopilot's player: after every presented frame it looks at the world
// (reading only) and sets what a player sets for the next frame: the pointer
// position in screen pixels, the left mouse button and the W, A, S, D keys.
// At the game-over screen it types a name and presses Enter.
//
// How it climbs: it aims the hook at grab balls above, hangs on, pulls itself
// up with W, and lets go to shoot at the next higher ball from the top. When
// nothing higher is in reach it swings with A and D in time with the rope and
// looks again as the swing carries the hand around. With the banana bar low
// it prefers grab balls near bananas and swings through them.
#include <cstdint>
#include <string>
#include <vector>

class tworld;
class theadless_platform;
class tmainball;

struct tautopilot_options {
  // End the game with Esc after this many play frames (0: play until it
  // drowns).
  int64_t frame_limit = 0;
  // The name typed at the game-over screen.
  std::string name = "AUTOPILOT";
  // Show the controls for a tutorial recording: a shot that misses and comes
  // back, the rope lengthened with S and shortened with W, swings with A and
  // D, bananas eaten; then climb to tutorial_height and end with Esc.
  bool tutorial = false;
  int tutorial_height = 66;  // feet
  // Print a line about the game every this many frames to stderr (0: never).
  int trace_every = 0;
};

class tautopilot_brain {
 public:
  tautopilot_brain(tworld& world, theadless_platform& hp, tautopilot_options options = {});

  // Called once after every presented frame, play or game-over screen.
  void after_frame();

  int64_t play_frames() const { return play_frames_; }
  bool saw_game_over() const { return game_over_passes_ > 0; }
  int bananas_eaten() const { return bananas_eaten_; }
  int shots() const { return shots_; }
  int misses() const { return misses_; }
  int grabs() const { return grabs_; }

  // What the tutorial mode has shown so far.
  struct tshown {
    int misses = 0;
    int shortened_frames = 0;
    int lengthened_frames = 0;
    int swing_left_frames = 0;
    int swing_right_frames = 0;
  };
  const tshown& shown() const { return shown_; }

 private:
  struct tvec {
    double x = 0, y = 0;
  };
  // Where a shot at a pointer position goes: the hand it leaves from and the
  // point where the hook first touches a grab ball (hit false: a miss).
  struct tshot {
    int pointer_x = 0, pointer_y = 0;
    bool hit = false;
    tvec grab;
    const tmainball* ball = nullptr;
    double reach = 0;  // from the hand to the grab
  };
  struct trace_result {
    bool hit = false;
    tvec grab;
    const tmainball* ball = nullptr;
  };
  enum class tclick { none, release_down, release_up, fire_down, fire_up };

  void play_frame();
  void game_over_frame();
  void set_keys(bool w, bool a, bool s, bool d);
  void count_events();

  // Observation.
  tvec centre() const;
  tvec mean_velocity() const;
  tvec hand(int index) const;
  tvec predicted(const tvec& p, const tvec& v) const;
  double rope_length() const;
  tvec anchor() const;
  bool attached() const;
  int hook_state() const;
  double energy_share() const;

  // Shots.
  tshot plan_shot(const tvec& target) const;
  trace_result trace_hook(const tvec& from, const tvec& dir, const tvec& v) const;
  bool best_shot(tshot& out, double above_y, bool need_higher) const;
  double banana_bonus(const tvec& grab) const;
  bool nearest_banana(tvec& out, double range) const;

  // Decisions while hanging, while free, and the tutorial lessons.
  void hang();
  void fall();
  void swing_towards(double target_x);
  void pump_swing();
  bool seek_goal();
  bool tutorial_lesson();
  void start_release_and_fire(const tshot& shot);
  void fire(const tshot& shot);
  void click_step();

  tworld& w_;
  theadless_platform& hp_;
  tautopilot_options opt_;

  int64_t play_frames_ = 0;
  int game_over_passes_ = 0;
  bool escape_sent_ = false;

  tclick click_ = tclick::none;
  tshot pending_;
  bool mouse_down_ = false;
  int stuck_frames_ = 0;
  int swing_dir_ = 1;
  const tmainball* goal_ = nullptr;
  const tmainball* given_up_ = nullptr;
  int goal_frames_ = 0;
  double last_anchor_y_ = 0;
  int last_hook_state_ = 0;
  int last_attached_ = 0;
  int last_visible_eaten_ = 0;
  int bananas_eaten_ = 0;
  int shots_ = 0;
  int misses_ = 0;
  int grabs_ = 0;
  float last_energy_ = 0;

  // Tutorial lessons, in order.
  int lesson_ = 0;
  int lesson_frames_ = 0;
  tshown shown_;
};
