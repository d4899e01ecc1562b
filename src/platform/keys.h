#pragma once
// The keys the game reads. Enter is either Return key; W, A, S and D are the
// letters' meanings, whatever the keyboard's layout.
enum class tkey { up, down, left, right, enter, space, escape, a, d, w, s, p, t, count };
