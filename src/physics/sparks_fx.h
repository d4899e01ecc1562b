#pragma once
// Bursts of sparks and water drops, and the drifting colours of the sparks,
// labels and game-over text.
#include "physics/ball.h"
#include "platform/list.h"
#include "platform/platform.h"

// Appends count sparks at (x, y) flying out at random angles and speeds below
// 3 on top of the base velocity. Coloured sparks start at colour (truncated)
// and drift by 5 x colour_step; water drops (water nonzero) are blue, smaller
// and ignore the colour arrays, which may then be null.
void spark_burst(double x, double y, double base_vx, double base_vy, int count, const image_ref& image,
                 tlist<tspark>& list, int water, const float* colour, const float* colour_step);

// Random channels 0 to 255 and random steps of +1 or -1 (3-element arrays).
void colour_drift_init(float* colour, float* step);
// One step of the drift: a rare random turn, a turn at the limits 3 and 253,
// then the channel moves by its step.
void colour_drift_step(float* colour, float* step);
