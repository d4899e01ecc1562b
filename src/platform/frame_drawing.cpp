/*
 * Refills a stored frame in place and compares two such frames. A clear sets the run count back to
 * zero, runs are added after it, and comparing looks at counted runs alone, because later slots
 * may hold an earlier frame's data.
 */
#include "platform/frame_drawing.h"

#include <cstring>

// Runs are compared byte for byte.
static_assert(sizeof(tquad_vertex) == 4 * sizeof(float) + 4, "a vertex has no padding");

void tframe_drawing::note_clear(uint8_t r, uint8_t g, uint8_t b) {
  clear_r = r;
  clear_g = g;
  clear_b = b;
  run_count = 0;
}

void tframe_drawing::note_run(const tquad_settings& settings, const std::vector<tquad_vertex>& vertices) {
  // A slot left from an earlier frame is used again, and assign keeps its vertex capacity, so
  // frames of similar size settle without new allocations.
  if (run_count == runs.size()) runs.emplace_back();
  trun& run = runs[run_count++];
  run.settings = settings;
  run.vertices.assign(vertices.begin(), vertices.end());
}

bool tframe_drawing::run_repeats(size_t i, const tframe_drawing& other) const {
  // An index past either count is no repeat, even where an old slot still holds matching vertices.
  if (i >= run_count || i >= other.run_count) return false;
  const trun& a = runs[i];
  const trun& b = other.runs[i];
  return a.settings == b.settings && a.vertices.size() == b.vertices.size() &&
         (a.vertices.empty() ||
          std::memcmp(a.vertices.data(), b.vertices.data(), a.vertices.size() * sizeof(tquad_vertex)) == 0);
}

bool tframe_drawing::repeats(const tframe_drawing& other) const {
  if (clear_r != other.clear_r || clear_g != other.clear_g || clear_b != other.clear_b) return false;
  if (run_count != other.run_count) return false;
  for (size_t i = 0; i < run_count; ++i)
    if (!run_repeats(i, other)) return false;
  return true;
}
