#pragma once
// The board's tables, as numbered migrations both stores apply in order. A
// store keeps the number of the last one applied (schema_version) and applies
// the later ones at start, each in its own transaction; a migration, once
// released, never changes: a new one is added instead.
//
// The SQL is the part both stores understand; where the two differ (the run
// id's type, the replay's byte type) the text holds a placeholder each store
// fills in.
#include <array>
#include <string>
#include <utility>

#include "world/player_name.h"

inline constexpr const char id_type_placeholder[] = "@ID@";
inline constexpr const char bytes_type_placeholder[] = "@BYTES@";

inline constexpr std::array<const char*, 4> board_migrations = {
    // 1: players, runs with their replays, each player's best per table and
    // day, and the daily starts.
    "CREATE TABLE players (key TEXT PRIMARY KEY, name TEXT NOT NULL, name_fold TEXT NOT NULL UNIQUE,"
    " since_ms BIGINT NOT NULL);"
    "CREATE TABLE runs (id @ID@ PRIMARY KEY, key TEXT NOT NULL, tbl TEXT NOT NULL, day TEXT NOT NULL,"
    " difficulty INTEGER NOT NULL, height INTEGER NOT NULL, frames BIGINT NOT NULL, received_ms BIGINT NOT NULL,"
    " digest TEXT NOT NULL UNIQUE, replay @BYTES@ NOT NULL);"
    "CREATE INDEX runs_key ON runs (key);"
    "CREATE TABLE bests (tbl TEXT NOT NULL, day TEXT NOT NULL, key TEXT NOT NULL, run_id BIGINT NOT NULL,"
    " height INTEGER NOT NULL, frames BIGINT NOT NULL, PRIMARY KEY (tbl, day, key));"
    "CREATE INDEX bests_order ON bests (tbl, day, height DESC, frames, run_id);"
    "CREATE TABLE daily_starts (key TEXT NOT NULL, day TEXT NOT NULL, started_ms BIGINT NOT NULL,"
    " PRIMARY KEY (key, day));",
    // 2: the nonces of signed requests still inside the time window; every
    // run's fingerprint, kept after its player leaves (gone, without the
    // key), found by its level and the first state of its own; and the last
    // run id given, so a deleted run's id is never given again.
    "CREATE TABLE nonces (key TEXT NOT NULL, nonce TEXT NOT NULL, signed_ms BIGINT NOT NULL,"
    " PRIMARY KEY (key, nonce));"
    "CREATE INDEX nonces_age ON nonces (signed_ms);"
    "CREATE TABLE fingerprints (run_id BIGINT PRIMARY KEY, key TEXT NOT NULL, gone INTEGER NOT NULL,"
    " seed BIGINT NOT NULL, difficulty INTEGER NOT NULL, own_from INTEGER NOT NULL, own_hash BIGINT NOT NULL,"
    " frames BIGINT NOT NULL, final_hash BIGINT NOT NULL, checkpoints @BYTES@ NOT NULL);"
    "CREATE INDEX fingerprints_level ON fingerprints (seed, difficulty, own_from, own_hash);"
    "CREATE TABLE run_ids (last BIGINT NOT NULL);"
    "INSERT INTO run_ids (last) SELECT COALESCE(MAX(id), 0) FROM runs;",
    // 3: what the servers sharing a store share: the secret the daily seeds
    // come from (one row), the runs counted in each minute by player's key
    // and by address, and each table's version, raised by every run kept or
    // removed, so a server knows when its kept answer is old.
    "CREATE TABLE board_secret (id INTEGER PRIMARY KEY CHECK (id = 1), secret @BYTES@ NOT NULL);"
    "CREATE TABLE rate_windows (who TEXT NOT NULL, minute BIGINT NOT NULL, runs INTEGER NOT NULL,"
    " PRIMARY KEY (who, minute));"
    "CREATE TABLE table_versions (tbl TEXT NOT NULL, day TEXT NOT NULL, version BIGINT NOT NULL,"
    " PRIMARY KEY (tbl, day));",
    // 4: the daily climb's tries, each timed from its own start and used by
    // one run; the frame each run first reached its height on, which orders
    // runs of one height (runs kept before it count their last frame, so
    // their order stays as it was).
    "CREATE TABLE daily_tries (token TEXT PRIMARY KEY, key TEXT NOT NULL, day TEXT NOT NULL,"
    " started_ms BIGINT NOT NULL, run_id BIGINT NOT NULL DEFAULT 0);"
    "CREATE INDEX daily_tries_key ON daily_tries (key, day);"
    "CREATE INDEX daily_tries_day ON daily_tries (day);"
    "ALTER TABLE runs ADD COLUMN reach_frame BIGINT NOT NULL DEFAULT 0;"
    "UPDATE runs SET reach_frame = frames;"
    "ALTER TABLE bests ADD COLUMN reach_frame BIGINT NOT NULL DEFAULT 0;"
    "UPDATE bests SET reach_frame = frames;"
    "DROP INDEX bests_order;"
    "CREATE INDEX bests_reach_order ON bests (tbl, day, height DESC, reach_frame, run_id);",
};

// The SQL of one migration for a store's types.
inline std::string migration_sql(const char* text, const std::string& id_type, const std::string& bytes_type) {
  std::string s = text;
  for (auto [from, to] : {std::pair<std::string, std::string>{id_type_placeholder, id_type},
                          std::pair<std::string, std::string>{bytes_type_placeholder, bytes_type}})
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
      s.replace(at, from.size(), to);
  return s;
}

// The tables runs go on.
inline bool known_table(const std::string& t) { return t == "easy" || t == "medium" || t == "hard" || t == "daily"; }

// Queries that count what must never be: a best without its run or player,
// a best that is not its player's run or not on its table, a run without a
// player, a best lower than another run of the player on that table (or as
// high and reached later), or a run without a best, or a try used by a run
// that is not there.
inline constexpr const char* board_consistency_queries[] = {
    "SELECT COUNT(*) FROM bests b LEFT JOIN runs r ON r.id = b.run_id WHERE r.id IS NULL OR r.key <> b.key"
    " OR r.tbl <> b.tbl OR r.day <> b.day OR r.height <> b.height OR r.frames <> b.frames"
    " OR r.reach_frame <> b.reach_frame",
    "SELECT COUNT(*) FROM runs r LEFT JOIN players p ON p.key = r.key WHERE p.key IS NULL",
    "SELECT COUNT(*) FROM runs r JOIN bests b ON b.tbl = r.tbl AND b.day = r.day AND b.key = r.key"
    " WHERE r.height > b.height OR (r.height = b.height AND r.reach_frame < b.reach_frame)",
    "SELECT COUNT(*) FROM runs r WHERE NOT EXISTS (SELECT 1 FROM bests b WHERE b.tbl = r.tbl AND b.day = r.day"
    " AND b.key = r.key)",
    "SELECT COUNT(*) FROM daily_tries t LEFT JOIN runs r ON r.id = t.run_id WHERE t.run_id <> 0 AND"
    " (r.id IS NULL OR r.key <> t.key)",
};
