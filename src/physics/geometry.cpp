#include "physics/geometry.h"

#include <cmath>

namespace {
// A near-zero difference becomes +epsilon whatever its sign, so a vertical
// or horizontal line gets a huge or tiny slope instead of a division by zero.
double guarded(double v) { return std::fabs(v) < contact_epsilon ? contact_epsilon : v; }
}  // namespace

double distance_to_line(tpoint p, tpoint a, tpoint b) {
  double ax = a.x - p.x, ay = a.y - p.y;
  double dx = guarded(b.x - a.x), dy = guarded(b.y - a.y);
  double s = dy / dx;
  return std::fabs(ax * s - ay) / std::sqrt(s * s + 1);
}

// With P at the origin, the line is y = s x + c; the foot of the
// perpendicular from the origin is where y = -x / s meets it.
tpoint project_on_line(tpoint p, tpoint a, tpoint b) {
  double ax = a.x - p.x, ay = a.y - p.y;
  double dx = guarded(b.x - a.x), dy = guarded(b.y - a.y);
  double s = dy / dx;
  double c = ay - ax * s;
  double fx = -c / (s + 1 / s);
  double fy = s * fx + c;
  return {fx + p.x, fy + p.y};
}
