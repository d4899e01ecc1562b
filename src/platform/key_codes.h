#pragma once
// A key's place as a browser names it (KeyboardEvent.code: "KeyA",
// "ShiftLeft", "ArrowUp") and the place's name as the screens show it. The
// places are the USB keyboard usages, the numbers SDL's scancodes use, so
// the player's bindings (controls.txt) mean the same keys in the page as on
// the desktop.
#include <string>
#include <string_view>

#include "platform/key_bindings.h"

// key_place::none for a code no keyboard key has.
tkey_place key_place_of_code(std::string_view code);

// "A", "Left Shift", "Up" ..., as the desktop names the place on a QWERTY
// keyboard; empty for a place with no name here.
std::string key_place_name(tkey_place place);
