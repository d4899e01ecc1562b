/*
 * Records a frame's runs into slots kept between frames: a clear resets only the count, and later
 * runs overwrite the old vertices.
 */
#include "platform/frame_drawing.h"

void tframe_drawing::note_clear(uint8_t r, uint8_t g, uint8_t b) {
  clear_r = r;
  clear_g = g;
  clear_b = b;
  run_count = 0;
}

void tframe_drawing::note_run(const tquad_settings& settings, const std::vector<tquad_vertex>& vertices) {
  if (run_count == runs.size()) runs.emplace_back();
  trun& run = runs[run_count++];
  run.settings = settings;
  run.vertices.assign(vertices.begin(), vertices.end());
}
