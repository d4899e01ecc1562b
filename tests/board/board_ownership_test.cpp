// What a signature is worth and who owns a run, asked of a real server
// process on 127.0.0.1 as an attacker would: requests re-sent, re-aimed or
// made for another board or time; replays renamed or edited where the edit
// changes nothing; the games of players who left sent again.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <random>

#include "board_harness.h"
#include "platform/signed_request.h"
#include "server/schema.h"
#include "server/signing.h"
#include "server/store.h"
#include "server/verifier.h"

namespace {

using json = nlohmann::json;

// At 16 ms a frame this is about ten seconds of play. The migration test also writes it as the
// frame count of the row it inserts by hand, so it must stay the length of the replay stored
// there.
constexpr int run_frames = 600;
constexpr int64_t minute_ms = 60000;

// One server serves the whole suite, so runs, names and nonces kept by one test are still there
// for the next. The tests stay apart by using their own seeds and player labels; a new test needs
// unused ones, or its run may be answered as a copy.
class board_ownership : public ::testing::Test {
 protected:
  // The secret is fixed so that a test can compute the expected board id from it. The limit on
  // runs per minute is raised because the copy test alone posts 31 runs in quick succession.
  static void SetUpTestSuite() {
    board_ = new tsuite_board(std::string(32, 'o'), {"--workers", "2", "--runs-per-minute", "200"});
    ASSERT_TRUE(board_->ready) << "the store or the server did not start";
  }
  static void TearDownTestSuite() { delete board_; }

  // Made anew for each test, as gtest builds a fixture object per test. It must stay declared
  // above id, whose initializer already asks the server through it.
  std::unique_ptr<httplib::Client> c = board_->server->client();
  const std::string id = board_id_of(*c);

  // Parsed with exceptions off: a body that is not JSON gives a discarded value, is_object() is
  // false, and the raw body comes back to be shown in the failure message.
  std::string error_of(const httplib::Result& r) {
    const json j = json::parse(r->body, nullptr, false);
    return j.is_object() && j.contains("error") ? j["error"].get<std::string>() : r->body;
  }
  // Empty when the answer carries no code, so a table row with "" checks that none was sent.
  std::string code_of(const httplib::Result& r) {
    const json j = json::parse(r->body, nullptr, false);
    return j.is_object() && j.contains("code") ? j["code"].get<std::string>() : "";
  }
  // Uses EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value. A
  // refused run gives 0 and the test goes on.
  int64_t kept(const std::string& replay, const tplayer& who) {
    auto r = post_signed(*c, "/v1/runs", replay, who);
    EXPECT_EQ(r->status, 201) << r->body;
    return r->status == 201 ? json::parse(r->body)["id"].get<int64_t>() : 0;
  }

