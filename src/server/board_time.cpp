/*
 * Converts between milliseconds since 1970, day numbers and the text made from them, all in UTC
 * and without any state. A day number counts days from 1970-01-01, which is 0; day_text and
 * parse_day turn it into text and back. Splitting an instant into day and time of day goes through
 * floor_div, so instants before 1970 also fall in the right day.
 */
#include "server/board_time.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "game/play_frame.h"

namespace {
// Division that rounds down, where C++ rounds towards zero: -1 over a day's length is 0 in C++ and
// -1 here. The correction applies only when there is a remainder and the signs differ. b must not
// be 0.
int64_t floor_div(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
}  // namespace

std::string day_text(int64_t day_number) {
  const std::chrono::year_month_day ymd{std::chrono::sys_days{std::chrono::days{day_number}}};
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                static_cast<unsigned>(ymd.day()));
  return text;
}

std::string day_of(int64_t ms) { return day_text(floor_div(ms, ms_per_day)); }

int64_t day_opens(int64_t day_number) { return day_number * ms_per_day; }

// Accepts exactly YYYY-MM-DD, with digits in every other place: "2024-2-1" fails on its length.
std::optional<int64_t> parse_day(std::string_view t) {
  if (t.size() != 10 || t[4] != '-' || t[7] != '-') return std::nullopt;
  int v[3] = {0, 0, 0};
  const size_t starts[3] = {0, 5, 8}, lengths[3] = {4, 2, 2};
  for (int k = 0; k < 3; ++k)
    for (size_t i = starts[k]; i < starts[k] + lengths[k]; ++i) {
      if (t[i] < '0' || t[i] > '9') return std::nullopt;
      v[k] = v[k] * 10 + (t[i] - '0');
    }
  const std::chrono::year_month_day ymd{std::chrono::year{v[0]}, std::chrono::month{static_cast<unsigned>(v[1])},
                                        std::chrono::day{static_cast<unsigned>(v[2])}};
  // ok() refuses days the calendar lacks, such as 2023-02-29. With years before 1970 refused too,
  // a result is never negative.
  if (!ymd.ok() || v[0] < 1970) return std::nullopt;
  return std::chrono::sys_days{ymd}.time_since_epoch().count();
}

std::string instant_text(int64_t ms) {
  const int64_t day = floor_div(ms, ms_per_day);
  // Rounding the day down keeps this from going negative: for ms = -1 the day is -1 and the text
  // ends in 23:59:59.999Z.
  const int64_t in_day = ms - day * ms_per_day;
  char text[40];
  std::snprintf(text, sizeof text, "%sT%02lld:%02lld:%02lld.%03lldZ", day_text(day).c_str(),
                static_cast<long long>(in_day / 3600000), static_cast<long long>(in_day / 60000 % 60),
                static_cast<long long>(in_day / 1000 % 60), static_cast<long long>(in_day % 1000));
  return text;
}

namespace {
constexpr int64_t ms_per_minute = 60000;
constexpr int64_t ms_per_hour = 3600000;
constexpr const char* month_names[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                       "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

std::string clock_text(int64_t ms) {
  const int64_t in_day = ms - floor_div(ms, ms_per_day) * ms_per_day;
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02lld UTC", static_cast<long long>(in_day / ms_per_hour),
                static_cast<long long>(in_day / ms_per_minute % 60));
  return text;
}
}  // namespace

// The tests run from the nearest time to the farthest, each relying on the ones before. An instant
// later than now gives a negative ago and reads JUST NOW. "YESTERDAY" goes by the calendar day: at
// 10:00, a run 25 hours old was at 09:00 yesterday, but one 47 hours old was at 11:00 the day
// before that and gets its date.
std::string instant_for_visitors(int64_t ms, int64_t now) {
  const int64_t ago = now - ms;
  if (ago < ms_per_minute) return "JUST NOW";
  if (ago < ms_per_hour) return std::to_string(ago / ms_per_minute) + " MIN AGO";
  if (ago < ms_per_day) return std::to_string(ago / ms_per_hour) + " H AGO";
  const int64_t day = floor_div(ms, ms_per_day);
  if (day == floor_div(now, ms_per_day) - 1) return "YESTERDAY " + clock_text(ms);
  const std::chrono::year_month_day ymd{std::chrono::sys_days{std::chrono::days{day}}};
  // Months count from 1, the array from 0.
  return std::to_string(static_cast<unsigned>(ymd.day())) + " " + month_names[static_cast<unsigned>(ymd.month()) - 1] +
         " " + std::to_string(static_cast<int>(ymd.year())) + " " + clock_text(ms);
}

// Rounds to whole milliseconds, then drops the part of a second: 59999 ms reads 0:59. Negative
// frames read 0:00, and minutes run on past the hour, so 3600 seconds read 60:00.
std::string play_time_text(int64_t frames) {
  // Play frames come at most every play_frame_ms: a run's frames are its least time.
  const int64_t seconds = frames < 0 ? 0 : std::llround(static_cast<double>(frames) * play_frame_ms) / 1000;
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                static_cast<long long>(seconds % 60));
  return text;
}
