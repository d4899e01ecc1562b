// The store for deployments: PostgreSQL through libpqxx. The same tables and
// migrations as the embedded store; each method one serializable transaction,
// tried again when PostgreSQL finds it raced another server's, so several
// board servers may share one database. Methods borrow a connection from a
// pool; one that broke (PostgreSQL restarted) is replaced on a later call,
// while the failing call throws and the board answers 503.
#include <pqxx/pqxx>

#include <atomic>
#include <stdexcept>
#include <type_traits>

#include "server/connection_pool.h"
#include "server/schema.h"
#include "server/store.h"

namespace {

// Tries in all, not retries: the eighth failure goes to the caller.
constexpr int transaction_attempts = 8;
using ttx = pqxx::transaction<pqxx::isolation_level::serializable>;
// For one statement, or statements that are each atomic on their own rows.
using tcommitted = pqxx::transaction<pqxx::isolation_level::read_committed>;

// Ends in a space because callers append their WHERE. run_from reads these columns by position, so
// both must change together. The LEFT JOIN still returns a run that has no player row, with an
// empty name.
const char run_columns[] =
    "SELECT r.id, r.key, COALESCE(p.name, ''), r.tbl, r.day, r.difficulty, r.height, r.frames, r.received_ms, "
    "r.digest, r.reach_frame FROM runs r LEFT JOIN players p ON p.key = r.key ";

tstored_run run_from(const pqxx::row& row) {
  tstored_run r;
  r.id = row[0].as<int64_t>();
  r.key = row[1].as<std::string>();
  r.name = row[2].as<std::string>();
  r.table = row[3].as<std::string>();
  r.day = row[4].as<std::string>();
  r.difficulty = row[5].as<int>();
  r.height = row[6].as<int32_t>();
  // Read as 64 bits and then narrowed: a uint32_t above 2147483647 would not fit a signed 32-bit
  // integer.
  r.frames = static_cast<uint32_t>(row[7].as<int64_t>());
  r.received_ms = row[8].as<int64_t>();
  r.digest = row[9].as<std::string>();
  r.reach_frame = static_cast<uint32_t>(row[10].as<int64_t>());
  return r;
}

// Each public method hands a body to in_transaction, which may run it more than once after a lost
// race. A body must therefore build its result anew and leave nothing behind outside the database
// that a second run would spoil. Methods that read first and write by what they read use the
// serializable default; single statements and self-contained ones ask for read committed.
class tpostgres_store : public tstore {
 public:
  tpostgres_store(const std::string& address, int connections)
      : pool_(connections, [address] { return std::make_unique<pqxx::connection>(address); }) {
    // The pool opens nothing by itself; this first borrow does, so a database that cannot be
    // reached fails here and not at the first request.
    migrate();
  }

  std::optional<std::string> name_of_key(const std::string& key) override {
    return in_transaction<tcommitted>([&](tcommitted& w) -> std::optional<std::string> {
      const auto r = w.exec_params("SELECT name FROM players WHERE key = $1", key);
      if (r.empty()) return std::nullopt;
      return r[0][0].as<std::string>();
    });
  }

  // Names are compared in folded form. The key's own row is left out, so a player may keep or
  // respell the name they hold.
  bool name_held_by_other(const std::string& name, const std::string& key) override {
    return in_transaction<tcommitted>([&](tcommitted& w) {
      return !w.exec_params("SELECT 1 FROM players WHERE name_fold = $1 AND key <> $2", name_fold(name), key).empty();
    });
  }

  std::optional<tstored_run> run_by_digest(const std::string& digest) override {
    return in_transaction<tcommitted>([&](tcommitted& w) -> std::optional<tstored_run> {
      const auto r = w.exec_params(std::string(run_columns) + "WHERE r.digest = $1", digest);
      if (r.empty()) return std::nullopt;
      return run_from(r[0]);
    });
  }

  std::optional<tstored_run> run_by_id(int64_t id) override {
    return in_transaction<tcommitted>([&](tcommitted& w) -> std::optional<tstored_run> {
      const auto r = w.exec_params(std::string(run_columns) + "WHERE r.id = $1", id);
      if (r.empty()) return std::nullopt;
      return run_from(r[0]);
    });
  }

  std::optional<std::string> replay_of(int64_t id) override {
    return in_transaction<tcommitted>([&](tcommitted& w) -> std::optional<std::string> {
      const auto r = w.exec_params("SELECT replay FROM runs WHERE id = $1", id);
      if (r.empty()) return std::nullopt;
      // The column holds raw bytes, which arrive in an escaped text form; binarystring turns them
      // back, zero bytes included.
      return pqxx::binarystring(r[0][0]).str();
    });
  }

