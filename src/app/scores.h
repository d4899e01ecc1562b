#pragma once
// The three high-score tables (EASY, MEDIUM, HARD) of ten entries each, kept
// best first, and scores.txt: 60 lines, each table's entries as a name line
// and a score line.
#include <cstdint>
#include <string>

#include "platform/list.h"
#include "world/score.h"

constexpr int table_entries = 10;

// Appends the ten default entries (NOBODY, 0) to the table.
void fill_default_scores(tlist<tscore>& table);

// Enters a result: it goes in front, the table is sorted best first and the
// lowest entry drops out, so a result below all ten leaves no trace.
// Returns the place the result took (0 for the best), or -1 when it dropped
// out again.
int insert_score(const std::string& name, int32_t score, tlist<tscore>& table);

// The title of a table's screen, which names its difficulty ("EASY HIGH
// SCORES"); table 0 is EASY.
std::string score_table_title(int table);
