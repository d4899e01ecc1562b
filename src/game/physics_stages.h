#pragma once
// The stages of one physics step over the world's active bodies, shared by
// the play frame and the silent settle step, which run them in the same order
// (the settle step without gravity, swing, collisions or drawing).
#include "game/world.h"

// Rope and grip first while the rope is attached, then the monkey.
void choose_active_bodies(tworld& world);
// A shot or a release needs a fresh press: remember that the button was up.
void note_button_release(tworld& world);
// prepare_masses, then save_positions, for every active body.
void begin_step(tworld& world);
// integrate, then hold_pinned, for every active body.
void integrate_bodies(tworld& world, double gravity);
// The visible grab balls go back on their anchors: collisions may have
// nudged them, and they never move.
void hold_grab_balls(tworld& world);
// update_velocities for every active body.
void update_body_velocities(tworld& world);
