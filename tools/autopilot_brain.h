#pragma once
// The autopilot's player: after every presented frame it looks at the world
// (reading only) and sets what a player sets for the next frame: the pointer
// position in screen pixels, the left mouse button and the W, A, S, D keys.
// At the game-over screen it types a name and presses Enter.
//
// How it climbs: it aims the hook at grab balls above, hangs on, pulls itself
// up with W, and lets go to shoot at the next higher ball as soon as a shot
// is sure. When nothing higher is in reach it swings with A and D in time
// with the rope, and the hand sweeps past more balls. With the banana bar low
// it prefers grabs near bananas and swings through bananas near the rope.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "human_limits.h"

class tworld;
class theadless_platform;
class tmainball;
class tlookahead;

struct tautopilot_options {
  // End the game with Esc so that it lasts this many play frames (at least
  // 2; 0: play until it drowns).
  int64_t frame_limit = 0;
  // The name typed at the game-over screen.
  std::string name = "AUTOPILOT";
  // Teach the controls for a tutorial recording: the rope let out with S and
  // pulled in with W, a swing with A and D, a shot that misses and comes
  // back; then climb, hungry until two bananas are eaten, and end with Esc
  // once tutorial_height feet have been climbed.
  bool tutorial = false;
  int tutorial_height = 62;  // feet above the start
  // Print a line about the game every this many frames to stderr (0: never).
  int trace_every = 0;
  // Play frames at the start with nothing touched, as a player who looks
  // before climbing (0: none).
  int64_t wait_frames = 0;
  // The limits of a person (none by default), and the seed of the shaky aim.
  thuman_limits limits;
  uint32_t noise_seed = 1;
};

class tautopilot_brain {
 public:
  tautopilot_brain(tworld& world, theadless_platform& hp, tautopilot_options options = {});
  ~tautopilot_brain();
  tautopilot_brain(const tautopilot_brain&) = delete;
  tautopilot_brain& operator=(const tautopilot_brain&) = delete;

  // Called once after every presented frame, play or game-over screen.
  void after_frame();

  int64_t play_frames() const { return play_frames_; }
  // The controls handed to the game after the last play frame.
  const tcontrols& sent() const { return sent_; }
  bool saw_game_over() const { return game_over_passes_ > 0; }
  int bananas_eaten() const { return bananas_eaten_; }
  int shots() const { return shots_; }
  int misses() const { return misses_; }
  int grabs() const { return grabs_; }
  // Height of the starting rope's grab, feet.
  int start_height() const { return start_height_; }

  // What the controls showed while the rope was held (W, S) and at all (A, D).
  struct tshown {
    int misses = 0;  // shots meant to miss that came back empty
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
  // A shot: the pointer for it, the point aimed at, and where the hook would
  // first touch a grab ball (hit false: nothing is touched).
  struct tshot {
    int pointer_x = 0, pointer_y = 0;
    tvec aim;
    bool hit = false;
    bool miss = false;  // meant to miss
    tvec grab;
    const tmainball* ball = nullptr;
    double reach = 0;  // from the hand to the grab
  };
  struct ttrace {
    bool hit = false;
    tvec grab;
    const tmainball* ball = nullptr;
  };
  enum class tclick { none, release_down, release_up, fire_down, fire_up };

  void play_frame();
  void limited_frame();
  std::vector<tcontrols> inputs_before_next_decision(int64_t now_us) const;
  void send(const tcontrols& c);
  void game_over_frame();
  void set_keys(bool w, bool a, bool s, bool d);
  void count_events();

  // Observation: the world as the brain sees it (the game's, or a copy
  // played on ahead while anticipating).
  const tworld& w() const { return *seen_; }
  tvec centre() const;
  tvec mean_velocity() const;
  tvec predicted(const tvec& p, const tvec& v) const;
  double rope_length() const;
  tvec anchor() const;
  bool attached() const;
  int hook_state() const;
  double energy_share() const;
  bool hungry() const;

  // Shots.
  tshot aim_at(const tvec& target, tvec& from, tvec& dir) const;
  tshot plan_shot(const tvec& target) const;
  ttrace trace_hook(const tvec& from, const tvec& dir, const tvec& v) const;
  bool best_shot(tshot& out, double above_y, bool need_higher) const;
  bool plan_miss(tshot& out) const;
  bool guide_agrees(const tshot& shot) const;
  double banana_bonus(const tvec& grab) const;
  bool nearest_banana(tvec& out, double range) const;

  // Decisions while hanging and while free, and the tutorial lessons.
  void hang();
  void fall();
  void pump_swing();
  bool tutorial_lesson();
  void start_release_and_fire(const tshot& shot);
  void fire(const tshot& shot);
  void click_step();

  tworld& game_;
  theadless_platform& hp_;
  tautopilot_options opt_;
  const tworld* seen_;

  // What the brain has decided the controls should be, and the way they
  // take to the game with the limits of a person.
  tcontrols want_;
  tcontrols sent_;
  tdelay_line line_;
  taim_noise noise_;
  std::unique_ptr<tlookahead> lookahead_;
  bool may_plan_ = true;  // a new plan may be made this frame
  bool may_aim_ = true;   // a shot may be aimed afresh this frame
  bool decided_ = false;  // this frame made a decision
  int64_t last_plan_us_ = -1;
  int64_t last_frame_us_ = -1;
  int64_t frame_us_ = 1000000 / 60;  // measured between frames

  int64_t play_frames_ = 0;
  int game_over_passes_ = 0;
  bool escape_sent_ = false;
  bool finished_ = false;

  tclick click_ = tclick::none;
  tshot pending_;
  bool mouse_down_ = false;
  int stuck_frames_ = 0;
  int swing_dir_ = 1;
  double last_anchor_y_ = 0;
  int last_hook_state_ = 0;
  int last_attached_ = 0;
  int bananas_eaten_ = 0;
  int shots_ = 0;
  int misses_ = 0;
  int grabs_ = 0;

  int lesson_ = 0;
  int lesson_frames_ = 0;
  int start_height_ = 0;
  int closing_frames_ = 0;
  tshown shown_;
};
