#pragma once
// Game controllers in the page: the browser's Gamepad API, read once per
// frame. Pads with the standard mapping (the browser knows their layout)
// speak through the shared translation (platform/gamepad.h), as the
// desktop's game controllers do; others are left alone, as the desktop
// leaves joysticks without a mapping.
#include "platform/frame_input.h"
#include "platform/gamepad.h"

class tweb_gamepads {
 public:
  // Reads every pad's state now and turns its changes into input; true when
  // a controller was used.
  bool update(tframe_input& input);

 private:
  tgamepad_input translator_;
};
