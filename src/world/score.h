#pragma once
// One high-score entry: the player's name and the height reached, in feet.
#include <cstdint>
#include <string>

// The name of the entries a fresh table is filled with, and of a score kept
// when the window is closed before a name was typed.
inline constexpr const char default_score_name[] = "NOBODY";

struct tscore {
  int64_t score = 0;
  std::string name;

  // 1 when this entry ranks above the other, -1 otherwise (equal scores
  // included, so two entries never compare equal); 0 without another entry.
  int compare(const tscore* other) const {
    if (!other) return 0;
    return score > other->score ? 1 : -1;
  }
};
