#pragma once
// How the screens name the key the player bound to an action: the keyboard
// layout's name for it in capitals ("A", "LEFT SHIFT", "É").
#include <string>

#include "platform/key_bindings.h"

std::string key_label(taction action);

// Latin-1 text in capitals: a-z and the accented small letters.
std::string latin1_upper(const std::string& text);
