#pragma once
// The contrast of text against what is behind it, as the web's accessibility
// guidelines measure it (relative luminance of sRGB colours), and the colour
// READABLE TEXT draws instead of one that stands out too little.

struct trgb {
  int r = 0, g = 0, b = 0;  // 0..255
  bool operator==(const trgb&) const = default;
};

// Normal text must stand out at least this much (the guidelines' AA level).
constexpr double readable_contrast = 4.5;

// 0 for black .. 1 for white.
double relative_luminance(const trgb& c);
// 1 (none) .. 21 (black on white), the same either way round.
double contrast_ratio(const trgb& a, const trgb& b);

// The colour itself when it stands out readable_contrast against the
// background; else the least mix of it toward white (toward black on a
// background too light for white) that does, so the colour keeps its hue
// as far as it can.
trgb readable_colour(const trgb& colour, const trgb& background);
