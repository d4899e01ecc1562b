// The paused picture: the last play frame is kept as it was drawn (its clear
// colour and its runs of quads), so that a game that waits (the pause, the
// end of a replay) can draw it again whenever the window loses its pixels or
// changes size, with a line of its own on top. Keeping the drawing costs a
// copy of a few hundred vertices a frame; keeping the pixels cost a copy of
// the whole canvas, which a software renderer paid in every play frame.
#include "platform/sdl/sdl_platform.h"

void tsdl_platform::note_clear(uint8_t r, uint8_t g, uint8_t b) {
  frame_drawing_.clear_r = r;
  frame_drawing_.clear_g = g;
  frame_drawing_.clear_b = b;
  frame_drawing_.run_count = 0;
}

void tsdl_platform::note_run(const tquad_settings& settings, const std::vector<tquad_vertex>& vertices) {
  tframe_drawing& f = frame_drawing_;
  if (f.run_count == f.runs.size()) f.runs.emplace_back();
  tframe_drawing::trun& run = f.runs[f.run_count++];
  run.settings = settings;
  run.vertices.assign(vertices.begin(), vertices.end());
}

void tsdl_platform::keep_frame() {
  if (!window_) return;
  flush_quads();
  // The storage of the frame kept before is reused by the next frame.
  std::swap(kept_frame_, frame_drawing_);
  frame_drawing_.run_count = 0;
  kept_valid_ = true;
}

bool tsdl_platform::draw_kept_frame() {
  if (!display_open_ || !kept_valid_) return false;
  flush_quads();
  clear_canvas(kept_frame_.clear_r, kept_frame_.clear_g, kept_frame_.clear_b);
  for (size_t i = 0; i < kept_frame_.run_count; ++i) {
    const tframe_drawing::trun& run = kept_frame_.runs[i];
    bind_texture(run.settings.texture);
    set_blending(run.settings.blend);
    draw_quads(run.vertices);
  }
  over_kept_frame_ = true;
  return true;
}

bool tsdl_platform::take_redraw_needed() {
  pump_events_now();
  const bool needed = redraw_needed_ || screenshot_asked_;
  redraw_needed_ = false;
  return needed;
}
