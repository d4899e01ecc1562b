// The paused picture: the last play frame, kept as it was drawn
// (platform/frame_drawing.h), is drawn again whenever the window loses its
// pixels or changes size; after a resize it fills the new canvas as any
// frame does.
#include "platform/sdl/sdl_platform.h"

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
  frame_unnoted_ = true;  // the frame's notes do not hold the kept frame's runs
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
