// The daily climb timed by the board, and the order of runs of one height,
// asked of a real server process on 127.0.0.1 with real autopilot replays,
// on the store ZB_BOARD_STORE names. The server's clock is moved by the test
// (--test-clock), so a run "ten minutes later" takes no ten minutes.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>

#include <sqlite3.h>

#include "board_harness.h"
#include "game/play_frame.h"
#include "server/daily_try.h"
#include "server/schema.h"
#include "server/signing.h"
#include "server/store.h"
#include "server/verifier.h"

namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

class board_daily : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new ttemp_folder;
    if (board_tests_on_postgres()) {
      cluster_ = new tpostgres_cluster;
      ASSERT_TRUE(cluster_->running()) << "the throw-away PostgreSQL cluster did not start";
    }
    fs::create_directories(data());
    fs::permissions(data(), fs::perms::owner_all, fs::perm_options::replace);
    {
      std::ofstream out(data() / "secret", std::ios::binary);
      out << secret();
    }
    fs::permissions(data() / "secret", fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
    move_clock(0);
    server_ = new tboard_process(data(), cluster_ ? cluster_->address() : "",
                                 {"--workers", "2", "--runs-per-minute", "100", "--test-clock", clock_file().string()});
    ASSERT_TRUE(server_->started());
  }
  static void TearDownTestSuite() {
    delete server_;
    delete cluster_;
    delete folder_;
  }
  static fs::path data() { return folder_->path / "data"; }
  static fs::path clock_file() { return folder_->path / "clock"; }
  static std::string secret() { return std::string(32, 's'); }
  // The board's clock from now on runs this far ahead of the real one.
  static void move_clock(int64_t ahead_ms) {
    std::ofstream out(clock_file());
    out << ahead_ms << "\n";
  }

  std::unique_ptr<httplib::Client> c = server_->client();

  // A try started by the player with the clock where it really is: its seed
  // and token.
  json start(const tplayer& p) {
    move_clock(0);
    auto r = post_signed(*c, "/v1/daily/start", "", p);
    EXPECT_TRUE(r);
    EXPECT_EQ(r->status, 200) << r->body;
    return json::parse(r->body);
  }

  static ttemp_folder* folder_;
  static tpostgres_cluster* cluster_;
  static tboard_process* server_;
};
ttemp_folder* board_daily::folder_ = nullptr;
tpostgres_cluster* board_daily::cluster_ = nullptr;
tboard_process* board_daily::server_ = nullptr;

// The autopilot's options for the k-th player's own game of a level: each
// reacts a little later than the one before (the board tells a copy of
// another key's game from a game of one's own).
std::string reaction(int k) { return "--reaction-ms " + std::to_string(200 + 60 * k); }

// Milliseconds a run of frames takes at the game's pace.
int64_t length_ms(uint32_t frames) { return static_cast<int64_t>(frames * play_frame_ms); }

// The replay with a pause of ms noted after its first frames: the game is
// the same, only the wait is on record.
std::string with_pause(const std::string& bytes, uint32_t ms) {
  treplay r = decoded(bytes);
  r.pauses.push_back({60, ms});
  return encode_replay(r);
}

// The game as recorded up to frame until and then with only a swing key
// held (held: a bit of treplay_input) and no click, to frames (the last
// leaves with Esc, as a player ends a game): another game from there on,
// played to find its height and state.
struct tquiet_game {
  std::string bytes;
  treplay_outcome outcome;
};
tquiet_game quiet_after(const std::string& bytes, uint32_t until, uint32_t frames, uint32_t held) {
  const treplay r = decoded(bytes);
  treplay q = r;
  q.runs.clear();
  q.frames = 0;
  treplay_input last;
  for (const treplay_run& run : r.runs)
    for (uint32_t i = 0; i < run.frames && q.frames < until; ++i) {
      q.add_frame(run.input);
      last = run.input;
    }
  while (q.frames + 1 < frames) q.add_frame({held, last.x, last.y});
  q.add_frame({replay_escape, last.x, last.y});
  const treplay_outcome o = replay_outcome(q, ".");
  q.height = o.height;
  q.hash = o.hash;
  return {encode_replay(q), replay_outcome(q, ".")};
}

