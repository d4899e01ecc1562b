#pragma once
// Name entry at the end of a game.
#include <string>

// The one-letter string for a typed character code, or "nope" when the
// character cannot be part of a name (0, control codes, anything outside the
// letters, digits, the space and the accepted punctuation).
std::string letter_for_char(int code);

// Where the name would be asked after a game played with an assist.
inline constexpr const char not_scored_text[] = "PLAYED WITH AN ASSIST: NOT SCORED";

// The line under the name while ONLINE is on: the name the run goes up
// under, or, when the player typed another, that the board knows the player's
// key by its own and the run goes up under that one.
std::string online_name_line(const std::string& board_name, const std::string& typed);
