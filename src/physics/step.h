#pragma once
// One physics step over a list of bodies, as the game runs it: each stage
// goes over every body before the next stage starts. The play frame and the
// settle step run physics_step; between integration and relaxation they put
// the grab balls back on their anchors.
#include <functional>

#include "physics/body.h"
#include "platform/list.h"

// Relaxation sweeps per step.
inline constexpr int relaxation_sweeps = 20;

// prepare_masses, then save_positions, for every body.
void begin_step(tlist<tbody>& bodies);

// integrate, then hold_pinned, for every body.
void integrate_bodies(tlist<tbody>& bodies, double dt, double gravity);

// Sweeps of clear, solve links, apply, clear, solve tensions, apply; each
// stage over every body before the next, so all links read the same positions.
void relax_bodies(tlist<tbody>& bodies, double dt, int sweeps = relaxation_sweeps);

// update_velocities for every body.
void update_body_velocities(tlist<tbody>& bodies, double dt);

// The whole step: begin_step, integrate_bodies, then after_integration (when
// given), relax_bodies and update_body_velocities.
void physics_step(tlist<tbody>& bodies, double dt, double gravity, const std::function<void()>& after_integration = {});
