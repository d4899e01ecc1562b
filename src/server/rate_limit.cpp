/*
 * Counts runs per key and per address within one clock minute, under one lock, and refuses when
 * either count has reached its limit. Both counts grow together or not at all.
 */
#include "server/rate_limit.h"

#include <algorithm>

namespace {
constexpr int64_t ms_per_minute = 60000;
}  // namespace

int trate_limits::take(const std::string& key, const std::string& address, int64_t now_ms) {
  const int64_t minute = now_ms / ms_per_minute;
  std::lock_guard lock(mutex_);
  // Counts of past minutes are forgotten, so the maps stay as small as one
  // minute's senders.
  if (minute != swept_minute_) {
    std::erase_if(keys_, [minute](const auto& kv) { return kv.second.minute != minute; });
    std::erase_if(addresses_, [minute](const auto& kv) { return kv.second.minute != minute; });
    swept_minute_ = minute;
  }
  tcount& k = keys_[key];
  tcount& a = addresses_[address];
  for (tcount* c : {&k, &a})
    if (c->minute != minute) *c = tcount{minute, 0};
  if (k.runs >= per_key_ || a.runs >= per_address_) {
    // Rounded up to whole seconds so that nobody is called back early: 1500 ms left gives 2.
    const int64_t left_ms = (minute + 1) * ms_per_minute - now_ms;
    return static_cast<int>(std::max<int64_t>(1, (left_ms + 999) / 1000));
  }
  ++k.runs;
  ++a.runs;
  return 0;
}
