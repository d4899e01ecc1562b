#pragma once
// How both backends keep time when presenting: menus, the splash and the
// game-over screen present on a 60-per-second schedule of the clock, and a
// play frame waits for the vertical blank only where one blank is one frame.

// The least time between two paced frames, microseconds.
constexpr double paced_frame_us = 1e6 / 60.0;

class tframe_pacer {
 public:
  // When the next paced frame is due, for a present asked for at now_us; a
  // caller that is early waits until then. The deadlines run a frame apart;
  // more than a frame behind, the schedule starts again from now instead of
  // rushing to catch up.
  double due_us(double now_us);

 private:
  double next_deadline_us_ = -1;  // -1 before the first present
};

// Whether a flip that asks to sync waits for the vertical blank: only on a
// display of 59 to 61 Hz (reported rates round either way) whose driver can
// wait. Elsewhere the game's own limiter paces the frames.
bool vsync_paces(bool sync, bool vsync_available, int refresh_hz);
