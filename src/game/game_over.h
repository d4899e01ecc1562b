#pragma once
// Name entry at the end of a game.
#include <string>

// The one-letter string for a typed character code, or "nope" when the
// character cannot be part of a name (0, control codes, anything outside the
// letters, digits, the space and the accepted punctuation).
std::string letter_for_char(int code);
