#pragma once
// The ghost of a try of the daily climb, as OPTIONS chose it (GHOST= in
// online.txt): BEST OF THE DAY, the first run on the day's world table,
// fetched from the board when the try starts; MY BEST, the player's own best
// try of the day, kept in the player's folder (daily/best-YYYY-MM-DD.zbr);
// or OFF. When there is none to be had (no board, no run yet, a replay that
// does not read or is of another game) the try starts without one, after a
// short wait at most.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/world_table.h"

class tapp;
class tghost;
struct treplay;

inline constexpr char daily_folder_name[] = "daily";

// The player's best try of the day: daily/best-DAY.zbr in the player's folder.
std::string daily_best_path(const std::string& day);

// Keeps the try as the player's best of the day when it climbed higher than
// the one kept (or none is kept, or the kept one does not read); the other
// days' bests go. Written whole or not at all. True when it was kept.
bool keep_daily_best(const std::string& day, int32_t seed, const treplay& run);

// What the card of the day says of the ghost the next try will have, as
// OPTIONS chose it: whose run it is and how high it climbed, or that there
// is none and why. table is the day's table as the card fetched it.
std::string daily_ghost_line(const tapp& app, const std::string& day, const std::optional<tworld_table>& table);

// The ghost for a try on the day's seed, set up and ready, or none. table
// is the day's table as last fetched: used when there is one, fetched (and
// kept there) when there is none. The player may skip the wait with Esc.
std::unique_ptr<tghost> find_daily_ghost(tapp& app, int32_t seed, const std::string& day,
                                         std::optional<tworld_table>& table);
