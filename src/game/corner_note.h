#pragma once
// A note in a top corner of the play screen, in small grey letters: the
// ASSIST mark on the left, the ghost's readout on the right, SHOW HEIGHT's
// lines under it. Row 0 is the top line; each row is a line lower.
#include <string>

class tworld;

enum class tcorner { left, right };

void draw_corner_note(const tworld& w, const std::string& text, tcorner corner, int row = 0);
