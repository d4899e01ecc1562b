#pragma once
// The rope the monkey hangs from: a chain of balls pinned at the grab point.
// (grip.h, included here, holds the link from the hand to the rope.)
#include "physics/ball.h"
#include "physics/body.h"
#include "physics/grip.h"
#include "physics/link.h"
#include "platform/list.h"
#include "platform/platform.h"

class trope : public tbody {
 public:
  int attached = 0;  // 1 while the rope hangs from a grab point

  // Drawn grey: sets the colour to (160, 160, 160) first.
  void draw(const tview& view) override;
  // count balls of mass 0.3 evenly from (x1, y1) to (x2, y2), ball 0 pinned,
  // joined by count - 1 links of equal rest length.
  virtual void build(double x1, double y1, double x2, double y2, double thickness, int count,
                     const image_ref& ball_image, const image_ref& link_image);
};
