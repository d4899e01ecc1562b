#pragma once
// The grip: the one link from the monkey's hand to the rope's last ball.
#include "physics/ball.h"
#include "physics/body.h"
#include "platform/list.h"
#include "platform/platform.h"

// No balls of its own: one link between balls of two other bodies.
class tgrip : public tbody {
 public:
  virtual void build(double thickness, double rest_length, const ref<tball>& ball_a, const ref<tball>& ball_b,
                     const image_ref& image);
};
