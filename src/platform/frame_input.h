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
  // A keyboard key by its place, for the keys without a fixed meaning: a
  // bound place drives its game key, and a new press of a place that could
  // be bound is noted for the frame (for choosing a key).
  void place_pressed(tkey_place place, bool repeat);
  void place_released(tkey_place place);

  // The live input becomes the frame's; typed characters queue up for it.
  void poll();
  // Presses, held keys and typed characters are forgotten; the pointer and
  // the button stay as they are (a click not polled yet is forgotten too).
  void discard();

  // The frame's pointer and button in place of the player's (a replay); the
  // live ones are left alone.
  void set_frame_pointer(int x, int y, bool button);

  int next_char();  // 0 when none
  int presses() const { return frame_presses_; }
  // The last key pressed in the frame that could be bound, or key_place::none.
  tkey_place bindable_press() const { return frame_bindable_; }
  bool button() const { return frame_.button; }
  int pointer_x() const { return frame_.x; }
  int pointer_y() const { return frame_.y; }

 private:
  struct tpointer {
    int x = 0, y = 0;
    bool button = false;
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
