/*
 * Works out when a run may arrive for its try and makes and checks the try's token, without
 * touching the store or the clock.
 */
#include "server/daily_try.h"

#include <sodium.h>

#include "game/play_frame.h"

ttry_window daily_try_window(int64_t started_ms, uint32_t frames, uint64_t paused_ms) {
  const auto length_ms = static_cast<int64_t>(frames * play_frame_ms);
  ttry_window w;
  // A run of 60000 ms may arrive from 58400 ms after the start (1000 and 600 off) until 240000
  // without pauses.
  w.earliest_ms =
      started_ms + length_ms - daily_try_early_allowance_ms - length_ms * daily_try_early_allowance_per_cent / 100;
  w.latest_ms = started_ms + length_ms + static_cast<int64_t>(paused_ms) + daily_try_grace_ms;
  return w;
}

std::string new_daily_try_token() {
  unsigned char bytes[daily_try_token_bytes];
  randombytes_buf(bytes, sizeof bytes);
  char hex[2 * daily_try_token_bytes + 1];
  sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
  return hex;
}

bool daily_try_token_shaped(std::string_view text) {
  if (text.size() != 2 * daily_try_token_bytes) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}
