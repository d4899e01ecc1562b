#pragma once
// The rope the monkey hangs from: a chain of balls pinned at the grab point.
// (grip.h, included here, holds the link from the hand to the rope.)
#include "physics/ball.h"
#include "physics/body.h"
#include "physics/grip.h"
#include "physics/link.h"
#include "platform/list.h"
#include "platform/platform.h"

// The rope: ten balls of radius 5 and nine links of thickness 5, and the grip
// of rest length 20 from the hand to the last ball. The hook line has the
// rope's thickness.
constexpr int rope_ball_count = 10;
constexpr double rope_thickness = 5;
constexpr double grip_rest_length = 20;
// The hook: radius 5; it flies 20 units a frame and turns back 500 units
// from the hand.
constexpr double hook_radius = 5;
constexpr double hook_speed = 20;
constexpr double hook_reach = 500;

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
