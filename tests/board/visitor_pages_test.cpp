// The board's pages answered in-process from a real SQLite store and a clock
// the test moves: what a visitor reads must follow the clock even while the
// tables stay as they were (the pages are kept in the read cache by the
// tables' versions): minutes ago, and the race link only while the run's day
// is open.
#include <gtest/gtest.h>

#include "board_harness.h"
#include "server/board_api.h"
#include "server/board_time.h"

namespace {

constexpr int64_t minute_ms = 60000;

class visitor_pages : public ::testing::Test {
 protected:
  void SetUp() override {
    store = open_sqlite_store((folder.path / "board.sqlite").string());
    limits = std::make_unique<trate_limits>(*store, 10, 60);
    board = std::make_unique<tboard>(
        tboard{*store, [this] { return now; }, [](std::shared_ptr<const treplay>) { return std::optional<tverdict>(); },
               [] { return false; }, *limits, tboard_settings{std::string(32, 'v'), {}, {}}});
  }
  // A run kept now on the table (and day), as the contract keeps one.
  int64_t keep(const std::string& table, const std::string& day, const std::string& name, uint64_t game) {
    tstored_run run;
    run.key = "key-" + name;
    run.name = name;
    run.table = table;
    run.day = day;
    run.difficulty = 1;
    run.height = 40;
    run.frames = 630;
    run.received_ms = now;
    run.digest = "digest-" + name;
    trun_fingerprint f;
    f.seed = static_cast<int32_t>(game);
    f.difficulty = 1;
    f.frames = 630;
    f.final_hash = game;
    return store->add_run(run, "replay of " + name, f).id;
  }
  std::string get(const std::string& path, const std::map<std::string, std::string>& query = {}) {
    trequest r;
    r.method = "GET";
    r.path = path;
    r.query = query;
    r.address = "127.0.0.1";
    const tresponse a = handle_request(r, *board);
    EXPECT_EQ(a.status, 200) << path;
    return a.body;
  }

  ttemp_folder folder;
  std::unique_ptr<tstore> store;
  std::unique_ptr<trate_limits> limits;
  std::unique_ptr<tboard> board;
  int64_t now = *parse_day("2027-01-03") * ms_per_day + 19 * 60 * minute_ms;
};

TEST_F(visitor_pages, times_follow_the_clock_while_the_tables_stay) {
  keep("easy", "", "ANN", 1);
  const struct {
    int64_t later_ms;
    const char* shown;
  } steps[] = {
      {0, "JUST NOW"},
      {30 * 1000, "JUST NOW"},
      {3 * minute_ms, "3 MIN AGO"},
      {3 * minute_ms + 20 * 1000, "3 MIN AGO"},
      {59 * minute_ms, "59 MIN AGO"},
      {2 * 60 * minute_ms, "2 H AGO"},
  };
  const int64_t start = now;
  for (const auto& s : steps) {
    now = start + s.later_ms;
    for (const std::string path : {"/", "/boards/easy"})
      EXPECT_NE(get(path).find(std::string(">") + s.shown + "<"), std::string::npos) << path << " at +" << s.later_ms;
  }
}

TEST_F(visitor_pages, a_daily_run_is_raced_only_while_its_day_is_open) {
  const std::string today = day_of(now);
  const int64_t id = keep("daily", today, "BEA", 2);
  const std::string race = "#race=" + std::to_string(id), watch = "#watch=" + std::to_string(id);
  EXPECT_NE(get("/").find(race), std::string::npos);
  EXPECT_NE(get("/boards/daily", {{"day", today}}).find(race), std::string::npos);
  // The next day the same table is a past day: watched, no longer raced.
  now += ms_per_day;
  const std::string past = get("/boards/daily", {{"day", today}});
  EXPECT_NE(past.find(watch), std::string::npos);
  EXPECT_EQ(past.find(race), std::string::npos);
  EXPECT_NE(get("/").find("href=\"/boards/daily?day=" + today + "\""), std::string::npos) << "linked as a past day";
}

}  // namespace
