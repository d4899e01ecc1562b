// The paused picture in the page: the last play frame, kept as it was drawn
// (platform/frame_drawing.h), drawn again under the line of a game that
// waits, as on the desktop.
#include "platform/web/web_platform.h"

void tweb_platform::keep_frame() {
  if (!display_open_) return;
  flush_quads();
  // The storage of the frame kept before is reused by the next frame.
  std::swap(kept_frame_, frame_drawing_);
  frame_drawing_.run_count = 0;
  kept_valid_ = true;
}

bool tweb_platform::draw_kept_frame() {
  if (!display_open_ || !context_ || !kept_valid_) return false;
  flush_quads();
  clear_canvas(kept_frame_.clear_r, kept_frame_.clear_g, kept_frame_.clear_b);
  for (size_t i = 0; i < kept_frame_.run_count; ++i)
    draw_run(kept_frame_.runs[i].settings, kept_frame_.runs[i].vertices);
  play_shown_ = true;
  return true;
}
