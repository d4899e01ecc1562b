#pragma once
// controls.txt, beside prefs.txt: the player's own keys between runs. One
// action a line, "NAME=PLACE", the place being the key's number on the
// keyboard (key_bindings.h: 4 is the key that is A on a QWERTY keyboard):
//   SWING LEFT=4
//   SWING RIGHT=7
//   SHORTEN ROPE=26
//   LENGTHEN ROPE=22
//   PAUSE=19
// The lines are taken in order as if the player bound each key in turn on
// the CONTROLS screen: a key named twice ends with the action named last,
// and the action that had it takes that action's old key, so every action
// keeps a key of its own. A missing file, an unknown name, a place that is
// not a plain number or a key kept for the menus changes nothing; only the
// first lines of a file are read, however long it is.
#include <string>

#include "platform/key_bindings.h"

inline constexpr const char controls_file_path[] = "controls.txt";

// Lines read at most.
constexpr int controls_file_lines = 16;

// The action's name on the CONTROLS screen and in the file ("SWING LEFT").
const char* action_name(taction action);

tkey_bindings read_controls(const std::string& path);
// Replaces the file whole or not at all; false when it could not be written
// (the keys then hold for this run only).
bool write_controls(const std::string& path, const tkey_bindings& bindings);
