#pragma once
// One frame of play, the whole of it: input, one physics step, the scene
// drawn back to front, the end tests, the pace and the flip. tworld::play
// runs it until the game is finished; the autopilot also runs it on a copy
// of a world to see where a swing is going.
#include "platform/numbers.h"

class tworld;

// Least time between two play frames, ms: 1000 / 63, as a single-precision
// value. No game is played faster (the board holds runs to it).
inline constexpr double play_frame_ms = f32(1000.0 / 63.0);

// With recording, the frame is appended to the open movie file.
void play_frame(tworld& w, bool recording);

// Set-up of a game, in the game's order: music, the monkey, the rope, the
// level and the settle steps. False when the monkey cannot be played, after
// the message; the game then ends at once. With recording, the frames go to
// the tutorial movie.
bool set_up_play(tworld& w, bool recording);
