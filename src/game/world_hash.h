#pragma once
// The state of a game folded into one number: the positions of every ball
// of the monkey and the rope, the hook, the water, the banana energy and the
// best height. Two runs of the same game agree on it bit for bit; a replay
// keeps the number its game ended with and checks it when played back.
#include <cstdint>

class tworld;

uint64_t hash_world(const tworld& w);
