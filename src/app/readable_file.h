#pragma once
// readable.txt, beside prefs.txt: whether READABLE TEXT is on, one line
// "READABLE TEXT=1" (or =0). It is kept apart from assist.txt because it is
// no assist: it changes only how the menus' text is coloured. A missing
// file, or anything but 1, leaves it off; only the first lines are read.
#include <string>

inline constexpr const char readable_file_path[] = "readable.txt";

bool read_readable_text(const std::string& path);
// Replaces the file whole or not at all; false when it could not be written.
bool write_readable_text(const std::string& path, bool on);
