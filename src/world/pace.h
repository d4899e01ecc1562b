#pragma once
// The pace of a game: the water rises and the banana energy drains a little
// faster every four minutes.

// The pace of the rising water and the draining energy at a frame: 1.13,
// and 1.13 more for every whole 60 x 4 x 60 frames played.
double pace_of_frame(int frame);

// The water surface after one frame: pulled up to no more than 1000 units
// below the monkey's centre (monkey_y), then raised at the difficulty's rate.
double risen_water(double water_y, double monkey_y, int difficulty, int frame);

// The banana energy after one frame's drain at the difficulty's rate; never
// below zero.
float drained_energy(float energy, int difficulty, int frame);
