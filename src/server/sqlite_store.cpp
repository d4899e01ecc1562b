// The embedded store: one SQLite file in WAL mode, synchronous=FULL, so a
// run is on disk before the server answers and a crash loses nothing that
// was answered. A pool of connections: reads go on side by side (WAL lets
// them while a write commits); this process's writes queue on a lock of
// their own instead of in SQLite's busy wait, which sleeps.
#include <sqlite3.h>

#include <atomic>
#include <mutex>
#include <stdexcept>

#include "server/connection_pool.h"
#include "server/schema.h"
#include "server/store.h"

namespace {

// Implements the store interface on SQLite. A public method takes a connection through reading()
// or writing(), runs prepared statements on it and copies the results out before the connection
// goes back to the pool. Methods that change data also open an immediate transaction, so an early
// return or an exception undoes their work unless commit() was reached. Locals are declared in the
// order lease, transaction, statement, so that they are torn down in reverse. SQLite errors
// surface as std::runtime_error, and the constructor brings the schema up to date before any
// caller gets the store.
constexpr int busy_timeout_ms = 5000;

// Owns one prepared statement from construction to finalize. Parameters are numbered from 1 and
// result columns from 0, as in SQLite's own API.
class tstatement {
 public:
  tstatement(sqlite3* db, const char* sql) : db_(db) {
    // When this throws, the destructor does not run, but SQLite leaves st_ null after a failed
    // prepare, so nothing is left to finalize.
    if (sqlite3_prepare_v2(db, sql, -1, &st_, nullptr) != SQLITE_OK) fail();
  }
  ~tstatement() { sqlite3_finalize(st_); }
  tstatement(const tstatement&) = delete;
  tstatement& operator=(const tstatement&) = delete;

  tstatement& bind(int i, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once, which lets callers bind temporaries
    // such as name_fold(name). An empty string is bound as empty text, not as NULL, because data()
    // is not a null pointer.
    check(sqlite3_bind_text(st_, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
    return *this;
  }
  tstatement& bind_blob(int i, const std::string& bytes) {
    check(sqlite3_bind_blob(st_, i, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT));
    return *this;
  }
  tstatement& bind(int i, int64_t v) {
    check(sqlite3_bind_int64(st_, i, v));
    return *this;
  }
  // True while there is a row.
  bool step() {
    const int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW) return true;
    // Anything but a row or a normal end throws, so a caller that ignores the result of step()
    // still cannot miss a failed write.
    if (rc != SQLITE_DONE) fail();
    return false;
  }
  int64_t integer(int col) { return sqlite3_column_int64(st_, col); }
  // Reads text and blob columns alike, by length, so zero bytes inside a replay survive. NULL and
  // zero-length values both come back as an empty string; the column must be read while the
  // statement stands on a row.
  std::string text(int col) {
    const auto* p = static_cast<const char*>(sqlite3_column_blob(st_, col));
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(st_, col))) : std::string();
  }

 private:
  void check(int rc) {
    if (rc != SQLITE_OK) fail();
  }
  [[noreturn]] void fail() { throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(db_)); }
  sqlite3* db_;
  sqlite3_stmt* st_ = nullptr;
};

void exec(sqlite3* db, const std::string& sql) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
    // The message belongs to SQLite, so it is copied before being freed.
    const std::string reason = err ? err : "unknown";
    sqlite3_free(err);
    throw std::runtime_error("sqlite: " + reason);
  }
}

