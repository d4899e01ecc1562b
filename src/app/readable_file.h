#pragma once
// readable.txt, beside prefs.txt: READABLE TEXT and the options beside it
// (world/readable.h), a line each, "READABLE TEXT=1" (or =0), "LINE
// MARKER=", "SEE-THROUGH WATER=", "SHOW HEIGHT=". It is kept apart from
// assist.txt because none of them is an assist: they change only how the
// screens are drawn. A file of an older version, with the first line only,
// reads as it did, the others off; a missing file, a missing line or
// anything but 1 leaves an option off; only the first lines are read.
#include <string>

#include "world/readable.h"

inline constexpr const char readable_file_path[] = "readable.txt";

treadable read_readable(const std::string& path);
// Replaces the file whole or not at all; false when it could not be written.
bool write_readable(const std::string& path, const treadable& options);
