#pragma once
// The drifting colours of the menu text. Every screen outside a game advances
// the same table once per frame, so the drift carries on from screen to screen.
#include <array>
#include <vector>

// Rows of red, green, blue components (0..255), single precision.
using tcolour_table = std::vector<std::array<float, 3>>;

// Row 1 colours titles and the credits, row 2 highlighted items and body text;
// rows 0 and 3 drift but colour nothing.
constexpr int title_row = 1;
constexpr int body_row = 2;

// Every step becomes 2; the components keep their values.
void reset_color_steps(tcolour_table& steps);

// One frame of drift: each channel turns at random about once in 100 frames
// and turns back at the ends, so it stays within 0..255.
void drift_colors(tcolour_table& colours, tcolour_table& steps);
