#pragma once
// The limits of a person at the controls, for the autopilot: a reaction time
// between deciding and the game seeing the input, a shaky aim, and a least
// time between two decisions. All off by default, and off they change
// nothing: the autopilot plays exactly as it does without them.
#include <cstdint>
#include <deque>

// What a player sets for a frame: the W A S D keys, the pointer in screen
// pixels and the left button.
struct tcontrols {
  bool w = false, a = false, s = false, d = false;
  int pointer_x = 0, pointer_y = 0;
  bool button = false;

  bool operator==(const tcontrols&) const = default;
};

struct thuman_limits {
  int reaction_ms = 0;      // a decided input reaches the game this much later
  double aim_noise = 0;     // spread (one standard deviation) of each shot's pointer, screen pixels
  int min_interval_ms = 0;  // at most one new decision per this much time
  bool anticipate = false;  // plan on the world as it will be reaction_ms ahead

  bool any() const { return reaction_ms > 0 || aim_noise > 0 || min_interval_ms > 0 || anticipate; }
};

// The way from a decision to the game: each decision is queued with the time
// it is due (the clock when it was made plus the reaction time), and at most
// one decision reaches the game per frame, the oldest due one, so a press
// and its release never fall into one frame. Times are the game's clock in
// microseconds, so at a slower game speed the same reaction is fewer frames.
class tdelay_line {
 public:
  explicit tdelay_line(int64_t delay_us) : delay_us_(delay_us) {}

  void decide(int64_t now_us, const tcontrols& c) { queue_.push_back({now_us + delay_us_, c}); }
  // The controls the game has at now_us: the oldest decision due by then is
  // taken from the queue; without one the controls stay as they were.
  const tcontrols& reach_game(int64_t now_us);
  const tcontrols& in_game() const { return in_game_; }

  // Decisions made and not yet seen by the game, oldest first.
  struct tpending {
    int64_t due_us = 0;
    tcontrols controls;
  };
  const std::deque<tpending>& pending() const { return queue_; }
  int64_t delay_us() const { return delay_us_; }
  // True while a press of the button is on its way to the game.
  bool press_pending() const;

 private:
  int64_t delay_us_;
  std::deque<tpending> queue_;
  tcontrols in_game_;
};

// Where a shot's pointer ends up for a hand that is not quite steady: the
// aimed point plus Gaussian noise of the given spread on each axis, from a
// generator of its own (seeded, so a game repeats), kept on the screen.
class taim_noise {
 public:
  taim_noise(double spread, uint32_t seed) : spread_(spread), state_(seed ? seed : 1) {}
  void shake(int& x, int& y, int screen_width, int screen_height);
  // One standard normal number (Box-Muller over the generator below).
  double normal();

 private:
  double uniform();  // in (0, 1)
  double spread_;
  uint64_t state_;
};