  static tsuite_board* board_;
};
tsuite_board* board_ownership::board_ = nullptr;

TEST_F(board_ownership, the_board_publishes_an_id_that_hides_its_secret) {
  auto r = c->Get("/v1/board");
  ASSERT_EQ(r->status, 200);
  const json j = json::parse(r->body);
  // The id can be recomputed from the secret: the same 32 bytes give the published id, and 32
  // other bytes must give a different one.
  EXPECT_EQ(j["id"], board_id(std::string(32, 'o')));
  EXPECT_EQ(j["contract"], 2);
  EXPECT_NE(j["id"], board_id(std::string(32, 'k')));
  EXPECT_EQ(r->body.find(std::string(32, 'o')), std::string::npos);
  // Signatures carry a time that the board compares with its own, so the time it publishes has to
  // be close to real time.
  EXPECT_LE(std::llabs(j["time"].get<int64_t>() - now_ms()), minute_ms);
}

TEST_F(board_ownership, a_signature_is_worth_one_request_on_one_board_for_a_few_minutes) {
  const tplayer victim("victim"), other("other");
  const int64_t run = kept(autopilot_replay(1, 71, run_frames, "VICTIM"), victim);
  const std::string start = "/v1/daily/start", me = "/v1/players/me";
  // Held in a variable because the cases below re-send these exact headers, with the same time and
  // nonce. The first use must succeed, or the "sent again" case would have nothing to repeat.
  const httplib::Headers started = victim.signed_headers("POST", start, "", id);
  ASSERT_EQ(c->Post(start.c_str(), started, "", "text/plain")->status, 200);

  // path is a reference, so it must name a string that outlives the table, as start and me do.
  struct tcase {
    const char* what;
    httplib::Headers headers;
    const std::string& path;
    bool is_delete;
    int status;
    const char* reason;  // part of the error
    const char* code;
  };
  // The first row re-uses a nonce that is already spent, yet expects the signature's 401 and not
  // the 409: a wrong signature is reported ahead of a repeated nonce. The times lie on both sides
  // of the five-minute window: six minutes either way is refused here, four minutes back is
  // accepted further down.
  const tcase cases[] = {
      {"the daily start's signature as FORGET ME", started, me, true, 401, "signature", ""},
      {"the daily start sent again", started, start, false, 409, "sent before", refusal_sent_before},
      {"FORGET ME signed for another board", victim.signed_headers("DELETE", me, "", std::string(32, 'f')), me, true,
       421, "another board", refusal_another_board},
      {"the daily start signed for another path", victim.signed_headers("POST", "/v1/runs", "", id), start, false, 401,
       "signature", ""},
      {"FORGET ME signed six minutes ago", victim.signed_headers("DELETE", me, "", id, now_ms() - 6 * minute_ms), me,
       true, 401, "5 minutes", refusal_stale},
      {"FORGET ME signed six minutes ahead", victim.signed_headers("DELETE", me, "", id, now_ms() + 6 * minute_ms), me,
       true, 401, "5 minutes", refusal_stale},
      {"the older form (the body alone)", victim.headers_for(""), me, true, 426,
       "this game is too old for the board: update it", "too-old"},
      {"a nonce too short", victim.signed_headers("DELETE", me, "", id, 0, "abc"), me, true, 400, "nonce", ""},
      {"a nonce with odd bytes", victim.signed_headers("DELETE", me, "", id, 0, "0123456789abcdef!"), me, true, 400,
       "nonce", ""},
  };
  // Each request goes out with the empty body it was signed for, so a refusal comes from the
  // headers, the method or the path. A FORGET ME wrongly accepted here would delete the victim's
  // run, which is looked up after the loop.
  for (const tcase& k : cases) {
    auto r = k.is_delete ? c->Delete(k.path.c_str(), k.headers, "", "text/plain")
                         : c->Post(k.path.c_str(), k.headers, "", "text/plain");
    ASSERT_TRUE(r) << k.what;
    EXPECT_EQ(r->status, k.status) << k.what << ": " << r->body;
    EXPECT_NE(error_of(r).find(k.reason), std::string::npos) << k.what << ": " << r->body;
    EXPECT_EQ(code_of(r), k.code) << k.what;
  }
  // The old game shows at most 60 characters of a reason.
  EXPECT_LE(std::string("this game is too old for the board: update it").size(), 60u);
  // The victim is still there; a signature four minutes old is still good.
  EXPECT_EQ(c->Get(("/v1/runs/" + std::to_string(run)).c_str())->status, 200);
  auto late =
      c->Post(start.c_str(), other.signed_headers("POST", start, "", id, now_ms() - 4 * minute_ms), "", "text/plain");
  EXPECT_EQ(late->status, 200) << late->body;
}

TEST_F(board_ownership, a_run_belongs_to_the_key_that_first_sent_its_game) {
  const tplayer owner("owner"), thief("thief");
  const std::string original = autopilot_replay(1, 81, run_frames, "OWNER");
  const int64_t run = kept(original, owner);
  // Compared whole, not searched for: the refusal has to name the owner's run by its id.
  const std::string copy_reason = "a copy of run " + std::to_string(run);

  // Decodes the original afresh on each call, so edits never pile up from one case to the next.
  auto edited = [&](auto&& edit) {
    treplay r = decoded(original);
    edit(r);
    return encode_replay(r);
  };
  // Pointer moves while the button is up change nothing in the game.
  auto pointer_moved = [&](int dx, int dy, size_t every, const char* name = "THIEF") {
    // Moves the pointer in one stretch out of `every`, starting with the first: 3 touches
    // stretches 0, 3, 6 and so on. Stretches with either button bit set are skipped, since there
    // the pointer can matter to the game. The name is overwritten in any case, so the owner's call
    // has to pass its own.
    return edited([&](treplay& r) {
      r.name = name;
      for (size_t k = 0; k < r.runs.size(); k += every)
        if (!(r.runs[k].input.bits & (replay_button | replay_button_before_pause))) {
          r.runs[k].input.x += dx;
          r.runs[k].input.y += dy;
        }
    });
  };
  // Only the first entry has the original's bytes. The others encode differently but play the same
  // game, so comparing bytes alone would not recognise them.
  const struct {
    const char* what;
    std::string replay;
  } copies[] = {
      {"the same bytes", original},
      {"renamed", edited([](treplay& r) { r.name = "THIEF"; })},
      {"renamed with spaces", edited([](treplay& r) { r.name = " THIEF "; })},
      {"every pointer moved while the button is up", pointer_moved(37, -21, 1)},
      {"some pointers moved far", pointer_moved(-300, 250, 3)},
  };
  for (const auto& k : copies) {
    auto r = post_signed(*c, "/v1/runs", k.replay, thief);
    ASSERT_TRUE(r) << k.what;
    EXPECT_EQ(r->status, 409) << k.what << ": " << r->body;
    EXPECT_EQ(error_of(r), copy_reason) << k.what;
  }
  // Edits at random (a fixed generator): pointers anywhere, keys flipped in
  // a stretch. One that changes the game does not replay; one that changes
  // nothing is a copy; none is a new run.
  std::mt19937 pick(81);
  // The standard fixes the output of mt19937 for a given seed, and the raw values are reduced with
  // % instead of a library distribution, so a failing edit number means the same edit wherever the
  // test runs.
  for (int k = 0; k < 24; ++k) {
    const std::string replay = edited([&](treplay& r) {
      r.name = "THIEF";
      treplay_run& stretch = r.runs[pick() % r.runs.size()];
      // Even edits shift the pointer by -100 to 99 on each axis, whether or not the button is
      // down. Odd edits flip a random subset of six key bits; the subset may be empty, which
      // leaves just the new name and must still be a copy.
      if (k % 2 == 0) {
        stretch.input.x += static_cast<int32_t>(pick() % 200) - 100;
        stretch.input.y += static_cast<int32_t>(pick() % 200) - 100;
      } else {
        stretch.input.bits ^= (replay_up | replay_down | replay_left | replay_right | replay_w | replay_s) &
                              static_cast<uint32_t>(pick());
      }
    });
    auto r = post_signed(*c, "/v1/runs", replay, thief);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->status == 409 || r->status == 422) << "edit " << k << ": " << r->body;
    // A 422 gives no run to name, so the reason is checked for copies alone.
    if (r->status == 409) {
      EXPECT_EQ(error_of(r), copy_reason) << "edit " << k;
    }
  }
  // The owner sending an edited copy of its own run gets the run it has.
  auto own = post_signed(*c, "/v1/runs", pointer_moved(5, 5, 2, "OWNER"), owner);
  // 200 and not 201: nothing new is kept, and the id returned is that of the first sending.
  EXPECT_EQ(own->status, 200) << own->body;
  EXPECT_EQ(json::parse(own->body)["id"], run);
}

