#pragma once
// assist.txt, beside prefs.txt: the ASSIST options between runs. One
// setting a line, "NAME=VALUE":
//   GAME SPEED=100      (100, 75, 50 or 40)
//   AIM GUIDE=0         (0 off, 1 on)
//   HOOK MAGNET=0
// A missing file, a missing or unknown line, or a value out of range leaves
// that option off (the normal speed); only the first lines of a file are
// read, however long it is.
#include <string>

#include "world/assists.h"

inline constexpr const char assist_file_path[] = "assist.txt";

// Lines read at most.
constexpr int assist_file_lines = 16;

tassists read_assists(const std::string& path);
// Replaces the file whole or not at all; false when it could not be written
// (the options then hold for this run only).
bool write_assists(const std::string& path, const tassists& assists);