// A transaction that rolls back unless committed.
class ttransaction {
 public:
  // IMMEDIATE takes the file's write lock at the start, so what a method reads inside the
  // transaction still holds when it writes. A plain BEGIN would take the lock at the first write,
  // which can fail if another process has written since the read.
  explicit ttransaction(sqlite3* db) : db_(db) { exec(db_, "BEGIN IMMEDIATE"); }
  ~ttransaction() {
    // Calls SQLite directly instead of exec(), which could throw out of a destructor while another
    // exception is already unwinding.
    if (!done_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  void commit() {
    exec(db_, "COMMIT");
    // Set only after COMMIT succeeded: if that throws, the destructor still rolls back.
    done_ = true;
  }

 private:
  sqlite3* db_;
  bool done_ = false;
};

// The column order is a contract with run_from(), which reads by position; change both together.
// The trailing space lets callers append a WHERE clause, and the LEFT JOIN keeps a run whose key
// has no player row, with an empty name.
const char run_columns[] =
    "SELECT r.id, r.key, COALESCE(p.name, ''), r.tbl, r.day, r.difficulty, r.height, r.frames, r.received_ms, "
    "r.digest, r.reach_frame FROM runs r LEFT JOIN players p ON p.key = r.key ";

// Expects a statement built on run_columns and standing on a row. try_token stays empty, since the
// runs table does not hold it.
tstored_run run_from(tstatement& st) {
  tstored_run r;
  r.id = st.integer(0);
  r.key = st.text(1);
  r.name = st.text(2);
  r.table = st.text(3);
  r.day = st.text(4);
  r.difficulty = static_cast<int>(st.integer(5));
  r.height = static_cast<int32_t>(st.integer(6));
  r.frames = static_cast<uint32_t>(st.integer(7));
  r.received_ms = st.integer(8);
  r.digest = st.text(9);
  r.reach_frame = static_cast<uint32_t>(st.integer(10));
  return r;
}

// One open connection to the file.
class tsqlite_connection {
 public:
  explicit tsqlite_connection(const std::string& path) {
    // NOMUTEX drops SQLite's own locking of the connection, so only one thread may use it at a
    // time; borrowing it from the pool for the length of a method is what keeps to that.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
      // A failed open can still hand back a handle, which holds the reason and must be closed here
      // because the destructor will not run. A null handle means SQLite could not allocate one.
      const std::string reason = db ? sqlite3_errmsg(db) : "out of memory";
      sqlite3_close(db);
      throw std::runtime_error("sqlite: cannot open " + path + ": " + reason);
    }
    sqlite3_busy_timeout(db, busy_timeout_ms);
    // WAL mode is remembered by the file, but synchronous and foreign_keys belong to the
    // connection, so each new one has to set them.
    exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;");
  }
  ~tsqlite_connection() { sqlite3_close(db); }
  tsqlite_connection(const tsqlite_connection&) = delete;
  tsqlite_connection& operator=(const tsqlite_connection&) = delete;
  sqlite3* db = nullptr;
};

class tsqlite_store : public tstore {
 public:
  // A database in memory is one per connection: it gets one.
  tsqlite_store(const std::string& path, int connections)
      : pool_(path == ":memory:" ? 1 : connections, [path] { return std::make_unique<tsqlite_connection>(path); }) {
    // Runs after the pool and the mutex are built, as it needs both; a failing migration makes the
    // constructor throw.
    migrate();
  }

  std::optional<std::string> name_of_key(const std::string& key) override {
    tuse use = reading();
    sqlite3* const db = use.lease->db;
    tstatement st(db, "SELECT name FROM players WHERE key = ?");
    st.bind(1, key);
    if (st.step()) return st.text(0);
    return std::nullopt;
  }

  // Gives an answer for this moment only: another key may claim the name right after. The binding
  // decision is made in add_run(), inside its transaction.
  bool name_held_by_other(const std::string& name, const std::string& key) override {
    tuse use = reading();
    sqlite3* const db = use.lease->db;
    tstatement st(db, "SELECT 1 FROM players WHERE name_fold = ? AND key <> ?");
    st.bind(1, name_fold(name)).bind(2, key);
    return st.step();
  }

  std::optional<tstored_run> run_by_digest(const std::string& digest) override {
    tuse use = reading();
    sqlite3* const db = use.lease->db;
    // The joined string is a temporary that lives until the constructor returns, which is long
    // enough: SQLite has compiled the text by then.
    tstatement st(db, (std::string(run_columns) + "WHERE r.digest = ?").c_str());
    st.bind(1, digest);
    if (st.step()) return run_from(st);
    return std::nullopt;
  }

  std::optional<tstored_run> run_by_id(int64_t id) override {
    tuse use = reading();
    sqlite3* const db = use.lease->db;
    tstatement st(db, (std::string(run_columns) + "WHERE r.id = ?").c_str());
    st.bind(1, id);
    if (st.step()) return run_from(st);
    return std::nullopt;
  }

