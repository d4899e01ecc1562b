/*
 * Fills a caller's list with sparks or drops that share a start colour but get their own random
 * direction and speed, and lets three colour channels wander up and down. The drift arrays need
 * starting values before they are stepped, because a step only turns or adds what it finds there.
 */
#include "physics/sparks_fx.h"

#include <cmath>
#include <memory>

#include "platform/degrees.h"

namespace {
constexpr double spark_top_speed = 3;  // world units per frame, on top of the base
constexpr double spark_radius = 25;
constexpr double drop_radius = 7;
constexpr float spark_step_factor = 5;  // sparks drift five times as fast
// A channel turns back at these limits, and on its own one time in a hundred.
constexpr float colour_high = 253;
constexpr float colour_low = 3;
constexpr double turn_draw_range = 1000;
constexpr double turn_threshold = 990;
}  // namespace

void spark_burst(double x, double y, double base_vx, double base_vy, int count, const image_ref& image,
                 tlist<tspark>& list, int water, const float* colour, const float* colour_step) {
  float start[3] = {0.0f, 0.0f, 255.0f};
  float step[3] = {0.0f, 0.0f, 0.0f};
  if (water == 0) {
    for (int i = 0; i < 3; ++i) {
      start[i] = colour ? std::trunc(colour[i]) : 0.0f;
      step[i] = colour_step ? colour_step[i] * spark_step_factor : 0.0f;
    }
  }
  tpark_miller& rng = plat().rng();
  for (int n = 0; n < count; ++n) {
    auto s = std::make_shared<tspark>();
    double angle = rng.rnd(0, 360);
    double speed = spark_top_speed * rng.rnd();
    s->alpha = 1.0f;
    s->image = image;
    s->x = s->old_x = x;
    s->y = s->old_y = y;
    s->radius = water == 0 ? spark_radius : drop_radius;
    s->water = water;
    for (int i = 0; i < 3; ++i) {
      s->colour[i] = start[i];
      s->colour_step[i] = step[i];
    }
    // At angle 90 and speed 2, a base velocity of (1, 0) gives about (1, 2).
    s->vx = cos_deg(angle) * speed + base_vx;
    s->vy = sin_deg(angle) * speed + base_vy;
    list.push_back(s);
  }
}

void colour_drift_init(float* colour, float* step) {
  tpark_miller& rng = plat().rng();
  for (int i = 0; i < 3; ++i) {
    // A draw of 0 becomes -1 and 1 becomes +1, so no channel starts at rest.
    step[i] = static_cast<float>(rng.rand(0, 1) * 2 - 1);
    colour[i] = static_cast<float>(rng.rand(0, 255));
  }
}

void colour_drift_step(float* colour, float* step) {
  tpark_miller& rng = plat().rng();
  for (int i = 0; i < 3; ++i) {
    if (rng.rnd(0, turn_draw_range) > turn_threshold) step[i] = -step[i];
    // The limits set the sign outright instead of flipping it, and come after the random turn so
    // that they overrule it. A channel starting at 255 with step +1 gets step -1 and moves to 254.
    if (colour[i] >= colour_high) step[i] = -std::fabs(step[i]);
    if (colour[i] <= colour_low) step[i] = std::fabs(step[i]);
    colour[i] += step[i];
  }
}
