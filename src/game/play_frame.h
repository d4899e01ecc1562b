#pragma once
// One frame of play, the whole of it: input, one physics step, the scene
// drawn back to front, the end tests, the pace and the flip. tworld::play
// runs it until the game is finished; the autopilot also runs it on a copy
// of a world to see where a swing is going.
class tworld;

// With recording, the frame is appended to the open movie file.
void play_frame(tworld& w, bool recording);

// Set-up of a game, in the game's order: music, the monkey, the rope, the
// level and the settle steps. False when the monkey cannot be played, after
// the message; the game then ends at once. With recording, the frames go to
// the tutorial movie.
bool set_up_play(tworld& w, bool recording);