  std::optional<std::string> replay_of(int64_t id) override {
    tuse use = reading();
    sqlite3* const db = use.lease->db;
    tstatement st(db, "SELECT replay FROM runs WHERE id = ?");
    st.bind(1, id);
    if (st.step()) return st.text(0);
    return std::nullopt;
  }

  // Purge, count and insert share one transaction, so two simultaneous requests cannot both take
  // the last try. With per_day 3, a key with two rows for the day gets a third; with three rows it
  // is refused.
  bool add_daily_try(const tdaily_try& t, int per_day, const std::string& forget_before_day) override {
    tuse use = writing();
    sqlite3* const db = use.lease->db;
    ttransaction tx(db);
    {
      // Days are compared as text, which follows the calendar for the YYYY-MM-DD form.
      tstatement st(db, "DELETE FROM daily_tries WHERE day < ?");
      st.bind(1, forget_before_day).step();
    }
    {
      tstatement st(db, "SELECT COUNT(*) FROM daily_tries WHERE key = ? AND day = ?");
      st.bind(1, t.key).bind(2, t.day).step();
      // Used and unused tries both count. Returning here rolls back, so the purge above is undone
      // too and is left to a later call that succeeds.
      if (st.integer(0) >= per_day) return false;
    }
    tstatement ins(db, "INSERT INTO daily_tries (token, key, day, started_ms) VALUES (?, ?, ?, ?)");
    ins.bind(1, t.token).bind(2, t.key).bind(3, t.day).bind(4, t.started_ms).step();
    tx.commit();
    return true;
  }

  std::optional<tdaily_try> daily_try(const std::string& token) override {
    tuse use = reading();
    sqlite3* const db = use.lease->db;
    tstatement st(db, "SELECT token, key, day, started_ms, run_id FROM daily_tries WHERE token = ?");
    st.bind(1, token);
    if (!st.step()) return std::nullopt;
    // The selected columns follow the field order of tdaily_try, because this fills it by
    // position.
    return tdaily_try{st.text(0), st.text(1), st.text(2), st.integer(3), st.integer(4)};
  }