  // The count and the insert are sound together because the transaction is serializable: otherwise
  // two requests could both count 299 of 300 and both insert. Days written YYYY-MM-DD sort as
  // dates, so a plain comparison finds the old ones. Returning false still commits that clearing.
  bool add_daily_try(const tdaily_try& t, int per_day, const std::string& forget_before_day) override {
    return in_transaction([&](ttx& w) {
      w.exec_params("DELETE FROM daily_tries WHERE day < $1", forget_before_day);
      if (w.exec_params("SELECT COUNT(*) FROM daily_tries WHERE key = $1 AND day = $2", t.key, t.day)[0][0]
              .as<int64_t>() >= per_day)
        return false;
      w.exec_params("INSERT INTO daily_tries (token, key, day, started_ms) VALUES ($1, $2, $3, $4)", t.token, t.key,
                    t.day, t.started_ms);
      return true;
    });
  }

  // A run_id of 0 marks a try that no run has used; add_run puts the run's id there.
  std::optional<tdaily_try> daily_try(const std::string& token) override {
    return in_transaction<tcommitted>([&](tcommitted& w) -> std::optional<tdaily_try> {
      const auto r =
          w.exec_params("SELECT token, key, day, started_ms, run_id FROM daily_tries WHERE token = $1", token);
      if (r.empty()) return std::nullopt;
      return tdaily_try{r[0][0].as<std::string>(), r[0][1].as<std::string>(), r[0][2].as<std::string>(),
                        r[0][3].as<int64_t>(), r[0][4].as<int64_t>()};
    });
  }

