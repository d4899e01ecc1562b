#include "platform/frame_input.h"

void tframe_input::type_char(int c) {
  if (c != 0) typed_live_.push_back(c);
}

void tframe_input::move_pointer(int x, int y) {
  // A mouse that moves takes the aim back from the controller.
  if (x != live_.x || y != live_.y) live_.controller_aims = false;
  live_.x = x;
  live_.y = y;
}

void tframe_input::set_button(bool down) {
  if (down && !live_.button) clicked_live_ = true;
  hold_button(down);
}

void tframe_input::hold_button(bool down) {
  if (down && !live_.button) {
    note_press();
    // A click takes the aim back from the controller.
    live_.controller_aims = false;
  }
  live_.button = down;
}

void tframe_input::move_aim_stick(double x, double y) {
  live_.aim_x = x;
  live_.aim_y = y;
}

void tframe_input::place_pointer(int x, int y) {
  frame_.x = x;
  frame_.y = y;
}

void tframe_input::place_pressed(tkey_place place, bool repeat) {
  if (fixed_place(place)) return;
  keys.key_pressed(bindings.game_key(place), repeat);
  if (!repeat) live_bindable_ = place;
}

void tframe_input::place_released(tkey_place place) {
  if (!fixed_place(place)) keys.key_released(bindings.game_key(place));
}

void tframe_input::poll() {
  keys.poll();
  frame_ = live_;
  // A click that began and ended since the last poll (a quick tap) holds the
  // button down for this one frame, so that it is not lost; the next frame
  // sees it released.
  if (clicked_live_) frame_.button = true;
  clicked_live_ = false;
  frame_presses_ = live_presses_;
  live_presses_ = 0;
  frame_bindable_ = live_bindable_;
  live_bindable_ = key_place::none;
  typed_frame_.insert(typed_frame_.end(), typed_live_.begin(), typed_live_.end());
  typed_live_.clear();
}

void tframe_input::discard() {
  keys.discard();
  live_.pad_button = false;
  frame_.pad_button = false;
  live_presses_ = 0;
  frame_presses_ = 0;
  live_bindable_ = key_place::none;
  frame_bindable_ = key_place::none;
  clicked_live_ = false;
  typed_live_.clear();
  typed_frame_.clear();
}

void tframe_input::set_frame_pointer(int x, int y, bool button) {
  frame_.x = x;
  frame_.y = y;
  frame_.button = button;
  // A controller in the player's hands takes no part: its fire button and
  // its aim would otherwise stand in for the recorded ones.
  frame_.pad_button = false;
  frame_.controller_aims = false;
}

int tframe_input::next_char() {
  if (typed_frame_.empty()) return 0;
  const int c = typed_frame_.front();
  typed_frame_.pop_front();
  return c;
}
