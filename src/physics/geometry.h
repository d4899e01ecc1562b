#pragma once
// The two line functions the contact tests rest on. Degenerate lines are
// absorbed by replacing a near-zero dx or dy with a tiny positive value.
#include "platform/numbers.h"

struct tpoint {
  double x = 0.0;
  double y = 0.0;
};

// Smallest coordinate difference and length the contact code divides by
// (single-precision 0.00001).
inline constexpr double contact_epsilon = f32(0.00001);

// Distance from p to the infinite line through a and b.
double distance_to_line(tpoint p, tpoint a, tpoint b);
// Foot of the perpendicular from p on the line through a and b.
tpoint project_on_line(tpoint p, tpoint a, tpoint b);
