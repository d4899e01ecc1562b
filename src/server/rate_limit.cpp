#include "server/rate_limit.h"

#include <algorithm>

namespace {
constexpr int64_t ms_per_minute = 60000;
}  // namespace

int trate_limits::take(const std::string& key, const std::string& address, int64_t now_ms) {
  const int64_t minute = now_ms / ms_per_minute;
  // Keys are base64 and addresses have no space: the two never meet.
  if (store_.count_run("key " + key, "address " + address, minute, per_key_, per_address_)) return 0;
  const int64_t left_ms = (minute + 1) * ms_per_minute - now_ms;
  return static_cast<int>(std::max<int64_t>(1, (left_ms + 999) / 1000));
}