  // The checks go from the cheapest certain answer to the dearest, and the writes start after the
  // checks of digest, try and fingerprint have passed. An early return therefore commits nothing
  // new. All writes share one transaction, so a run is never stored without its fingerprint, best
  // and table version.
  tadd_result add_run(const tstored_run& run, const std::string& replay, const trun_fingerprint& game) override {
    return in_transaction([&](ttx& w) {
      tadd_result result;
      // Must come before the try is checked: a player who sends the same run again, having missed
      // the answer, has already spent the try and would otherwise be told so instead of getting
      // the run's id.
      if (const auto r = w.exec_params("SELECT id FROM runs WHERE digest = $1", run.digest); !r.empty()) {
        result.outcome = tadd_outcome::already_there;
        result.id = r[0][0].as<int64_t>();
        return result;
      }
      // A try is used once (a second server racing for it is put right by
      // the serializable transaction, tried again).
      if (!run.try_token.empty() &&
          w.exec_params("SELECT 1 FROM daily_tries WHERE token = $1 AND key = $2 AND run_id = 0", run.try_token,
                        run.key)
              .empty()) {
        // Also the outcome for a token that is unknown or belongs to another key, since the query
        // asks for token, key and run_id 0 together.
        result.outcome = tadd_outcome::try_used;
        return result;
      }
      // The hash narrows the search to likely matches and same_game decides. The unsigned hash is
      // stored as a signed 64-bit number with the same bits, so the cast must be the same when
      // writing and when looking up. The lowest run_id comes first, so the earliest matching run
      // sets the outcome.
      for (const auto& row :
           w.exec_params("SELECT run_id, key, gone, frames, final_hash, checkpoints FROM fingerprints"
                         " WHERE seed = $1 AND difficulty = $2 AND own_from = $3 AND own_hash = $4 ORDER BY run_id",
                         game.seed, game.difficulty, game.own_from, static_cast<int64_t>(game.own_hash()))) {
        // Starts as a copy of the new game because the query already matched seed, difficulty,
        // own_from and the own hash; the fields that may differ are then filled from the row.
        trun_fingerprint earlier = game;
        earlier.frames = static_cast<uint32_t>(row[3].as<int64_t>());
        earlier.final_hash = static_cast<uint64_t>(row[4].as<int64_t>());
        earlier.checkpoints = checkpoints_of(pqxx::binarystring(row[5]).str());
        if (!same_game(game, earlier)) continue;
        result.id = row[0].as<int64_t>();
        // gone is tested first because a deleted player's fingerprint has an empty key, which
        // would otherwise look like another player's and be reported as a copy.
        result.outcome = row[2].as<int>() != 0                 ? tadd_outcome::gone
                         : row[1].as<std::string>() == run.key ? tadd_outcome::already_there
                                                               : tadd_outcome::copy;
        return result;
      }
      // The name is looked at just for a key seen for the first time. A known player's run is
      // stored under the name already held, whatever name the run carries.
      if (w.exec_params("SELECT 1 FROM players WHERE key = $1", run.key).empty()) {
        if (!w.exec_params("SELECT 1 FROM players WHERE name_fold = $1", name_fold(run.name)).empty()) {
          result.outcome = tadd_outcome::name_taken;
          return result;
        }
        w.exec_params("INSERT INTO players (key, name, name_fold, since_ms) VALUES ($1, $2, $3, $4)", run.key, run.name,
                      name_fold(run.name), run.received_ms);
      }
      const pqxx::binarystring bytes(replay.data(), replay.size());
      // The counter is raised inside the transaction, so a failed attempt gives its number back.
      // Deleting runs does not lower it, so a new run does not get the id that a deleted run's
      // fingerprint still carries.
      result.id = w.exec("UPDATE run_ids SET last = last + 1 RETURNING last")[0][0].as<int64_t>();
      w.exec_params(
          "INSERT INTO runs (id, key, tbl, day, difficulty, height, frames, received_ms, digest, replay, reach_frame)"
          " VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11)",
          result.id, run.key, run.table, run.day, run.difficulty, run.height, static_cast<int64_t>(run.frames),
          run.received_ms, run.digest, bytes, static_cast<int64_t>(run.reach_frame));
      // Any id other than 0 makes the check above fail for the next run that names this try.
      if (!run.try_token.empty())
        w.exec_params("UPDATE daily_tries SET run_id = $1 WHERE token = $2", result.id, run.try_token);
      const std::string cps = checkpoint_bytes(game.checkpoints);
      w.exec_params(
          "INSERT INTO fingerprints (run_id, key, gone, seed, difficulty, own_from, own_hash, frames, final_hash,"
          " checkpoints) VALUES ($1, $2, 0, $3, $4, $5, $6, $7, $8, $9)",
          result.id, run.key, game.seed, game.difficulty, game.own_from, static_cast<int64_t>(game.own_hash()),
          static_cast<int64_t>(game.frames), static_cast<int64_t>(game.final_hash),
          pqxx::binarystring(cps.data(), cps.size()));
      // The player's best on the table: the higher run, then the one that
      // got there in fewer frames.
      int64_t best_id = result.id, best_height = run.height, best_reach = run.reach_frame;
      const auto old =
          w.exec_params("SELECT run_id, height, reach_frame FROM bests WHERE tbl = $1 AND day = $2 AND key = $3",
                        run.table, run.day, run.key);
      if (!old.empty()) {
        const int64_t h = old[0][1].as<int64_t>(), f = old[0][2].as<int64_t>();
        // With an old best of height 500 reached at frame 9000, a new 500 at frame 8800 replaces
        // it, but one at 9000 does not: a full tie stays with the older run.
        if (!(run.height > h || (run.height == h && run.reach_frame < f))) {
          best_id = old[0][0].as<int64_t>();
          best_height = h;
          best_reach = f;
        }
      }
      // Raised for every stored run, even one that is not a best, and in the same transaction, so
      // whoever sees the new version also sees the new rows.
      w.exec_params(
          "INSERT INTO table_versions (tbl, day, version) VALUES ($1, $2, 1)"
          " ON CONFLICT (tbl, day) DO UPDATE SET version = table_versions.version + 1",
          run.table, run.day);
      result.best = best_id == result.id;
      if (result.best)
        w.exec_params(
            "INSERT INTO bests (tbl, day, key, run_id, height, frames, reach_frame) VALUES ($1, $2, $3, $4, $5, $6, $7)"
            " ON CONFLICT (tbl, day, key) DO UPDATE SET run_id = excluded.run_id, height = excluded.height,"
            " frames = excluded.frames, reach_frame = excluded.reach_frame",
            run.table, run.day, run.key, result.id, run.height, static_cast<int64_t>(run.frames),
            static_cast<int64_t>(run.reach_frame));
      // One more than the bests strictly ahead, by the same order board() sorts in: height, then
      // reach_frame, then run_id. The player's own row is not ahead of itself, so two better
      // players give place 3. When the new run is not the best, this is the place of the older
      // best.
      result.place = 1 + w.exec_params(
                              "SELECT COUNT(*) FROM bests WHERE tbl = $1 AND day = $2 AND (height > $3 OR"
                              " (height = $3 AND (reach_frame < $4 OR (reach_frame = $4 AND run_id < $5))))",
                              run.table, run.day, best_height, best_reach, best_id)[0][0]
                             .as<int>();
      return result;
    });
  }

