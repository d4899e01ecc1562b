#pragma once
// A world table as the board gave it (GET /v1/boards/{table}), and the copy
// kept in the player's folder (world/{table}.txt: the time it was fetched,
// then the board's answer) so the table can still be looked at offline.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

inline constexpr char world_folder_name[] = "world";
// The pages of the WORLD screen, as the board names its tables.
inline constexpr const char* world_tables[] = {"easy", "medium", "hard", "daily"};
constexpr int world_table_count = 4;

struct tworld_line {
  int place = 0;
  std::string name;
  int32_t height = 0;  // feet
  int64_t run_id = 0;
};

struct tworld_table {
  std::string table;
  std::string day;  // the daily table's day, YYYY-MM-DD
  std::vector<tworld_line> lines;
  int64_t fetched_ms = 0;  // ms since 1970
};

// Reads the board's answer; nothing when it is not a table (garbage, a
// refusal, another table than asked for). At most 100 lines, names cut to
// what a screen shows.
std::optional<tworld_table> parse_world_table(const std::string& answer, const std::string& table);

// The kept copy: written whole or not at all; read back with its time.
bool keep_world_table(const std::string& folder, const std::string& table, const std::string& answer,
                      int64_t fetched_ms);
std::optional<tworld_table> kept_world_table(const std::string& folder, const std::string& table);

// A day as the board names it, YYYY-MM-DD, digits and dashes only: the only
// day that goes into a file name of the player's folder or onto a screen.
bool day_valid(const std::string& day);

// "2026-12-14 10:42 UTC".
std::string utc_minute_text(int64_t ms);