TEST_F(board_ownership, honest_runs_that_share_the_waiting_start_are_both_kept) {
  // Two players look at one level for about two seconds, then climb each
  // their own way, ten frames apart; a third looks for three.
  const int32_t seed = 93;
  // Long enough to leave a climb after the longest wait: 900 - 190 = 710 frames.
  const int frames = 900;
  const std::string first = autopilot_replay(1, seed, frames, "WAITER ONE", "--wait-frames 120");
  const std::string second = autopilot_replay(1, seed, frames, "WAITER TWO", "--wait-frames 130");
  const std::string third = autopilot_replay(1, seed, frames, "WAITER THREE", "--wait-frames 190");
  // Replayed in the test's own process first, so that the premises (valid runs, a shared start, a
  // real climb) are proved before the server is asked. Without them three 201 answers would say
  // little.
  const tverdict a = verdict_of(decoded(first), "."), b = verdict_of(decoded(second), "."),
                 t = verdict_of(decoded(third), ".");
  ASSERT_TRUE(a.outcome.match && b.outcome.match && t.outcome.match);
  // They do share the start: the first second is the same state in all three.
  ASSERT_GE(a.outcome.checkpoints.size(), 2u);
  // The shortest wait, 120 frames, is nearly two seconds, so the checkpoint at one second falls
  // inside the wait of all three.
  EXPECT_EQ(a.outcome.checkpoints[0], b.outcome.checkpoints[0]);
  EXPECT_EQ(a.outcome.checkpoints[0], t.outcome.checkpoints[0]);
  EXPECT_GE(a.own_from, 1);
  EXPECT_GE(b.own_from, 1);
  // And each climbs: the copy window is compared, not only the whole game.
  for (const tverdict* v : {&a, &b, &t}) EXPECT_GT(v->outcome.height, 0);
  // kept() itself expects the 201, so the returned ids are not needed.
  kept(first, tplayer("waiter one"));
  kept(second, tplayer("waiter two"));
  kept(third, tplayer("waiter three"));
}