  // The order must stay the same as the one add_run counts places by, or a player would be told a
  // place the board does not show. Places follow the rows, so no two lines share one.
  std::vector<tboard_line> board(const std::string& table, const std::string& day, int limit) override {
    return in_transaction<tcommitted>([&](tcommitted& w) {
      std::vector<tboard_line> lines;
      for (const auto& row :
           w.exec_params("SELECT b.run_id, p.name, b.height, b.frames, r.received_ms, b.reach_frame FROM bests b"
                         " JOIN players p ON p.key = b.key JOIN runs r ON r.id = b.run_id WHERE b.tbl = $1 AND"
                         " b.day = $2 ORDER BY b.height DESC, b.reach_frame ASC, b.run_id ASC LIMIT $3",
                         table, day, limit)) {
        tboard_line l;
        l.place = static_cast<int>(lines.size()) + 1;
        l.run_id = row[0].as<int64_t>();
        l.name = row[1].as<std::string>();
        l.height = row[2].as<int32_t>();
        l.frames = static_cast<uint32_t>(row[3].as<int64_t>());
        l.received_ms = row[4].as<int64_t>();
        l.reach_frame = static_cast<uint32_t>(row[5].as<int64_t>());
        lines.push_back(std::move(l));
      }
      return lines;
    });
  }

  bool delete_player(const std::string& key) override {
    return in_transaction([&](ttx& w) {
      // Must run before the deletes: the tables to mark as changed are found through the player's
      // runs, which are gone afterwards.
      w.exec_params(
          "INSERT INTO table_versions (tbl, day, version) SELECT DISTINCT tbl, day, 1 FROM runs WHERE key = $1"
          " ON CONFLICT (tbl, day) DO UPDATE SET version = table_versions.version + 1",
          key);
      size_t changed = 0;
      for (const char* sql : {"DELETE FROM bests WHERE key = $1", "DELETE FROM runs WHERE key = $1",
                              "DELETE FROM daily_starts WHERE key = $1", "DELETE FROM daily_tries WHERE key = $1",
                              "DELETE FROM players WHERE key = $1"})
        changed += w.exec_params(sql, key).affected_rows();
      // The fingerprints stay, without the key, so the same game sent again is answered as gone.
      // They are not counted in changed, which tells whether the player had anything else stored.
      w.exec_params("UPDATE fingerprints SET gone = 1, key = '' WHERE key = $1", key);
      return changed > 0;
    });
  }

  // Goes through the pool and a whole transaction like a real call, so it also waits when all
  // connections are lent. Every standard exception becomes false.
  bool healthy() override {
    try {
      return in_transaction([](ttx& w) { return w.exec("SELECT 1")[0][0].as<int>() == 1; });
    } catch (const std::exception&) {
      return false;
    }
  }

  // The first candidate stored wins and later ones are dropped, so servers starting together all
  // get the same secret. It is read back in a second statement, which under read committed also
  // sees a row another server has just committed.
  std::string keep_secret(const std::string& candidate) override {
    return in_transaction<tcommitted>([&](tcommitted& w) {
      const pqxx::binarystring bytes(candidate.data(), candidate.size());
      w.exec_params("INSERT INTO board_secret (id, secret) VALUES (1, $1) ON CONFLICT DO NOTHING", bytes);
      return pqxx::binarystring(w.exec("SELECT secret FROM board_secret WHERE id = 1")[0][0]).str();
    });
  }

  bool count_run(const std::string& who_key, const std::string& who_address, int64_t minute, int key_limit,
                 int address_limit) override {
    return in_transaction<tcommitted>([&](tcommitted& w) {
      // Each count is raised in one statement, atomic on its row however many
      // servers count at once; the key's is taken back when the address is
      // at its limit.
      auto raise = [&](const std::string& who, int limit) {
        // At the limit the update's WHERE fails and RETURNING gives no row. With a limit of 3 the
        // first call inserts 1, the next two raise it to 2 and 3, and the fourth comes back empty
        // with the count unchanged.
        return !w.exec_params(
                     "INSERT INTO rate_windows (who, minute, runs) VALUES ($1, $2, 1)"
                     " ON CONFLICT (who, minute) DO UPDATE SET runs = rate_windows.runs + 1"
                     " WHERE rate_windows.runs < $3 RETURNING runs",
                     who, minute, limit)
                    .empty();
      };
      if (!raise(who_key, key_limit)) return false;
      if (!raise(who_address, address_limit)) {
        // Without this, runs refused for the address would use up the key's own allowance.
        w.exec_params("UPDATE rate_windows SET runs = runs - 1 WHERE who = $1 AND minute = $2", who_key, minute);
        return false;
      }
      // exchange returns the minute before, so one thread in this process sweeps when the minute
      // changes and the rest skip it. The current and the previous minute are kept.
      if (swept_minute_.exchange(minute) != minute)
        w.exec_params("DELETE FROM rate_windows WHERE minute < $1", minute - 1);
      return true;
    });
  }

