#pragma once
// Where the board keeps its players, runs and daily starts: one interface,
// two stores (SQLite embedded, PostgreSQL for deployments). Every method is
// one transaction, committed before it returns; a store may be called from
// several threads at once.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/run_fingerprint.h"

// A run as the board keeps it. Non-daily tables have an empty day.
struct tstored_run {
  int64_t id = 0;
  std::string key;  // the player's public key, base64
  std::string name;
  std::string table;  // easy, medium, hard or daily
  std::string day;
  int difficulty = 0;
  int32_t height = 0;  // feet
  uint32_t frames = 0;
  // The frame the run first reached its height on: of two runs as high, the
  // one that got there in fewer frames is ahead.
  uint32_t reach_frame = 0;
  int64_t received_ms = 0;
  std::string digest;  // content_digest of the replay
  // The daily try the run used (daily runs; not kept with the run itself).
  std::string try_token;
};

// One line of a table: a player's best run there.
struct tboard_line {
  int place = 0;
  std::string name;
  int32_t height = 0;
  uint32_t frames = 0;
  uint32_t reach_frame = 0;
  int64_t run_id = 0;
  int64_t received_ms = 0;
};

// A try at the daily climb (server/daily_try.h).
struct tdaily_try {
  std::string token;
  std::string key;
  std::string day;
  int64_t started_ms = 0;
  int64_t run_id = 0;  // the run that used it, 0 while unused
};

enum class tadd_outcome {
  added,
  already_there,  // these bytes, or this key's own run of the same game
  name_taken,
  copy,      // another key's run of the same game
  gone,      // the game of a player who left
  try_used,  // its daily try was used by another run first
};

struct tadd_result {
  tadd_outcome outcome = tadd_outcome::added;
  int64_t id = 0;     // the new run, or the one already there or copied
  int place = 0;      // the player's place on the run's table after it
  bool best = false;  // the run is now the player's best on its table
};

class tstore {
 public:
  virtual ~tstore() = default;
  // The name a key plays as, when it has one.
  virtual std::optional<std::string> name_of_key(const std::string& key) = 0;
  // True when the name (letter case aside) belongs to a key other than this one.
  virtual bool name_held_by_other(const std::string& name, const std::string& key) = 0;
  virtual std::optional<tstored_run> run_by_digest(const std::string& digest) = 0;
  virtual std::optional<tstored_run> run_by_id(int64_t id) = 0;
  virtual std::optional<std::string> replay_of(int64_t id) = 0;
  // Keeps a new try, and forgets the tries of days before forget_before_day;
  // false (nothing kept) when its key has started per_day tries that day.
  virtual bool add_daily_try(const tdaily_try& t, int per_day, const std::string& forget_before_day) = 0;
  virtual std::optional<tdaily_try> daily_try(const std::string& token) = 0;
  // Claims the run's name for its key (when the key has none), keeps the run,
  // its replay and its fingerprint, marks its daily try used (try_used when
  // another run used it first), and updates the player's best (the higher
  // run, then the one that reached its height in fewer frames), all in one
  // transaction; unless the game is already there (same_game): then nothing
  // is kept. A new run's id is one more than any run's ever kept.
  virtual tadd_result add_run(const tstored_run& run, const std::string& replay, const trun_fingerprint& game) = 0;
  virtual std::vector<tboard_line> board(const std::string& table, const std::string& day, int limit) = 0;
  // Removes the key's runs, bests, daily starts and tries, and name; the
  // games' fingerprints stay, without the key. True when it had any.
  virtual bool delete_player(const std::string& key) = 0;
  // Records a signed request's nonce for its key: false when the key has
  // used it before. Nonces signed before forget_before_ms are forgotten.
  virtual bool use_nonce(const std::string& key, const std::string& nonce, int64_t signed_ms,
                         int64_t forget_before_ms) = 0;
  // The store's own integrity check and the board's consistency: every best
  // points at a run of its player, no replay is kept twice. Empty when sound,
  // else what is wrong.
  virtual std::string check_integrity() = 0;
  // A cheap question the store must answer (one small read): false when it
  // cannot, e.g. its database is away. Never throws.
  virtual bool healthy() = 0;

  // What the servers sharing the store share.
  // The board's secret: the one kept, else candidate, kept now (when two
  // servers start at once, the first one's wins and both read it).
  virtual std::string keep_secret(const std::string& candidate) = 0;
  // Counts a run in the minute for both who_key and who_address unless either
  // already has its limit there; true when it was counted. Windows of
  // minutes before the one before are forgotten on the way.
  virtual bool count_run(const std::string& who_key, const std::string& who_address, int64_t minute, int key_limit,
                         int address_limit) = 0;
  // The table's version: raised in the same transaction as every run kept on
  // it or removed from it; 0 for a table never written.
  virtual int64_t table_version(const std::string& table, const std::string& day) = 0;
};

// How many database connections a store opens when not told.
constexpr int default_store_connections = 8;

// "sqlite:PATH" or "postgresql://..." (or "postgres://..."); throws
// std::runtime_error with the reason when the store cannot be opened.
// connections: how many the store keeps open at most (a pool each method
// borrows one from, so reads and writes do not queue behind one).
std::unique_ptr<tstore> open_store(const std::string& address, int connections = default_store_connections);
std::unique_ptr<tstore> open_sqlite_store(const std::string& path, int connections = default_store_connections);
std::unique_ptr<tstore> open_postgres_store(const std::string& address, int connections = default_store_connections);