TEST_F(board_ownership, the_game_of_a_player_who_left_does_not_come_back) {
  const tplayer dora("dora"), eve("eve");
  const std::string doras = autopilot_replay(2, 101, run_frames, "DORA");
  const int64_t run = kept(doras, dora);
  ASSERT_EQ(forget_signed(*c, dora)->status, 200);
  EXPECT_EQ(c->Get(("/v1/runs/" + std::to_string(run)).c_str())->status, 404);

  treplay renamed = decoded(doras);
  renamed.name = "EVE";
  // The expected answer is 410, not 409: the run is gone, but its game is still recognised, under
  // a new name and even from the key that first sent it.
  const struct {
    const char* what;
    std::string replay;
    const tplayer& who;
  } cases[] = {
      {"by another key", doras, eve},
      {"renamed, by another key", encode_replay(renamed), eve},
      {"by the same key after FORGET ME", doras, dora},
  };
  for (const auto& k : cases) {
    auto r = post_signed(*c, "/v1/runs", k.replay, k.who);
    ASSERT_TRUE(r) << k.what;
    EXPECT_EQ(r->status, 410) << k.what << ": " << r->body;
    EXPECT_NE(error_of(r).find("deleted"), std::string::npos) << k.what;
  }
  // Dora's run was the newest: the next one kept does not take its id.
  const int64_t next = kept(autopilot_replay(2, 102, run_frames, "EVE"), eve);
  // An id chosen as the highest kept plus one would give Dora's number to Eve's run, and old links
  // to the deleted run would then show it.
  EXPECT_GT(next, run);
  EXPECT_EQ(c->Get(("/v1/runs/" + std::to_string(run)).c_str())->status, 404);
}

TEST_F(board_ownership, names_are_kept_with_single_spaces_inside_and_none_around) {
  const tplayer first("spaced"), second("unspaced"), third("lower"), blank("blank");
  const int64_t run = kept(autopilot_replay(3, 111, run_frames, "  AL   BO  "), first);
  auto facts = c->Get(("/v1/runs/" + std::to_string(run)).c_str());
  EXPECT_EQ(json::parse(facts->body)["name"], "AL BO");
  // The names are compared after spaces are tidied and without regard to case, so "al bo " meets
  // "AL BO". Three spaces tidy to nothing, which is an invalid name and not a taken one.
  const struct {
    const char* name;
    const tplayer& who;
    int status;
  } cases[] = {
      {"AL BO", second, 409},
      {"al bo ", third, 409},
      {"   ", blank, 422},
  };
  for (const auto& k : cases) {
    // The three rows share seed 112, but none of them is kept, so a 409 here is about the name and
    // not about a copied game.
    auto r = post_signed(*c, "/v1/runs", autopilot_replay(3, 112, run_frames, k.name), k.who);
    EXPECT_EQ(r->status, k.status) << "'" << k.name << "': " << r->body;
  }
  // The first key plays on as AL BO, however it spaces the name.
  EXPECT_EQ(post_signed(*c, "/v1/runs", autopilot_replay(3, 113, run_frames, "AL BO "), first)->status, 201);
}

