#pragma once
// Keeping a game as a replay while it is played (tworld::replay_recording):
// play calls these at the start of the game, once a frame, and at its end.
class tworld;

// Notes the generator's state, the difficulty, the ASSIST options and the
// screen size before anything of the game is made.
void begin_replay_recording(tworld& w);
// Appends the frame's input as the frame used it; button_before_pause is the
// button the frame saw before its pause point.
void record_replay_frame(tworld& w, bool button_before_pause);
// Notes the frames, the height, the player's name and the state hash.
void end_replay_recording(tworld& w);
