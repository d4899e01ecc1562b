#pragma once
class tworld;

// Makes the world's monkey and fills it from media/man.txt, scaled into the
// world as every game and the tutorial use it: lengths halved, radii and
// thicknesses at 0.3, the whole body 1000 units up. Leaves an empty monkey
// (after load_body's message) when the file cannot be opened.
void load_world_monkey(tworld& w);
