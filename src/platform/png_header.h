#pragma once
// The size of a PNG picture from its header (the IHDR chunk that every PNG
// starts with), without decoding it.
#include <string>

// False when the file cannot be read, is not a PNG, or gives a size of 0 or
// beyond 2^30 pixels a side.
bool read_png_size(const std::string& path, int& width, int& height);
