#pragma once
// Tuning constants of the game are single-precision values used in double
// arithmetic. f32() widens such a literal exactly as the float would be, so
// the game's numbers match the float constants bit for bit.
constexpr double f32(double v) { return static_cast<double>(static_cast<float>(v)); }
