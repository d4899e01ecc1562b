#pragma once
// Days and instants as the board speaks of them: UTC days ("YYYY-MM-DD") and
// instants in milliseconds since 1970, written "YYYY-MM-DDTHH:MM:SS.mmmZ".
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

constexpr int64_t ms_per_day = 86400000;

// The UTC day an instant falls on, and the instant a day opens (its midnight).
std::string day_of(int64_t ms);
int64_t day_opens(int64_t day_number);
// Days since 1970-01-01 for a valid "YYYY-MM-DD" (a real date), else nothing.
std::optional<int64_t> parse_day(std::string_view text);
std::string day_text(int64_t day_number);
std::string instant_text(int64_t ms);
// An instant as a visitor reads it at now: "JUST NOW", "5 MIN AGO", "3 H AGO"
// within a day, "YESTERDAY 19:25 UTC", else "3 JAN 2027 19:25 UTC" (an
// instant after now, a clock a little ahead, is "JUST NOW").
std::string instant_for_visitors(int64_t ms, int64_t now);
// A length of play in frames, at the play frames' pace, as "M:SS".
std::string play_time_text(int64_t frames);