// The first such game that stops recording at from or a few frames later and
// climbs no higher than height (a hook shot before the stop may still catch).
std::optional<tquiet_game> quiet_as_high(const std::string& bytes, uint32_t from, uint32_t frames, uint32_t held,
                                         int height) {
  for (uint32_t until = from; until + 1 < frames && until < from + 120; until += 3) {
    tquiet_game g = quiet_after(bytes, until, frames, held);
    if (g.outcome.match && g.outcome.height == height) return g;
  }
  return std::nullopt;
}

// Each try is started, the board's clock moved, and its run sent naming the
// try; every way a try cannot count is refused with its own reason.
TEST_F(board_daily, a_try_counts_only_in_its_window_once_and_for_its_key) {
  const std::string seed_of_today = std::to_string(start(tplayer("probe"))["seed"].get<int32_t>());
  const int32_t seed = std::stoi(seed_of_today);
  constexpr uint32_t frames = 130;  // about two seconds of play
  constexpr int64_t pause_ms = 90000;
  const int64_t late_ms = length_ms(frames) + daily_try_grace_ms + pause_ms / 2;
  struct tcase {
    const char* what;
    uint32_t frames;        // of the run (each case its own, so each run is new)
    uint32_t paused_ms;     // noted in the replay
    int64_t sent_after_ms;  // on the board's clock, after the start
    int status;
    const char* reason;  // a part of the board's answer
  };
  const tcase cases[] = {
      {"sent at once", frames, 0, 0, 422, "sooner"},
      {"sent a little before the run could end", frames + 1, 0, length_ms(frames + 1) - 1500, 422, "sooner"},
      {"sent long after, without pauses", frames + 2, 0, late_ms, 422, "too long after"},
      {"paused longer than the daily allows", frames + 3, daily_try_pause_limit_ms + 1, late_ms, 422,
       "paused too long"},
      {"honest, paused, sent when a run without the pause would be late", frames + 4, pause_ms, late_ms, 201, ""},
      {"honest, sent just after the run could end", frames + 5, 0, length_ms(frames + 5) + 200, 201, ""},
  };
  int k = 0;
  for (const tcase& t : cases) {
    SCOPED_TRACE(t.what);
    const tplayer p("try" + std::to_string(++k));
    const std::string name = "TRIER" + std::to_string(k);
    // Each player's own game: the autopilot reacts a little later each time.
    std::string run = autopilot_replay(1, seed, static_cast<int>(t.frames), name, reaction(k));
    if (t.paused_ms > 0) run = with_pause(run, t.paused_ms);
    const std::string token = start(p)["try"];
    move_clock(t.sent_after_ms);
    auto r = post_signed(*c, "/v1/runs?try=" + token, run, p);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, t.status) << r->body;
    if (t.status == 201) {
      EXPECT_EQ(json::parse(r->body)["table"], "daily") << r->body;
    } else {
      EXPECT_NE(r->body.find(t.reason), std::string::npos) << r->body;
    }
  }
  move_clock(0);

  // One try, one run: the run again is the same run; another run on it is refused.
  const tplayer erin("erin"), frank("frank");
  const std::string token = start(erin)["try"];
  const std::string first = autopilot_replay(1, seed, frames + 20, "ERIN", reaction(++k));
  const std::string second = autopilot_replay(1, seed, frames + 21, "ERIN", reaction(++k));
  move_clock(length_ms(frames + 30));
  auto r = post_signed(*c, "/v1/runs?try=" + token, first, erin);
  ASSERT_EQ(r->status, 201) << r->body;
  const int64_t id = json::parse(r->body)["id"];
  r = post_signed(*c, "/v1/runs?try=" + token, first, erin);
  EXPECT_EQ(r->status, 200) << r->body;
  EXPECT_EQ(json::parse(r->body)["id"], id);
  r = post_signed(*c, "/v1/runs?try=" + token, second, erin);
  EXPECT_EQ(r->status, 409) << r->body;
  EXPECT_NE(r->body.find("sent already"), std::string::npos) << r->body;

  // Another key's try, an unknown one, none at all (an older game).
  const std::string franks = autopilot_replay(1, seed, frames + 22, "FRANK", reaction(++k));
  const std::string erins_unused = start(erin)["try"];
  move_clock(length_ms(frames + 30));
  const struct {
    const char* what;
    std::string path;
    int status;
    const char* reason;
  } refused[] = {
      {"another key's try", "/v1/runs?try=" + erins_unused, 409, "another player's try"},
      {"a token the board never made", "/v1/runs?try=" + std::string(32, 'a'), 422, "no such try"},
      {"not a token at all", "/v1/runs?try=not-a-token", 422, "no such try"},
      {"no try: an older game", "/v1/runs", 422, "update"},
  };
  for (const auto& t : refused) {
    SCOPED_TRACE(t.what);
    r = post_signed(*c, t.path, franks, frank);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, t.status) << r->body;
    EXPECT_NE(r->body.find(t.reason), std::string::npos) << r->body;
  }
  // Erin's unused try still counts for Erin.
  r = post_signed(*c, "/v1/runs?try=" + erins_unused, second, erin);
  EXPECT_EQ(r->status, 201) << r->body;
  move_clock(0);

  // Every start is a try of its own.
  EXPECT_NE(start(frank)["try"], start(frank)["try"]);
}

