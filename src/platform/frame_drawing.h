#pragma once
// A frame as it was drawn: its clear colour and its runs of quads (each run
// one texture and one blending). A backend keeps the last play frame this
// way, so a game that waits (the pause, the page or window that lost the
// focus, the end of a replay) can draw it again with a line of its own on
// top. Keeping the drawing costs a copy of a few hundred vertices a frame;
// keeping the pixels would cost a copy of the whole canvas, which a software
// renderer pays in every play frame.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/quad_batch.h"

struct tframe_drawing {
  struct trun {
    tquad_settings settings;
    std::vector<tquad_vertex> vertices;
  };
  uint8_t clear_r = 0, clear_g = 0, clear_b = 0;
  std::vector<trun> runs;  // runs[0 .. run_count): storage kept from frame to frame
  size_t run_count = 0;

  // A clear starts the frame's drawing afresh.
  void note_clear(uint8_t r, uint8_t g, uint8_t b);
  void note_run(const tquad_settings& settings, const std::vector<tquad_vertex>& vertices);
  // Whether run i of this drawing is run i of the other: the same texture,
  // blending and vertices, bit for bit.
  bool run_repeats(size_t i, const tframe_drawing& other) const;
  // Whether the two are the same drawing: the same clear and the same runs.
  bool repeats(const tframe_drawing& other) const;
};
