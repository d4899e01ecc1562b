#pragma once
// A springy joint: keeps the bend at the middle one of three balls near a
// rest angle. Never drawn.
#include "physics/ball.h"
#include "platform/list.h"

class ttension {
 public:
  virtual ~ttension() = default;

  ref<tball> ball_a;       // first ball
  ref<tball> ball_b;       // middle ball, where the bend is measured
  ref<tball> ball_c;       // third ball
  double angle = 0.0;      // rest bend, degrees (180 = straight)
  double stiffness = 0.0;  // upper bound of the strength; 1 or less does nothing

  // Adds the correction of the joint to the pushes of its three balls.
  virtual void solve(double dt);
};

// Angle in [0, 360).
double wrap_360(double a);
// Angle in [-180, 180]; exactly 180 and -180 stay as they are.
double wrap_180(double a);
