#pragma once
// What READABLE TEXT's options draw in a play frame (world/readable.h).
// Drawing only: nothing here changes the game.

class tworld;

// SEE-THROUGH WATER: the rope and the monkey drawn again, see-through, over
// the water, in a frame where part of the monkey is under its surface.
void draw_monkey_through_water(tworld& w);

// SHOW HEIGHT: the height reached so far and the best of the game's table,
// in the top right corner under the ghost's readout.
void draw_height_note(const tworld& w);
