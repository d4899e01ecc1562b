#pragma once
// The world's side of one physics step, shared by the play frame and the
// silent settle step, which run them in the same order (the settle step
// without gravity, swing, collisions or drawing). The step itself is the
// physics' own (physics/step.h).
#include "game/world.h"

// Rope and grip first while the rope is attached, then the monkey.
void choose_active_bodies(tworld& world);
// A shot or a release needs a fresh press: remember that the button was up.
void note_button_release(tworld& world);
// The visible grab balls go back on their anchors: collisions may have
// nudged them, and they never move.
void hold_grab_balls(tworld& world);
// One physics step of the active bodies, holding the grab balls after
// integration.
void step_active_bodies(tworld& world, double gravity);
