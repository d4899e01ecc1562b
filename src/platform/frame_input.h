#pragma once
// The player's input as the platform keeps it: events change the live state,
// a poll once per frame copies it into the frame's input, and every read of
// the frame sees that copy (keys, presses, pointer and button), so one frame
// never acts on two states of the input.
#include <deque>

#include "platform/key_bindings.h"
#include "platform/key_table.h"

class tframe_input {
 public:
  tkey_table keys;
  // Which keyboard keys drive the swing, rope and pause keys. Changing them
  // while a key is held would leave its game key held: discard() after.
  tkey_bindings bindings;

  // Events.
  void type_char(int c);  // 0 is no character
  void move_pointer(int x, int y);
  void set_button(bool down);
  // Down or up as a state, without the hold a click gets (scripted input).
  void hold_button(bool down);
  // Any key or button went down, the game's keys or others.
  void note_press() { ++live_presses_; }
  // A game controller (gamepad.h). Its fire button holds the frame's button
  // down as the mouse button does, but a discard lets it go as it does a
  // key: it counts again only when pressed again.
  void set_pad_button(bool down) { live_.pad_button = down; }
  // The right stick's direction, each axis -1..1; (0, 0) at rest.
  void move_aim_stick(double x, double y);
  // The controller aims from now until the mouse moves or clicks.
  void give_aim_to_controller() { live_.controller_aims = true; }
  // A keyboard key by its place, for the keys without a fixed meaning: a
  // bound place drives its game key, and a new press of a place that could
  // be bound is noted for the frame (for choosing a key).
  void place_pressed(tkey_place place, bool repeat);
  void place_released(tkey_place place);

  // The live input becomes the frame's; typed characters queue up for it.
  void poll();
  // Presses, held keys and typed characters are forgotten; the pointer and
  // the mouse button stay as they are (a click not polled yet is forgotten
  // too), the controller's fire button is let go.
  void discard();
  // The frame's pointer until the next poll: where the game puts it while
  // the controller aims (its aiming cross).
  void place_pointer(int x, int y);

  // The frame's pointer and button in place of the player's (a replay), a
  // controller's fire and aim dropped; the live ones are left alone.
  void set_frame_pointer(int x, int y, bool button);

  int next_char();  // 0 when none
  int presses() const { return frame_presses_; }
  // The last key pressed in the frame that could be bound, or key_place::none.
  tkey_place bindable_press() const { return frame_bindable_; }
  bool button() const { return frame_.button || frame_.pad_button; }
  // The mouse's button (or the finger) alone, without a controller's fire.
  bool pointer_button() const { return frame_.button; }
  int pointer_x() const { return frame_.x; }
  int pointer_y() const { return frame_.y; }
  bool controller_aims() const { return frame_.controller_aims; }
  double aim_stick_x() const { return frame_.aim_x; }
  double aim_stick_y() const { return frame_.aim_y; }

 private:
  struct tpointer {
    int x = 0, y = 0;
    bool button = false;
    bool pad_button = false;
    bool controller_aims = false;
    double aim_x = 0, aim_y = 0;
  };
  tpointer live_;
  tpointer frame_;
  bool clicked_live_ = false;  // the button went down since the last poll
  int live_presses_ = 0;
  int frame_presses_ = 0;
  tkey_place live_bindable_ = key_place::none;
  tkey_place frame_bindable_ = key_place::none;
  std::deque<int> typed_live_;
  std::deque<int> typed_frame_;
};