  // The checks run from cheapest to broadest: same bytes, daily try, same game, name. Each failed
  // check returns with the transaction uncommitted, so nothing of the run remains. Past the name
  // check the run is accepted, and outcome keeps its default, added.
  tadd_result add_run(const tstored_run& run, const std::string& replay, const trun_fingerprint& game) override {
    tuse use = writing();
    sqlite3* const db = use.lease->db;
    ttransaction t(db);
    tadd_result result;
    {
      // Comes before the try check so that sending the same replay again reports already_there;
      // its try is marked used by then and would otherwise give try_used.
      tstatement st(db, "SELECT id FROM runs WHERE digest = ?");
      st.bind(1, run.digest);
      if (st.step()) {
        result.outcome = tadd_outcome::already_there;
        result.id = st.integer(0);
        return result;
      }
    }
    if (!run.try_token.empty()) {
      // A try is used once.
      tstatement st(db, "SELECT 1 FROM daily_tries WHERE token = ? AND key = ? AND run_id = 0");
      st.bind(1, run.try_token).bind(2, run.key);
      if (!st.step()) {
        result.outcome = tadd_outcome::try_used;
        return result;
      }
    }
    {
      // The four equalities only narrow the candidates; same_game() decides. Ordering by run_id
      // makes the earliest matching run the one reported.
      tstatement st(db,
                    "SELECT run_id, key, gone, frames, final_hash, checkpoints FROM fingerprints"
                    " WHERE seed = ? AND difficulty = ? AND own_from = ? AND own_hash = ? ORDER BY run_id");
      st.bind(1, int64_t{game.seed}).bind(2, int64_t{game.difficulty}).bind(3, int64_t{game.own_from});
      // The unsigned 64-bit hashes are stored as signed integers with the same bits, so 2^64 - 1
      // is kept as -1. Lookups must cast the same way, and reading casts back.
      st.bind(4, static_cast<int64_t>(game.own_hash()));
      while (st.step()) {
        // Starts from a copy because the WHERE clause already made seed, difficulty and own_from
        // equal; the fields that may differ are then overwritten from the row.
        trun_fingerprint earlier = game;
        earlier.frames = static_cast<uint32_t>(st.integer(3));
        earlier.final_hash = static_cast<uint64_t>(st.integer(4));
        earlier.checkpoints = checkpoints_of(st.text(5));
        if (!same_game(game, earlier)) continue;
        result.id = st.integer(0);
        // gone is tested first because delete_player() blanks the key: such a row would otherwise
        // pass for another player's run.
        result.outcome = st.integer(2) != 0      ? tadd_outcome::gone
                         : st.text(1) == run.key ? tadd_outcome::already_there
                                                 : tadd_outcome::copy;
        return result;
      }
    }
    {
      // A key that already has a player row keeps its first name, and run.name is ignored. A new
      // key claims the name here, under the write lock, so two keys cannot both find it free.
      tstatement st(db, "SELECT 1 FROM players WHERE key = ?");
      st.bind(1, run.key);
      if (!st.step()) {
        tstatement held(db, "SELECT 1 FROM players WHERE name_fold = ?");
        held.bind(1, name_fold(run.name));
        if (held.step()) {
          result.outcome = tadd_outcome::name_taken;
          return result;
        }
        tstatement ins(db, "INSERT INTO players (key, name, name_fold, since_ms) VALUES (?, ?, ?, ?)");
        ins.bind(1, run.key).bind(2, run.name).bind(3, name_fold(run.name)).bind(4, run.received_ms).step();
      }
    }
    {
      // Ids come from a counter rather than from the highest run, since deleted runs leave
      // fingerprints behind that still carry their ids. With last at 41 the new run gets 42, and
      // 42 is not handed out again after a deletion.
      tstatement next(db, "UPDATE run_ids SET last = last + 1 RETURNING last");
      next.step();
      result.id = next.integer(0);
      // Steps the UPDATE to its end instead of leaving it halfway at the row it returned.
      while (next.step()) {
      }
    }
    {
      tstatement ins(db,
                     "INSERT INTO runs (id, key, tbl, day, difficulty, height, frames, received_ms, digest, replay,"
                     " reach_frame) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
      ins.bind(1, result.id).bind(2, run.key).bind(3, run.table).bind(4, run.day).bind(5, run.difficulty);
      ins.bind(6, run.height).bind(7, static_cast<int64_t>(run.frames)).bind(8, run.received_ms).bind(9, run.digest);
      ins.bind_blob(10, replay).bind(11, static_cast<int64_t>(run.reach_frame)).step();
    }
    {
      // Stores the key as well, so that delete_player() can find the fingerprint later and a
      // resend can be told from a copy.
      tstatement ins(db,
                     "INSERT INTO fingerprints (run_id, key, gone, seed, difficulty, own_from, own_hash, frames,"
                     " final_hash, checkpoints) VALUES (?, ?, 0, ?, ?, ?, ?, ?, ?, ?)");
      ins.bind(1, result.id).bind(2, run.key).bind(3, int64_t{game.seed}).bind(4, int64_t{game.difficulty});
      ins.bind(5, int64_t{game.own_from}).bind(6, static_cast<int64_t>(game.own_hash()));
      ins.bind(7, int64_t{game.frames}).bind(8, static_cast<int64_t>(game.final_hash));
      ins.bind_blob(9, checkpoint_bytes(game.checkpoints)).step();
    }
    if (!run.try_token.empty()) {
      // A nonzero run_id is what makes the check above refuse this token from now on.
      tstatement st(db, "UPDATE daily_tries SET run_id = ? WHERE token = ?");
      st.bind(1, result.id).bind(2, run.try_token).step();
    }
    // The player's best on the table: the higher run, then the one that got
    // there in fewer frames.
    int64_t best_id = result.id, best_height = run.height, best_reach = run.reach_frame;
    {
      tstatement st(db, "SELECT run_id, height, reach_frame FROM bests WHERE tbl = ? AND day = ? AND key = ?");
      st.bind(1, run.table).bind(2, run.day).bind(3, run.key);
      // The old best stands unless the new run is strictly better. Against 300 feet reached at
      // frame 900, a run of 300 at frame 850 wins, while 300 at frame 900 loses, so a full tie
      // goes to the earlier run. Without a row the new run is the best.
      if (st.step() &&
          !(run.height > st.integer(1) || (run.height == st.integer(1) && run.reach_frame < st.integer(2)))) {
        best_id = st.integer(0);
        best_height = st.integer(1);
        best_reach = st.integer(2);
      }
    }
    raise_version(db, run.table, run.day);
    result.best = best_id == result.id;
    if (result.best) {
      // One row per player, table and day: a first run inserts it, a better one overwrites it with
      // the new values, which SQL calls excluded.
      tstatement up(
          db,
          "INSERT INTO bests (tbl, day, key, run_id, height, frames, reach_frame) VALUES (?, ?, ?, ?, ?, ?, ?)"
          " ON CONFLICT (tbl, day, key) DO UPDATE SET run_id = excluded.run_id, height = excluded.height,"
          " frames = excluded.frames, reach_frame = excluded.reach_frame");
      up.bind(1, run.table).bind(2, run.day).bind(3, run.key).bind(4, result.id).bind(5, run.height);
      up.bind(6, static_cast<int64_t>(run.frames)).bind(7, static_cast<int64_t>(run.reach_frame)).step();
    }
    {
      // Counts the bests strictly ahead, in the same order board() sorts by, so both agree on
      // places. It ranks the player's standing best, even if this run is not it. For 300 feet at
      // frame 850 with id 42, rows of 320 feet and of 300 at 850 with id 12 are ahead, giving
      // place 3. The player's own row is not ahead of itself.
      tstatement st(db,
                    "SELECT COUNT(*) FROM bests WHERE tbl = ? AND day = ? AND (height > ? OR (height = ? AND"
                    " (reach_frame < ? OR (reach_frame = ? AND run_id < ?))))");
      st.bind(1, run.table).bind(2, run.day).bind(3, best_height).bind(4, best_height).bind(5, best_reach);
      st.bind(6, best_reach).bind(7, best_id).step();
      result.place = static_cast<int>(st.integer(0)) + 1;
    }
    t.commit();
    return result;
  }

  // The place is the position in the result, so no two lines share one; run_id settles full ties.
  // SQLite treats a negative limit as no limit.
  std::vector<tboard_line> board(const std::string& table, const std::string& day, int limit) override {
    tuse use = reading();
    sqlite3* const db = use.lease->db;
    tstatement st(db,
                  "SELECT b.run_id, p.name, b.height, b.frames, r.received_ms, b.reach_frame FROM bests b"
                  " JOIN players p ON p.key = b.key JOIN runs r ON r.id = b.run_id"
                  " WHERE b.tbl = ? AND b.day = ? ORDER BY b.height DESC, b.reach_frame ASC, b.run_id ASC LIMIT ?");
    st.bind(1, table).bind(2, day).bind(3, static_cast<int64_t>(limit));
    std::vector<tboard_line> lines;
    while (st.step()) {
      tboard_line l;
      l.place = static_cast<int>(lines.size()) + 1;
      l.run_id = st.integer(0);
      l.name = st.text(1);
      l.height = static_cast<int32_t>(st.integer(2));
      l.frames = static_cast<uint32_t>(st.integer(3));
      l.received_ms = st.integer(4);
      l.reach_frame = static_cast<uint32_t>(st.integer(5));
      lines.push_back(std::move(l));
    }
    return lines;
  }

  bool delete_player(const std::string& key) override {
    tuse use = writing();
    sqlite3* const db = use.lease->db;
    ttransaction t(db);
    {
      // Must run before the deletes, because it learns from the key's runs which tables are about
      // to change. DISTINCT raises each table and day once, however many runs the key had there.
      tstatement st(db,
                    "INSERT INTO table_versions (tbl, day, version) SELECT DISTINCT tbl, day, 1 FROM runs WHERE key = ?"
                    " ON CONFLICT (tbl, day) DO UPDATE SET version = table_versions.version + 1");
      st.bind(1, key).step();
    }
    int changed = 0;
    for (const char* sql :
         {"DELETE FROM bests WHERE key = ?", "DELETE FROM runs WHERE key = ?", "DELETE FROM daily_starts WHERE key = ?",
          "DELETE FROM daily_tries WHERE key = ?", "DELETE FROM players WHERE key = ?"}) {
      tstatement st(db, sql);
      st.bind(1, key).step();
      // Counts the rows of the delete just run; the sum decides whether the key had anything to
      // remove.
      changed += sqlite3_changes(db);
    }
    // The fingerprint outlives its player without the key, so add_run() answers gone if the same
    // game is sent again. Its rows are left out of changed.
    tstatement gone(db, "UPDATE fingerprints SET gone = 1, key = '' WHERE key = ?");
    gone.bind(1, key).step();
    t.commit();
    return changed > 0;
  }

  bool healthy() override {
    try {
      // Borrowing the connection sits inside the try, so a failure to get one also reads as
      // unhealthy. The count itself does not matter: COUNT(*) yields a row even for an empty
      // table.
      tuse use = reading();
      tstatement st(use.lease->db, "SELECT COUNT(*) FROM schema_version");
      return st.step();
    } catch (const std::exception&) {
      return false;
    }
  }

  // A nonce is remembered only while its signed_ms is at or after the cutoff, so callers must not
  // accept requests signed earlier than forget_before_ms. The purge is committed for a repeated
  // nonce too.
  bool use_nonce(const std::string& key, const std::string& nonce, int64_t signed_ms,
                 int64_t forget_before_ms) override {
    tuse use = writing();
    sqlite3* const db = use.lease->db;
    ttransaction t(db);
    tstatement old(db, "DELETE FROM nonces WHERE signed_ms < ?");
    old.bind(1, forget_before_ms).step();
    tstatement ins(db, "INSERT INTO nonces (key, nonce, signed_ms) VALUES (?, ?, ?) ON CONFLICT DO NOTHING");
    ins.bind(1, key).bind(2, nonce).bind(3, signed_ms).step();
    // On a conflict the insert does nothing and reports 0 changed rows. This has to be read before
    // another statement changes rows on the connection.
    const bool fresh = sqlite3_changes(db) == 1;
    t.commit();
    return fresh;
  }

  std::string check_integrity() override {
    // Takes the write lock although it only reads, so that no write of this process lands between
    // one query and the next.
    tuse use = writing();
    sqlite3* const db = use.lease->db;
    std::string problems;
    {
      tstatement st(db, "PRAGMA integrity_check");
      // A sound file answers with the single row "ok", a damaged one with a row for each problem.
      while (st.step())
        if (st.text(0) != "ok") problems += st.text(0) + "\n";
    }
    for (const char* sql : board_consistency_queries) {
      tstatement st(db, sql);
      st.step();
      // These queries are expected to return one number, where 0 means consistent.
      if (st.integer(0) != 0) problems += std::string("inconsistent: ") + sql + "\n";
    }
    return problems;
  }

  std::string keep_secret(const std::string& candidate) override {
    tuse use = writing();
    sqlite3* const db = use.lease->db;
    ttransaction t(db);
    // The fixed id 1 allows a single secret: if one is there, the insert does nothing. The row is
    // read back in either case, so the caller must use the returned value and not its candidate.
    tstatement ins(db, "INSERT INTO board_secret (id, secret) VALUES (1, ?) ON CONFLICT DO NOTHING");
    ins.bind_blob(1, candidate).step();
    tstatement sel(db, "SELECT secret FROM board_secret WHERE id = 1");
    sel.step();
    std::string kept = sel.text(0);
    t.commit();
    return kept;
  }

  bool count_run(const std::string& who_key, const std::string& who_address, int64_t minute, int key_limit,
                 int address_limit) override {
    tuse use = writing();
    sqlite3* const db = use.lease->db;
    ttransaction t(db);
    // A count that is at its limit is left as it is, and the key's is
    // taken back when the address is at its limit.
    auto raise = [&](const std::string& who, int limit) {
      // With a limit of 2, the first run inserts 1, the second raises it to 2, and the third fails
      // the WHERE, changes nothing and returns no row. That missing row is how a full window is
      // recognised.
      tstatement st(db,
                    "INSERT INTO rate_windows (who, minute, runs) VALUES (?, ?, 1) ON CONFLICT (who, minute)"
                    " DO UPDATE SET runs = rate_windows.runs + 1 WHERE rate_windows.runs < ? RETURNING runs");
      st.bind(1, who).bind(2, minute).bind(3, static_cast<int64_t>(limit));
      const bool counted = st.step();
      while (st.step()) {
      }
      return counted;
    };
    bool counted = raise(who_key, key_limit);
    // The address is tried only once the key was counted. If the address is full, a key just
    // raised from 2 to 3 goes back to 2, so a refused run uses up none of its allowance.
    if (counted && !raise(who_address, address_limit)) {
      tstatement back(db, "UPDATE rate_windows SET runs = runs - 1 WHERE who = ? AND minute = ?");
      back.bind(1, who_key).bind(2, minute).step();
      counted = false;
    }
    // Sweeps on the first counted run after the minute changes, not on each one. In minute 100 it
    // deletes windows before 99, keeping the current and the previous minute.
    if (counted && swept_minute_.exchange(minute) != minute) {
      tstatement sweep(db, "DELETE FROM rate_windows WHERE minute < ?");
      sweep.bind(1, minute - 1).step();
    }
    t.commit();
    return counted;
  }

  int64_t table_version(const std::string& table, const std::string& day) override {
    tuse use = reading();
    sqlite3* const db = use.lease->db;
    tstatement st(db, "SELECT version FROM table_versions WHERE tbl = ? AND day = ?");
    st.bind(1, table).bind(2, day);
    // Versions start at 1 when first written, so 0 stays distinct for a table without a row.
    return st.step() ? st.integer(0) : 0;
  }

 private:
  // Has to be called inside the caller's transaction, so that the version and the change it
  // announces are committed together.
  static void raise_version(sqlite3* db, const std::string& table, const std::string& day) {
    tstatement st(db,
                  "INSERT INTO table_versions (tbl, day, version) VALUES (?, ?, 1)"
                  " ON CONFLICT (tbl, day) DO UPDATE SET version = table_versions.version + 1");
    st.bind(1, table).bind(2, day).step();
  }

  void migrate() {
    tuse use = writing();
    sqlite3* const db = use.lease->db;
    // Each step reads the version inside its own write transaction, so
    // servers opening one new file at once apply each migration once.
    for (;;) {
      ttransaction t(db);
      exec(db, "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
      int64_t version = 0;
      {
        // MAX over an empty table gives one NULL row, which reads as 0, the version of a new file.
        tstatement st(db, "SELECT MAX(version) FROM schema_version");
        if (st.step()) version = st.integer(0);
      }
      if (static_cast<size_t>(version) >= board_migrations.size()) break;
      // The version is the number of migrations applied and so also the index of the next one.
      // With three migrations, a file at version 2 runs index 2, records 3 and stops on the next
      // pass. The change and its version row share a transaction, so a failure leaves neither.
      exec(db, migration_sql(board_migrations[static_cast<size_t>(version)], "INTEGER", "BLOB"));
      tstatement st(db, "INSERT INTO schema_version (version) VALUES (?)");
      st.bind(1, version + 1).step();
      t.commit();
    }
  }

  // A connection lent for a read, or for a write with the write lock held
  // (taken first, so a waiting writer holds no connection).
  struct tuse {
    std::unique_lock<std::mutex> write;
    // Declared after the lock so that it is destroyed first: the connection is back in the pool
    // before the next writer is let in.
    tconnection_pool<tsqlite_connection>::tlease lease;
  };
  // The empty lock owns no mutex, so reads do not wait for this process's writers.
  tuse reading() { return tuse{std::unique_lock<std::mutex>(), pool_.borrow()}; }
  tuse writing() {
    std::unique_lock lock(write_mutex_);
    return tuse{std::move(lock), pool_.borrow()};
  }

  std::mutex write_mutex_;
  tconnection_pool<tsqlite_connection> pool_;
  // The minute count_run() last swept in, for this process alone. It starts at -1 so that the
  // first counted run sweeps.
  std::atomic<int64_t> swept_minute_{-1};
};

}  // namespace

// Opening includes migrating, so this can wait for another process's write and throws if the file
// cannot be opened or upgraded.
std::unique_ptr<tstore> open_sqlite_store(const std::string& path, int connections) {
  return std::make_unique<tsqlite_store>(path, connections);
}
