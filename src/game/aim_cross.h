#pragma once
// The aiming cross of a game controller. While a controller aims (its right
// stick moved or one of its buttons was pressed since the mouse last moved
// or clicked), a cross stands a fixed distance from the monkey's centre in
// the direction the right stick last pointed, and the cross is the frame's
// pointer: a shot goes towards it as a click goes towards the mouse
// pointer, and the movie records it as the pointer.
class tworld;

// From the monkey's centre to the cross, world units.
inline constexpr double aim_cross_distance = 160;

// Turns the cross with the right stick and makes it the frame's pointer;
// nothing while the mouse aims. Needs the camera of this frame.
void place_aim_cross(tworld& w);
// Drawn over the scene while the cross shows.
void draw_aim_cross(tworld& w);
