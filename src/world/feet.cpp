#include "world/feet.h"

#include <cmath>

namespace {

// Heights in feet: 70 world units a foot, and the start is 5 feet up.
constexpr double units_per_foot = 70;
constexpr double start_feet = 5;

}  // namespace

int grab_height_feet(double y) { return static_cast<int>(std::floor(-y / units_per_foot + start_feet)); }
