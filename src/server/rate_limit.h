#pragma once
// How many runs one key, and one address, may send in a minute: counted in
// whole minutes of the clock, so a refused sender is told when the minute
// ends (Retry-After).
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

class trate_limits {
 public:
  trate_limits(int per_key, int per_address) : per_key_(per_key), per_address_(per_address) {}
  // Counts a run from key and address at now_ms; 0 when it may go ahead,
  // else the seconds until it may (nothing is counted then).
  int take(const std::string& key, const std::string& address, int64_t now_ms);

 private:
  struct tcount {
    int64_t minute = -1;
    int runs = 0;
  };
  int per_key_, per_address_;
  std::mutex mutex_;
  std::map<std::string, tcount> keys_, addresses_;
  int64_t swept_minute_ = -1;
};
