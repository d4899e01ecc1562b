#pragma once
// What a screenshot is called, on the desktop and in the page alike:
// zimbozar-20261213-193015.png, the local date and time, so the pictures
// sort by when they were taken; the second of the same second is
// zimbozar-20261213-193015-2.png, and so on.
#include <ctime>
#include <string>

inline std::string screenshot_name(std::time_t when, int nth = 1) {
  std::tm local{};
  localtime_r(&when, &local);
  char stamp[32] = {};
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  return std::string("zimbozar-") + stamp + (nth > 1 ? "-" + std::to_string(nth) : "") + ".png";
}
