/*
 * Schedules paced frames and decides when the vertical blank may pace them.
 */
#include "platform/frame_pacer.h"

namespace {

// Refresh rates that count as 60 Hz.
constexpr int least_sixty_hz = 59;
constexpr int most_sixty_hz = 61;

}  // namespace

double tframe_pacer::due_us(double now_us) {
  // The first call is due at once; a call exactly one frame late still keeps the schedule.
  if (next_deadline_us_ < 0 || now_us > next_deadline_us_ + paced_frame_us) next_deadline_us_ = now_us;
  const double due = next_deadline_us_;
  next_deadline_us_ += paced_frame_us;
  return due;
}

bool vsync_paces(bool sync, bool vsync_available, int refresh_hz) {
  return sync && vsync_available && refresh_hz >= least_sixty_hz && refresh_hz <= most_sixty_hz;
}
