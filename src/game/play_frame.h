#pragma once
// One frame of play, the whole of it: input, one physics step, the scene
// drawn back to front, the end tests, the pace and the flip. tworld::play
// runs it until the game is finished; the autopilot also runs it on a copy
// of a world to see where a swing is going.
class tworld;

// With recording, the frame is appended to the open movie file.
void play_frame(tworld& w, bool recording);
