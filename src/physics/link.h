#pragma once
// A stiff stick between two balls: solved to its rest length, drawn as an
// image stretched from ball to ball, and a segment that balls bump into.
#include <string>

#include "physics/ball.h"
#include "physics/view.h"
#include "platform/list.h"
#include "platform/platform.h"

class tlink {
 public:
  virtual ~tlink() = default;

  image_ref image;              // stretched along the link
  std::string name = "normal";  // "tummy1" and "tummy2" form the belly
  ref<tball> ball_a;            // first end
  ref<tball> ball_b;            // second end
  double rest_length = 0.0;     // distance the solver restores
  double thickness = 3.0;       // drawn width factor and collision half-width

  // Draws the link in the current colour; leaves scale 1, 1 and rotation 0
  // ("tummy2" leaves the monkey's brown set).
  virtual void draw(const tview& view);
};

// Adds the correction of one link to the pushes of its two balls.
void solve_link(tball& a, tball& b, double rest_length);
