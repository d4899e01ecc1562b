#pragma once
// A set of balls, links and tensions stepped, relaxed and drawn together.
// The scheme is position-based: integrate, relax the constraints by moving
// positions, then take the velocity from the distance moved.
#include "physics/ball.h"
#include "physics/link.h"
#include "physics/tension.h"
#include "physics/view.h"
#include "platform/list.h"

class tbody {
 public:
  virtual ~tbody() = default;

  double centre_x = 0.0;  // mean position of the balls, from update_centre
  double centre_y = 0.0;
  double mean_vx = 0.0;  // mean velocity, from update_mean_velocity
  double mean_vy = 0.0;
  tlist<tball> balls;  // in creation order; swing and drawing use indices
  tlist<tlink> links;
  tlist<ttension> tensions;

  virtual void update_centre();
  virtual void update_mean_velocity();
  virtual void prepare_masses();
  virtual void update_velocities(double dt);
  virtual void save_positions();
  virtual void integrate(double dt, double gravity);
  virtual void hold_pinned();
  virtual void draw(const tview& view);
  virtual void clear_pushes();
  virtual void apply_pushes();
  virtual void solve_links();
  virtual void solve_tensions(double dt);
};
