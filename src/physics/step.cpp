#include "physics/step.h"

void relax_bodies(tlist<tbody>& bodies, double dt, int sweeps) {
  for (int sweep = 0; sweep < sweeps; ++sweep) {
    for (auto& b : bodies) b->clear_pushes();
    for (auto& b : bodies) b->solve_links();
    for (auto& b : bodies) b->apply_pushes();
    for (auto& b : bodies) b->clear_pushes();
    for (auto& b : bodies) b->solve_tensions(dt);
    for (auto& b : bodies) b->apply_pushes();
  }
}

void physics_step(tlist<tbody>& bodies, double dt, double gravity, int sweeps) {
  for (auto& b : bodies) {
    b->prepare_masses();
    b->save_positions();
  }
  for (auto& b : bodies) {
    b->integrate(dt, gravity);
    b->hold_pinned();
  }
  relax_bodies(bodies, dt, sweeps);
  for (auto& b : bodies) b->update_velocities(dt);
}
