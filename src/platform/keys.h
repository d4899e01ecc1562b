#pragma once
// The keys the game reads. Enter is either Return key. A, D, W, S and P are
// the swing, rope and pause keys: whichever keyboard keys the player bound to
// them (key_bindings.h), by default the keys in the places of QWERTY's A, D,
// W, S and P.
enum class tkey { up, down, left, right, enter, space, escape, a, d, w, s, p, t, count };
