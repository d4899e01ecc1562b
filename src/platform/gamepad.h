#pragma once
// A game controller as the game hears it. The controller speaks through the
// same frame input as the keyboard and the mouse, so menus, the pause, the
// play frame and the movie need to know nothing of it:
//   d-pad or left stick   Up, Down, Left, Right, and W, S, A, D with them
//                         (menus move; in a game the monkey swings and the
//                         rope changes length)
//   A                     Enter, and the fire button (a click)
//   right or left trigger the fire button
//   B or Back             Esc
//   Start                 P, and Enter (it pauses a game, confirms a menu)
//   right stick           the aim: the game's aiming cross turns with it
// Both backends turn a controller's state into input here, so scripted tests
// hear a controller exactly as the real window does.
#include <array>
#include <cstddef>

#include "platform/frame_input.h"

// The buttons the game uses, in SDL's names.
enum class tpad_button { a, b, back, start, dpad_up, dpad_down, dpad_left, dpad_right, count };
// Sticks from -1 (left, up) to 1 (right, down); triggers from 0 to 1.
enum class tpad_axis { left_x, left_y, right_x, right_y, left_trigger, right_trigger, count };

// One controller's state, or all the connected ones' put together.
struct tpad_state {
  std::array<bool, static_cast<size_t>(tpad_button::count)> buttons{};
  std::array<double, static_cast<size_t>(tpad_axis::count)> axes{};

  bool button(tpad_button b) const { return buttons[static_cast<size_t>(b)]; }
  double axis(tpad_axis a) const { return axes[static_cast<size_t>(a)]; }
  void set(tpad_button b, bool down) { buttons[static_cast<size_t>(b)] = down; }
  void set(tpad_axis a, double value) { axes[static_cast<size_t>(a)] = value; }

  // Several controllers as one: a button is down when it is down on any of
  // them, an axis takes the value pushed furthest from rest.
  void merge(const tpad_state& other);
};

// A stick pushed this far along an axis presses the direction's keys; it
// lets them go when it comes back under the lower mark, so a stick resting
// near the mark does not press them over and over. Triggers fire the same way.
inline constexpr double stick_press_mark = 0.5;
inline constexpr double stick_release_mark = 0.35;
// The right stick aims once pushed this far from its centre (any direction):
// less is the wear of a resting stick.
inline constexpr double aim_dead_zone = 0.25;

// Turns a controller's changes into input events: each call gives the state
// now, and what changed since the last call becomes presses and releases of
// game keys, the fire button going down or up, and the aim. True when the
// controller was used in this call (a press, or the right stick aiming).
class tgamepad_input {
 public:
  bool update(const tpad_state& pad, tframe_input& input);

 private:
  // The game inputs the controller holds, each pressed once when it starts
  // to hold it and released when it stops.
  enum tcontrol { up, down, left, right, confirm, back, pause, fire, control_count };
  std::array<bool, control_count> held_{};
  bool aiming_ = false;

  std::array<bool, control_count> controls_held(const tpad_state& pad) const;
  static void press(tcontrol c, tframe_input& input);
  static void release(tcontrol c, tframe_input& input);
};
