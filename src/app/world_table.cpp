/*
 * Turns the board's JSON into a table of runs and keeps the raw answer on disk. A fresh answer and
 * a kept copy both pass through parse_world_table, so a damaged file is refused as a bad answer
 * is. Parsing leaves fetched_ms at 0: the caller sets it after a fetch, and kept_world_table
 * restores it from the file's first line.
 */
#include "app/world_table.h"

#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/file_replace.h"

namespace {
constexpr size_t world_lines_limit = 100;
constexpr size_t world_name_limit = 24;          // characters shown
constexpr size_t kept_table_limit = 256u << 10;  // bytes

std::string shown_name(const std::string& name) {
  std::string s;
  for (unsigned char c : name) {
    if (s.size() >= world_name_limit) break;
    s += (c >= 0x20 && c < 0x7f) ? static_cast<char>(c) : '?';
  }
  return s;
}
}  // namespace

std::optional<tworld_table> parse_world_table(const std::string& answer, const std::string& table) {
  // With exceptions off, broken JSON gives a discarded value, which is_object() turns away.
  const auto j = nlohmann::json::parse(answer, nullptr, false);
  if (!j.is_object() || !j.contains("runs") || !j["runs"].is_array()) return std::nullopt;
  if (!j.contains("table") || !j["table"].is_string() || j["table"].get<std::string>() != table) return std::nullopt;
  tworld_table t;
  t.table = table;
  if (j.contains("day") && j["day"].is_string()) t.day = shown_name(j["day"].get<std::string>());
  for (const auto& r : j["runs"]) {
    if (t.lines.size() >= world_lines_limit) break;
    // One malformed run refuses the whole table, but runs past the limit are never looked at.
    if (!r.is_object()) return std::nullopt;
    const auto place = r.find("place"), name = r.find("name"), height = r.find("height"), id = r.find("id");
    if (place == r.end() || name == r.end() || height == r.end() || id == r.end() || !place->is_number_integer() ||
        !name->is_string() || !height->is_number_integer() || !id->is_number_integer())
      return std::nullopt;
    tworld_line l;
    // Clamped while still 64 bits wide, so narrowing cannot wrap: a place of 5000000000 becomes
    // 1000000.
    l.place = static_cast<int>(std::clamp<int64_t>(place->get<int64_t>(), 0, 1000000));
    l.name = shown_name(name->get<std::string>());
    l.height = static_cast<int32_t>(std::clamp<int64_t>(height->get<int64_t>(), -1000000, 1000000));
    l.run_id = id->get<int64_t>();
    t.lines.push_back(std::move(l));
  }
  return t;
}

bool keep_world_table(const std::string& folder, const std::string& table, const std::string& answer,
                      int64_t fetched_ms) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  return replace_file((std::filesystem::path(folder) / (table + ".txt")).string(),
                      "FETCHED=" + std::to_string(fetched_ms) + "\n" + answer);
}

std::optional<tworld_table> kept_world_table(const std::string& folder, const std::string& table) {
  std::ifstream in(std::filesystem::path(folder) / (table + ".txt"), std::ios::binary);
  if (!in) return std::nullopt;
  // One byte over the limit, so a read of 262145 bytes tells an oversized file from one that just
  // fits.
  std::string text(kept_table_limit + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<size_t>(in.gcount()));
  long long fetched = 0;
  const size_t nl = text.find('\n');
  if (text.size() > kept_table_limit || nl == std::string::npos ||
      std::sscanf(text.c_str(), "FETCHED=%lld", &fetched) != 1)
    return std::nullopt;
  auto t = parse_world_table(text.substr(nl + 1), table);
  if (t) t->fetched_ms = fetched;
  return t;
}

// Checks the form, not the calendar: 2026-99-99 passes, 2026-1-05 fails on its length.
bool day_valid(const std::string& day) {
  if (day.size() != 10) return false;
  for (size_t i = 0; i < day.size(); ++i) {
    const bool dash = i == 4 || i == 7;
    if (dash ? day[i] != '-' : (day[i] < '0' || day[i] > '9')) return false;
  }
  return true;
}

std::string utc_minute_text(int64_t ms) {
  // Cut to whole seconds, then shown to the minute: 59999 ms gives 59 s and reads 00:00.
  const std::time_t s = static_cast<std::time_t>(ms / 1000);
  std::tm tm{};
  gmtime_r(&s, &tm);
  char buf[40];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M UTC", &tm);
  return buf;
}