// A key's tries of a day are bounded (each is a row in the store): past the
// bound the board says so, and when the next day's tries may start.
TEST_F(board_daily, a_key_starts_a_bounded_number_of_tries_a_day) {
  move_clock(0);
  const tplayer p("eager");
  int started = 0;
  httplib::Response refused;
  for (int k = 0; k <= daily_tries_per_day; ++k) {
    auto r = post_signed(*c, "/v1/daily/start", "", p);
    ASSERT_TRUE(r);
    if (r->status != 200) {
      refused = *r;
      break;
    }
    ++started;
  }
  EXPECT_EQ(started, daily_tries_per_day);
  EXPECT_EQ(refused.status, 429) << refused.body;
  EXPECT_NE(refused.body.find("too many tries"), std::string::npos) << refused.body;
  ASSERT_TRUE(refused.has_header("Retry-After"));
  const int wait_s = std::stoi(refused.get_header_value("Retry-After"));
  EXPECT_GT(wait_s, 0);
  EXPECT_LE(wait_s, 86400 + 1);
  // Another key is not held back.
  EXPECT_EQ(post_signed(*c, "/v1/daily/start", "", tplayer("patient"))->status, 200);
}

// Of two runs as high, the one that reached the height in fewer frames is
// ahead, however long each went on after. Two players' runs that reach it on
// the same frame by one game are no tie: the later is a copy.
TEST_F(board_daily, runs_of_one_height_go_by_the_frame_they_got_there_then_by_who_came_first) {
  // Two games of one height reached on different frames (found by playing
  // a few seeds: the fixture is chosen, not the outcome).
  struct tgame {
    int32_t seed;
    int height;
    uint32_t reach;
  };
  std::map<int, tgame> by_height;
  std::optional<std::pair<tgame, tgame>> pair;
  constexpr int frames = 500;
  // Room after the later one's height for two shorter runs.
  constexpr uint32_t room = 60;
  std::map<int32_t, std::string> played;
  for (int32_t seed = 300; seed < 360 && !pair; ++seed) {
    played[seed] = autopilot_replay(1, seed, frames, "PROBE");
    const treplay_outcome o = replay_outcome(decoded(played[seed]), ".");
    ASSERT_TRUE(o.match);
    if (o.reach_frame + room > frames) continue;
    const auto it = by_height.find(o.height);
    if (it != by_height.end() && it->second.reach != o.reach_frame) {
      pair = std::make_pair(it->second, tgame{seed, o.height, o.reach_frame});
      break;
    }
    by_height.emplace(o.height, tgame{seed, o.height, o.reach_frame});
  }
  ASSERT_TRUE(pair) << "no two of the seeds climbed as high";
  const tgame early = pair->first.reach < pair->second.reach ? pair->first : pair->second;
  const tgame late = pair->first.reach < pair->second.reach ? pair->second : pair->first;
  // SAME plays EARLY's game to just past its height and then only swings:
  // another game, there on the same frame.
  const auto same = quiet_as_high(played[early.seed], early.reach + 1, late.reach + 20, replay_a, early.height);
  ASSERT_TRUE(same) << "EARLY's game hanging on climbed higher";
  ASSERT_EQ(same->outcome.reach_frame, early.reach);

  // Sent in this order, each run's frames chosen so that the order by frames
  // played would be the other way round.
  auto renamed = [](std::string bytes, const char* name) {
    treplay r = decoded(bytes);
    r.name = name;
    return encode_replay(r);
  };
  const struct {
    const char* player;
    std::string run;
    int status;
  } sent[] = {
      // got there first, played longest
      {"tie1", renamed(played[early.seed], "EARLY"), 201},
      // got there last
      {"tie2", autopilot_replay(1, late.seed, static_cast<int>(late.reach + 40), "LATE"), 201},
      // got there as EARLY did, on EARLY's game to its height: not a tie but
      // a copy of EARLY's run, which another key may not send
      {"tie3", renamed(same->bytes, "SAME"), 409},
  };
  int64_t early_id = 0;
  for (const auto& s : sent) {
    auto r = post_signed(*c, "/v1/runs", s.run, tplayer(s.player));
    ASSERT_EQ(r->status, s.status) << r->body;
    if (s.status != 201) {
      EXPECT_EQ(json::parse(r->body)["error"], "a copy of run " + std::to_string(early_id));
      continue;
    }
    EXPECT_EQ(json::parse(r->body)["table"], "easy");
    if (early_id == 0) early_id = json::parse(r->body)["id"];
  }
  auto r = c->Get("/v1/boards/easy");
  ASSERT_EQ(r->status, 200);
  const json lines = json::parse(r->body)["runs"];
  ASSERT_EQ(lines.size(), 2u) << r->body;
  const char* order[] = {"EARLY", "LATE"};
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(lines[i]["name"], order[i]) << r->body;
    EXPECT_EQ(lines[i]["height"], early.height);
    EXPECT_EQ(lines[i]["place"], i + 1);
  }
  EXPECT_EQ(lines[0]["reached"], early.reach);
  EXPECT_EQ(lines[1]["reached"], late.reach);

  // LATE's player sends EARLY's game swinging the other way after its
  // height: as high and got there sooner, but EARLY's game: a copy too.
  const auto better = quiet_as_high(played[early.seed], early.reach + 1, late.reach + 30, replay_d, early.height);
  ASSERT_TRUE(better) << "EARLY's game hanging on climbed higher";
  r = post_signed(*c, "/v1/runs", renamed(better->bytes, "LATE"), tplayer("tie2"));
  ASSERT_EQ(r->status, 409) << r->body;
  EXPECT_EQ(json::parse(r->body)["error"], "a copy of run " + std::to_string(early_id));
}

