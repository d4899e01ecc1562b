/*
 * Advances all bodies together through one step: motion first, then repeated relaxation of links
 * and tensions, and velocities last, once the positions have settled.
 */
#include "physics/step.h"

void begin_step(tlist<tbody>& bodies) {
  for (auto& b : bodies) {
    b->prepare_masses();
    b->save_positions();
  }
}

void integrate_bodies(tlist<tbody>& bodies, double dt, double gravity) {
  for (auto& b : bodies) {
    b->integrate(dt, gravity);
    b->hold_pinned();
  }
}

void relax_bodies(tlist<tbody>& bodies, double dt, int sweeps) {
  for (int sweep = 0; sweep < sweeps; ++sweep) {
    for (auto& b : bodies) b->clear_pushes();
    for (auto& b : bodies) b->solve_links();
    for (auto& b : bodies) b->apply_pushes();
    // Tensions add to whatever pushes are there, so the link pushes, already applied, are cleared
    // before the tensions are solved.
    for (auto& b : bodies) b->clear_pushes();
    for (auto& b : bodies) b->solve_tensions(dt);
    for (auto& b : bodies) b->apply_pushes();
  }
}

void update_body_velocities(tlist<tbody>& bodies, double dt) {
  for (auto& b : bodies) b->update_velocities(dt);
}

void physics_step(tlist<tbody>& bodies, double dt, double gravity, const std::function<void()>& after_integration) {
  begin_step(bodies);
  integrate_bodies(bodies, dt, gravity);
  // Calling an empty std::function throws, so the optional hook is tested first.
  if (after_integration) after_integration();
  relax_bodies(bodies, dt);
  update_body_velocities(bodies, dt);
}
