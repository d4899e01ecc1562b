#pragma once
// The card of the day, shown before every try of DAILY CLIMB: the day as the
// board counts it, what a try is (one level for everyone that day, on EASY's
// rules, as many tries as the player likes, open until the day closes at
// 00:00 UTC), the day's best on the board, and the ghost the try will have.
// Enter, Space or a click starts the try; Esc, or BACK in the bottom-right
// corner, goes back.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/world_table.h"

class tapp;

struct tdaily_card {
  std::string day;           // YYYY-MM-DD, the board's
  int64_t closes_in_ms = 0;  // until the day's climb closes, by the board's clock
  // The day's table when the board gave it (the try's ghost may come from
  // it), else why not.
  std::optional<tworld_table> table;
  std::string table_trouble;
};

// The day (GET /v1/daily) and its table, asked for at once, with the one
// waiting screen; nothing when the player left it (Esc) or the board gave no
// day, and then trouble says why (empty after Esc).
std::optional<tdaily_card> fetch_daily_card(tapp& app, std::string& trouble);

// The card's lines under its title: the rules, then the day's best, then the
// ghost (ghost_line, as daily_ghost_line says it or the raced run).
std::vector<std::string> daily_card_lines(const tapp& app, const tdaily_card& card, const std::string& ghost_line);

// Shows the card until the player starts the try (true) or leaves (false).
bool show_daily_card(tapp& app, const tdaily_card& card, const std::string& ghost_line);
