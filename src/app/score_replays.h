#pragma once
// The replays of the score tables' entries: one file per entry in the
// player's folder under replays/, named after its table and its game's end
// state (easy-4cede1b9e8e78342.zbr). scores.txt keeps its own format and
// knows nothing of them: an entry finds its replay by what the file says of
// itself, its difficulty, name and height. So a replay follows its entry
// wherever a better score pushes it, and no order of writes, nor a crash
// between two of them, can give an entry a replay of another name or height.
#include <array>
#include <string>

#include "app/app.h"
#include "app/scores.h"

struct treplay;

inline constexpr char replays_folder_name[] = "replays";
// Files of the folder looked at; a folder holds 30 replays when all goes well.
constexpr size_t replay_files_looked_at = 256;

using tentry_replays = std::array<std::array<std::string, table_entries>, score_table_count>;

// The replay file of each entry, empty where there is none. Among several
// files of the same difficulty, name and height, each entry with them takes
// one, in the table's order.
tentry_replays find_entry_replays(const score_table_array& tables);

// Writes the replay of a game that entered a table, crash-safely; false when
// it could not be written (the entry then has no replay).
bool keep_entry_replay(const treplay& replay);

// Removes every file of the folder that no entry takes: the replay of an
// entry that fell off its table, a replay whose entry never got saved, a
// damaged one. Nothing else accumulates.
void tidy_entry_replays(const score_table_array& tables);