// The store keeps a key's nonces while a request signed with them could
// still be taken, and forgets them after.
TEST_F(board_ownership, a_nonce_is_remembered_for_the_window_then_forgotten) {
  ttemp_folder folder;
  // On PostgreSQL this is the database the server is using, so the keys below are plain words that
  // no player has. Otherwise it is a new file in a folder of its own.
  const auto store =
      open_store(board_->cluster ? board_->cluster->address() : "sqlite:" + (folder.path / "nonces.sqlite").string());
  // A fixed instant will do, because both times that use_nonce weighs are handed to it by the
  // test.
  const int64_t t = 1800000000000;
  const std::string n1 = "nonce-one-0123456789", n2 = "nonce-two-0123456789";
  // The order matters, as each step builds on the last. With W for the window, step four forgets
  // what was signed before t; n1 was signed at t exactly, so it is still remembered. From step
  // five the limit is t + W, which is past t, so n1 counts as fresh again in step six.
  const struct {
    const char* what;
    std::string key, nonce;
    int64_t signed_ms, forget_before_ms;
    bool fresh;
  } steps[] = {
      {"first use", "key-a", n1, t, t - signed_time_window_ms, true},
      {"used again", "key-a", n1, t, t - signed_time_window_ms, false},
      {"another key's", "key-b", n1, t, t - signed_time_window_ms, true},
      {"used again at the window's end", "key-a", n1, t, t, false},
      {"a later request", "key-a", n2, t + 2 * signed_time_window_ms, t + signed_time_window_ms, true},
      {"after the window: forgotten (the time now refuses it)", "key-a", n1, t, t + signed_time_window_ms, true},
  };
  for (const auto& s : steps)
    EXPECT_EQ(store->use_nonce(s.key, s.nonce, s.signed_ms, s.forget_before_ms), s.fresh) << s.what;
}

// A board kept before fingerprints and the id counter: its runs stay where
// they were, and the next run's id follows the highest one.
TEST(board_migration, an_older_sqlite_board_keeps_its_runs_and_their_ids) {
  if (board_tests_on_postgres()) GTEST_SKIP() << "a file of the embedded store";
  ttemp_folder folder;
  // The folder and the secret are made by hand with owner-only access, as the server is to start
  // on a folder that already holds a board. perm_options::replace sets exactly these bits,
  // whatever the umask left.
  const std::filesystem::path data = folder.path / "data";
  std::filesystem::create_directories(data);
  std::filesystem::permissions(data, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
  {
    std::ofstream out(data / "secret", std::ios::binary);
    out << std::string(32, 'm');
  }
  std::filesystem::permissions(data / "secret",
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::replace);
  const tplayer old_timer("old timer"), newcomer("newcomer");
  const std::string replay = autopilot_replay(1, 121, run_frames, "OLD TIMER");
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((data / "board.sqlite").c_str(), &db), SQLITE_OK);
    // Applies just the first migration and records version 1, so later schema changes are left for
    // the server to make when it starts. The run gets id 41 so that a counter starting from 1, or
    // from the number of rows, would show.
    const std::string sql = migration_sql(board_migrations[0], "INTEGER", "BLOB") +
                            "CREATE TABLE schema_version (version INTEGER NOT NULL);"
                            "INSERT INTO schema_version VALUES (1);"
                            "INSERT INTO players VALUES ('" +
                            old_timer.key_b64 +
                            "', 'OLD TIMER', 'OLD TIMER', 1);"
                            "INSERT INTO bests VALUES ('easy', '', '" +
                            old_timer.key_b64 + "', 41, 0, " + std::to_string(run_frames) + ");";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_stmt* st = nullptr;
    // The replay is binary and cannot be pasted into the SQL text, hence a prepared statement; the
    // parameters are the key, the frame count, the digest and the bytes.
    ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT INTO runs VALUES (41, ?, 'easy', '', 1, 0, ?, 1, ?, ?)", -1, &st, nullptr),
              SQLITE_OK);
    const std::string digest = content_digest(replay);
    sqlite3_bind_text(st, 1, old_timer.key_b64.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(st, 2, run_frames);
    sqlite3_bind_text(st, 3, digest.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_blob(st, 4, replay.data(), static_cast<int>(replay.size()), SQLITE_TRANSIENT);
    // EXPECT, so that a failure still reaches the finalize and close below. The statement must be
    // finalized first, since sqlite3_close refuses while one is open, and the file is closed
    // before the server opens it.
    EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
    sqlite3_finalize(st);
    sqlite3_close(db);
  }
  tboard_process server(data, "", {"--workers", "1"});
  ASSERT_TRUE(server.started());
  auto c = server.client();
  auto old = c->Get("/v1/runs/41");
  ASSERT_EQ(old->status, 200) << old->body;
  EXPECT_EQ(json::parse(old->body)["name"], "OLD TIMER");
  auto r = post_signed(*c, "/v1/runs", autopilot_replay(1, 122, run_frames, "NEWCOMER"), newcomer);
  ASSERT_EQ(r->status, 201) << r->body;
  // Highest id plus one: 41 + 1.
  EXPECT_EQ(json::parse(r->body)["id"], 42);
}

}  // namespace
