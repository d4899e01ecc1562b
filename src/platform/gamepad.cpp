/*
 * Turns controller state into key, button and aim events by comparing what is held now with what
 * was held at the last update. The new set of held controls is worked out first, the differences
 * are sent to the frame input as presses and releases, and then the set is stored for the next
 * call. The right stick is handled apart, as a direction with a dead zone.
 */
#include "platform/gamepad.h"

#include <cmath>

#include "platform/portable_math.h"

namespace {

// The game keys each control of the controller stands for.
struct tcontrol_keys {
  tkey first;
  tkey second;  // tkey::count: none
};

// Indexed by tgamepad_input's controls, fire (the button, no key) last.
constexpr tcontrol_keys control_keys[] = {
    {tkey::up, tkey::w},        {tkey::down, tkey::s},       {tkey::left, tkey::a},  {tkey::right, tkey::d},
    {tkey::enter, tkey::count}, {tkey::escape, tkey::count}, {tkey::p, tkey::enter},
};

// A stick direction held: pushed past the press mark, or still past the
// release mark when it was held already.
bool pushed(double value, bool was_held) { return value > (was_held ? stick_release_mark : stick_press_mark); }

}  // namespace

void tpad_state::merge(const tpad_state& other) {
  for (size_t i = 0; i < buttons.size(); ++i) buttons[i] = buttons[i] || other.buttons[i];
  for (size_t i = 0; i < axes.size(); ++i) {
    // Strength is compared without sign, so -0.8 wins over 0.5; on a tie the value already here
    // stays.
    if (std::fabs(other.axes[i]) > std::fabs(axes[i])) axes[i] = other.axes[i];
  }
}

std::array<bool, tgamepad_input::control_count> tgamepad_input::controls_held(const tpad_state& pad) const {
  std::array<bool, control_count> h{};
  // The marks depend on held_, the last update's result: at 0.4 a direction already held stays
  // held, while a new one does not start.
  h[up] = pad.button(tpad_button::dpad_up) || pushed(-pad.axis(tpad_axis::left_y), held_[up]);
  h[down] = pad.button(tpad_button::dpad_down) || pushed(pad.axis(tpad_axis::left_y), held_[down]);
  h[left] = pad.button(tpad_button::dpad_left) || pushed(-pad.axis(tpad_axis::left_x), held_[left]);
  h[right] = pad.button(tpad_button::dpad_right) || pushed(pad.axis(tpad_axis::left_x), held_[right]);
  h[confirm] = pad.button(tpad_button::a);
  h[back] = pad.button(tpad_button::b) || pad.button(tpad_button::back);
  h[pause] = pad.button(tpad_button::start);
  // A and both triggers share one held flag, so a trigger at 0.4 does not start the fire but keeps
  // it going once A has started it.
  h[fire] = pad.button(tpad_button::a) || pushed(pad.axis(tpad_axis::left_trigger), held_[fire]) ||
            pushed(pad.axis(tpad_axis::right_trigger), held_[fire]);
  return h;
}

void tgamepad_input::press(tcontrol c, tframe_input& input) {
  // Fire has no row in control_keys, so it must return before the table is indexed.
  if (c == fire) {
    input.set_pad_button(true);
    return;
  }
  const tcontrol_keys& k = control_keys[c];
  input.keys.key_pressed(k.first, false);
  if (k.second != tkey::count) input.keys.key_pressed(k.second, false);
}

void tgamepad_input::release(tcontrol c, tframe_input& input) {
  if (c == fire) {
    input.set_pad_button(false);
    return;
  }
  const tcontrol_keys& k = control_keys[c];
  input.keys.key_released(k.first);
  if (k.second != tkey::count) input.keys.key_released(k.second);
}

bool tgamepad_input::update(const tpad_state& pad, tframe_input& input) {
  const std::array<bool, control_count> now = controls_held(pad);
  bool pressed = false;
  for (int c = 0; c < control_count; ++c) {
    if (now[c] == held_[c]) continue;
    if (now[c]) {
      press(static_cast<tcontrol>(c), input);
      pressed = true;
    } else {
      release(static_cast<tcontrol>(c), input);
    }
  }
  held_ = now;

  const double x = pad.axis(tpad_axis::right_x), y = pad.axis(tpad_axis::right_y);
  const bool aiming = portable::hypot(x, y) > aim_dead_zone;
  if (aiming) {
    input.move_aim_stick(x, y);
  } else if (aiming_) {
    // Sent once, when the stick falls back into the dead zone; without it the last direction would
    // stay in the live input.
    input.move_aim_stick(0, 0);
  }
  aiming_ = aiming;
  // One update counts as one press, however many controls went down in it.
  if (pressed) input.note_press();
  // The controller in use aims, until the mouse moves or clicks.
  if (pressed || aiming) input.give_aim_to_controller();
  return pressed || aiming;
}
