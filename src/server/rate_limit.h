#pragma once
// How many runs one key, and one address, may send in a minute: counted in
// whole minutes of the clock, in the store, so every server sharing it counts
// the same windows and a key sending to two servers is limited as by one. A
// refused sender is told when the minute ends (Retry-After).
#include <cstdint>
#include <string>

#include "server/store.h"

class trate_limits {
 public:
  trate_limits(tstore& store, int per_key, int per_address)
      : store_(store), per_key_(per_key), per_address_(per_address) {}
  // Counts a run from key and address at now_ms; 0 when it may go ahead,
  // else the seconds until it may (nothing is counted then).
  int take(const std::string& key, const std::string& address, int64_t now_ms);

 private:
  tstore& store_;
  int per_key_, per_address_;
};
