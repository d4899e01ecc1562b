#include "platform/web/web_gamepad.h"

#include <emscripten/html5.h>

#include <algorithm>
#include <cstring>

namespace {

// The standard mapping's buttons the game uses, by their index in the
// browser's list (https://w3c.github.io/gamepad/#remapping).
struct tstandard_button {
  int index;
  tpad_button button;
};
constexpr tstandard_button standard_buttons[] = {
    {0, tpad_button::a},          {1, tpad_button::b},           {8, tpad_button::back},
    {9, tpad_button::start},      {12, tpad_button::dpad_up},    {13, tpad_button::dpad_down},
    {14, tpad_button::dpad_left}, {15, tpad_button::dpad_right},
};
// The sticks are axes 0 to 3 (right and down positive, as SDL's); the
// triggers are buttons 6 and 7, whose value runs from 0 to 1.
constexpr tpad_axis standard_axes[] = {tpad_axis::left_x, tpad_axis::left_y, tpad_axis::right_x, tpad_axis::right_y};
constexpr int left_trigger_button = 6, right_trigger_button = 7;

tpad_state state_of(const EmscriptenGamepadEvent& pad) {
  tpad_state s;
  for (const tstandard_button& b : standard_buttons) {
    if (b.index < pad.numButtons) s.set(b.button, pad.digitalButton[b.index] != 0);
  }
  for (int i = 0; i < 4 && i < pad.numAxes; ++i) s.set(standard_axes[i], std::clamp(pad.axis[i], -1.0, 1.0));
  if (right_trigger_button < pad.numButtons) {
    s.set(tpad_axis::left_trigger, std::clamp(pad.analogButton[left_trigger_button], 0.0, 1.0));
    s.set(tpad_axis::right_trigger, std::clamp(pad.analogButton[right_trigger_button], 0.0, 1.0));
  }
  return s;
}

}  // namespace

bool tweb_gamepads::update(tframe_input& input) {
  tpad_state all;
  // A browser without the Gamepad API has no pads: all is at rest, and
  // anything held before is let go.
  if (emscripten_sample_gamepad_data() == EMSCRIPTEN_RESULT_SUCCESS) {
    const int count = emscripten_get_num_gamepads();
    for (int i = 0; i < count; ++i) {
      EmscriptenGamepadEvent pad;
      if (emscripten_get_gamepad_status(i, &pad) != EMSCRIPTEN_RESULT_SUCCESS) continue;
      if (!pad.connected || std::strcmp(pad.mapping, "standard") != 0) continue;
      all.merge(state_of(pad));
    }
  }
  return translator_.update(all, input);
}
