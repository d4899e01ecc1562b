#pragma once
// Trigonometry in degrees, as the game measures every angle.
#include <cmath>
#include <numbers>

namespace physics_degrees {
inline constexpr double per_radian = 180.0 / std::numbers::pi;

inline double sin_deg(double a) { return std::sin(a / per_radian); }
inline double cos_deg(double a) { return std::cos(a / per_radian); }
inline double atan_deg(double v) { return std::atan(v) * per_radian; }
// y first, as the platform's two-argument arc tangent takes it.
inline double atan2_deg(double y, double x) { return std::atan2(y, x) * per_radian; }
}  // namespace physics_degrees
