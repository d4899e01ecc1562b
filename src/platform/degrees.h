#pragma once
// Trigonometry in degrees, as the game measures every angle. The conversion
// divides by degrees per radian, so that every caller rounds the same way.
#include <cmath>
#include <numbers>

inline constexpr double degrees_per_radian = 180.0 / std::numbers::pi;

inline double sin_deg(double degrees) { return std::sin(degrees / degrees_per_radian); }
inline double cos_deg(double degrees) { return std::cos(degrees / degrees_per_radian); }
inline double atan_deg(double v) { return std::atan(v) * degrees_per_radian; }
// y first, as the game's two-argument arc tangent takes it.
inline double atan2_deg(double y, double x) { return std::atan2(y, x) * degrees_per_radian; }
