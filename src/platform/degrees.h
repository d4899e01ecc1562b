#pragma once
// Trigonometry in degrees, as the game measures every angle. The conversion
// divides by degrees per radian, so that every caller rounds the same way,
// and the functions are the game's own (portable_math.h), so that every
// platform gets the same bits.
#include <numbers>

#include "platform/portable_math.h"

inline constexpr double degrees_per_radian = 180.0 / std::numbers::pi;

inline double sin_deg(double degrees) { return portable::sin(degrees / degrees_per_radian); }
inline double cos_deg(double degrees) { return portable::cos(degrees / degrees_per_radian); }
inline double atan_deg(double v) { return portable::atan(v) * degrees_per_radian; }
// y first, as the game's two-argument arc tangent takes it.
inline double atan2_deg(double y, double x) { return portable::atan2(y, x) * degrees_per_radian; }