  int64_t table_version(const std::string& table, const std::string& day) override {
    return in_transaction<tcommitted>([&](tcommitted& w) -> int64_t {
      const auto r = w.exec_params("SELECT version FROM table_versions WHERE tbl = $1 AND day = $2", table, day);
      // No row means no run was ever stored there, and 0 is below the 1 that the first run writes.
      return r.empty() ? 0 : r[0][0].as<int64_t>();
    });
  }

  // True the first time a nonce is used; an insert that meets an existing row affects none and
  // gives false. A forgotten nonce would be accepted again, so forget_before_ms must not be later
  // than the oldest signing time the caller still accepts.
  bool use_nonce(const std::string& key, const std::string& nonce, int64_t signed_ms,
                 int64_t forget_before_ms) override {
    return in_transaction([&](ttx& w) {
      w.exec_params("DELETE FROM nonces WHERE signed_ms < $1", forget_before_ms);
      return w.exec_params("INSERT INTO nonces (key, nonce, signed_ms) VALUES ($1, $2, $3) ON CONFLICT DO NOTHING", key,
                           nonce, signed_ms)
                 .affected_rows() == 1;
    });
  }

  // Each query counts rows that break a rule, so anything but 0 is reported with its SQL, and an
  // empty text means none was found. One serializable transaction shows all the queries the same
  // state.
  std::string check_integrity() override {
    return in_transaction([&](ttx& w) {
      std::string problems;
      for (const char* sql : board_consistency_queries)
        if (w.exec(sql)[0][0].as<int64_t>() != 0) problems += std::string("inconsistent: ") + sql + "\n";
      return problems;
    });
  }

 private:
  // Runs body in a serializable transaction and commits it, again when it
  // lost a race with another transaction.
  // A connection that is closed (PostgreSQL went away) goes back broken.
  template <class Tx = ttx, class F>
  std::invoke_result_t<F, Tx&> in_transaction(F&& body) {
    for (int attempt = 1;; ++attempt) {
      // Borrowed anew for each attempt and given back at its end, so a retry may run on another
      // connection.
      auto conn = pool_.borrow();
      try {
        // Declared after the lease, so it is destroyed first: an unfinished transaction is rolled
        // back before the connection goes back to the pool.
        Tx w(*conn);
        auto result = body(w);
        // The result is returned after the commit succeeds, so no caller acts on something the
        // database then refuses.
        w.commit();
        return result;
      } catch (const pqxx::serialization_failure&) {
        if (attempt >= transaction_attempts) throw;
      } catch (const pqxx::unique_violation&) {
        // Another server kept the same run or name first: the next attempt sees it.
        if (attempt >= transaction_attempts) throw;
      } catch (...) {
        // An error in a statement leaves the connection open and fit for use again; just a closed
        // one is dropped from the pool.
        if (!conn->is_open()) conn.mark_broken();
        throw;
      }
    }
  }

  void migrate() {
    auto conn = pool_.borrow();
    pqxx::work w(*conn);
    // One server migrates at a time.
    w.exec("SELECT pg_advisory_xact_lock(7425)");
    w.exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
    // The version is the number of migrations applied, which is also the index of the next one. At
    // version 2 with four migrations, indexes 2 and 3 run and record 3 and 4. Migrations already
    // applied must therefore keep their places in the list.
    const int64_t version = w.exec("SELECT COALESCE(MAX(version), 0) FROM schema_version")[0][0].as<int64_t>();
    for (size_t k = static_cast<size_t>(version); k < board_migrations.size(); ++k) {
      w.exec(migration_sql(board_migrations[k], "BIGSERIAL", "BYTEA"));
      w.exec_params("INSERT INTO schema_version (version) VALUES ($1)", static_cast<int64_t>(k + 1));
    }
    // Commits all the steps together and releases the lock. A step that fails undoes the whole
    // run, and a server that waited reads the new version and finds nothing left to do.
    w.commit();
  }

  tconnection_pool<pqxx::connection> pool_;
  // The minute this process last swept, shared by its threads; -1 comes before any real minute, so
  // the first counted run sweeps.
  std::atomic<int64_t> swept_minute_{-1};
};

}  // namespace

std::unique_ptr<tstore> open_postgres_store(const std::string& address, int connections) {
  try {
    return std::make_unique<tpostgres_store>(address, connections);
  } catch (const pqxx::failure& e) {
    // Rethrown as a standard error, so callers of open_store need not know libpqxx's types.
    throw std::runtime_error(std::string("postgresql: ") + e.what());
  }
}