// A board kept by the version before tries and reach frames: its runs and
// bests come through the migration, in the order they had (a run kept then
// counts its last frame as the one it got there on), and the day's tries
// start on it.
TEST(board_upgrade, a_database_of_the_first_tables_is_migrated_in_place) {
  if (board_tests_on_postgres()) GTEST_SKIP() << "the upgrade is tried on SQLite";
  ttemp_folder folder;
  const fs::path data = folder.path / "data";
  fs::create_directories(data);
  fs::permissions(data, fs::perms::owner_all, fs::perm_options::replace);
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((data / "board.sqlite").c_str(), &db), SQLITE_OK);
    const std::string sql =
        "CREATE TABLE schema_version (version INTEGER NOT NULL); INSERT INTO schema_version VALUES (1);" +
        migration_sql(board_migrations[0], "INTEGER", "BLOB") +
        "INSERT INTO players VALUES ('k1', 'OLDA', 'OLDA', 1), ('k2', 'OLDB', 'OLDB', 1);"
        "INSERT INTO runs VALUES (1, 'k1', 'easy', '', 1, 50, 900, 5, 'd1', x'00'),"
        " (2, 'k2', 'easy', '', 1, 50, 700, 6, 'd2', x'00');"
        "INSERT INTO bests VALUES ('easy', '', 'k1', 1, 50, 900), ('easy', '', 'k2', 2, 50, 700);";
    char* error = nullptr;
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_close(db);
  }
  tboard_process server(data, "", {"--workers", "1"});
  ASSERT_TRUE(server.started());
  auto c = server.client();
  auto r = c->Get("/v1/boards/easy");
  ASSERT_EQ(r->status, 200) << r->body;
  const json lines = json::parse(r->body)["runs"];
  ASSERT_EQ(lines.size(), 2u) << r->body;
  EXPECT_EQ(lines[0]["name"], "OLDB");
  EXPECT_EQ(lines[0]["reached"], 700);
  EXPECT_EQ(lines[1]["name"], "OLDA");
  EXPECT_EQ(lines[1]["reached"], 900);
  r = post_signed(*c, "/v1/daily/start", "", tplayer("upgrader"));
  ASSERT_EQ(r->status, 200) << r->body;
  EXPECT_TRUE(daily_try_token_shaped(json::parse(r->body)["try"].get<std::string>())) << r->body;
  EXPECT_EQ(open_store("sqlite:" + (data / "board.sqlite").string())->check_integrity(), "");
}

}  // namespace
