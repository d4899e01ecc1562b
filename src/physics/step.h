#pragma once
// One physics step over a list of bodies, in the game's stage order. The
// world runs the same stages itself (with its pinned grab balls between
// integration and relaxation); this is for tools, tests and benchmarks.
#include "physics/body.h"
#include "platform/list.h"

// Relaxation sweeps per step.
inline constexpr int relaxation_sweeps = 20;

// Sweeps of clear, solve links, apply, clear, solve tensions, apply; each
// stage over every body before the next, so all links read the same positions.
void relax_bodies(tlist<tbody>& bodies, double dt, int sweeps);

// prepare_masses and save_positions, integrate and hold_pinned, relaxation,
// update_velocities.
void physics_step(tlist<tbody>& bodies, double dt, double gravity, int sweeps = relaxation_sweeps);
