// DAILY CLIMB on the scripted board: on the main menu only while ONLINE is
// on; without the board it says so and goes back; with it the day's climb is
// played from the board's seed and the day's table shows after the try.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/app.h"
#include "app/scores.h"
#include "support/options_fixture.h"
#include "support/net_answers.h"

namespace {

using namespace app_test;

class daily_climb_test : public options_fixture {
 protected:
  void SetUp() override {
    options_fixture::SetUp();
    use_test_board();
  }
  // Runs fn; after presented frame i the keys keys_after[i].
  void run(const std::map<int64_t, std::vector<tkey>>& keys_after, const std::function<void()>& fn) {
    const int64_t first = hp.frames_presented();
    hp.on_frame = [&, first](theadless_platform& p, int64_t index) {
      auto it = keys_after.find(index - first);
      if (it != keys_after.end())
        for (tkey k : it->second) p.press(k);
    };
    fn();
    hp.on_frame = nullptr;
  }
  // Plays DAILY CLIMB as a player who ends each try with Esc (which, held,
  // leaves its game-over screen too), climbs again from the day's table (told
  // by table_text) the first time it shows and goes back the second; watch
  // sees every frame presented, with the number of tables shown before it.
  // Returns the number of tables shown.
  int climb_twice(const std::string& table_text, const std::function<void(const tframe&, int tables)>& watch = {}) {
    int tables = 0;
    int64_t last_press = 0;
    hp.set_frame_limit(hp.frames_presented() + 4000);
    hp.on_frame = [&](theadless_platform& p, int64_t index) {
      const tframe& f = p.last_frame();
      if (watch) watch(f, tables);
      if (f.has_text("ASKING THE BOARD FOR TODAY'S CLIMB...") || index - last_press < 20) return;
      last_press = index;
      if (f.has_text("ENTER: CLIMB AGAIN    ESC: BACK") && f.has_text(table_text)) {
        p.press(tables++ == 0 ? tkey::enter : tkey::escape);
      } else {
        p.press(tkey::escape);
      }
    };
    app.play_daily();
    hp.on_frame = nullptr;
    return tables;
  }
  bool any_frame_has(const std::string& text) const {
    for (const tframe& f : hp.all_frames())
      if (f.has_text(text)) return true;
    return false;
  }
};

TEST_F(daily_climb_test, TheMainMenuOffersItOnlyWhileOnlineIsOn) {
  int chosen = 0;
  run({{0, {tkey::down}}, {1, {tkey::enter}}}, [&] { chosen = app.main_menu(1); });
  EXPECT_FALSE(any_frame_has("DAILY CLIMB"));
  EXPECT_EQ(chosen, 2) << "TUTORIAL";
  ASSERT_TRUE(app.online->set_on(true));
  run({{0, {tkey::down}}, {1, {tkey::enter}}}, [&] { chosen = app.main_menu(1); });
  EXPECT_TRUE(hp.last_frame().has_text("DAILY CLIMB"));
  EXPECT_EQ(chosen, main_item_daily);
  // The other lines answer as they do without it.
  run({{0, {tkey::down}}, {1, {tkey::down}}, {2, {tkey::enter}}}, [&] { chosen = app.main_menu(1); });
  EXPECT_EQ(chosen, 2) << "TUTORIAL";
  run({{0, {tkey::enter}}}, [&] { chosen = app.main_menu(2); });
  EXPECT_EQ(chosen, 2) << "the highlight comes back on TUTORIAL";
}

TEST_F(daily_climb_test, WithoutTheBoardItSaysSoAndGoesBack) {
  ASSERT_TRUE(app.online->set_on(true));
  struct tcase {
    const char* what;
    bool board;
    std::optional<tnet_answer> answer;
    const char* shown;
  };
  const tcase cases[] = {
      {"no network", false, std::nullopt, "THE BOARD CANNOT BE REACHED"},
      {"garbage", true, answered(200, "\x01garbage"), "THE BOARD'S ANSWER MADE NO SENSE"},
      {"a seed out of range", true, answered(200, R"({"day":"2026-12-14","seed":0})"),
       "THE BOARD'S ANSWER MADE NO SENSE"},
      {"busy", true, answered(503, R"({"error":"the board is busy"})"), "THE BOARD IS BUSY"},
      {"a huge answer", true, answered(200, std::string(2u << 20, ' ')), "THE BOARD'S ANSWER WAS TOO LONG"},
      {"silence", true, std::nullopt, "THE BOARD DID NOT ANSWER IN TIME"},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.what);
    hp.board = nullptr;
    if (c.board) hp.board = [&](const tnet_request&) { return c.answer; };
    const size_t requests = hp.requests().size();
    const size_t frames = hp.all_frames().size();
    hp.set_frame_limit(hp.frames_presented() + 2000);
    // The message goes by itself after a few seconds.
    run({}, [&] { app.play_daily(); });
    bool said = false;
    for (size_t i = frames; i < hp.all_frames().size(); ++i) said = said || hp.all_frames()[i].has_text(c.shown);
    EXPECT_TRUE(said);
    ASSERT_EQ(hp.requests().size(), requests + 1);
    EXPECT_EQ(hp.requests().back().method, "POST");
    EXPECT_EQ(hp.requests().back().url, "http://board.test/v1/daily/start");
  }
}

TEST_F(daily_climb_test, ATryIsPlayedFromTheBoardsSeedAndTheDaysTableFollows) {
  ASSERT_TRUE(app.online->set_on(true));
  // Without a ghost, whose fetching has tests of its own (daily_ghost_test).
  app.online->settings.ghost = tghost_choice::off;
  app.online->own_runs = {31};
  hp.set_answer_delay_ms(200);
  hp.board = [](const tnet_request& r) -> std::optional<tnet_answer> {
    if (r.url == "http://board.test/v1/daily/start")
      return answered(200, R"({"day":"2026-12-14","opens":"x","closes":"y","seed":4242,"started":"z"})");
    if (r.url == "http://board.test/v1/boards/daily")
      return answered(200, R"({"table":"daily","day":"2026-12-14","runs":[{"place":1,"name":"ZED","height":90,)"
                           R"("frames":5,"id":30,"when":"x"},{"place":2,"name":"ME","height":20,"frames":5,"id":31,)"
                           R"("when":"x"}]})");
    return std::nullopt;
  };
  // Esc in the game ends it at once (no height: no name, nothing sent), and,
  // held, leaves the game-over screen; the table then shows; Esc goes back.
  hp.set_frame_limit(hp.frames_presented() + 2000);
  run({{40, {tkey::escape}}, {150, {tkey::escape}}}, [&] { app.play_daily(); });
  EXPECT_TRUE(any_frame_has("ASKING THE BOARD FOR TODAY'S CLIMB..."));
  EXPECT_TRUE(hp.last_frame().has_text("DAILY CLIMB 2026-12-14"));
  EXPECT_TRUE(hp.last_frame().has_text("2: ME (YOU)"));
  EXPECT_TRUE(hp.last_frame().has_text("YOUR PLACE: 2"));
  ASSERT_EQ(hp.requests().size(), 2u);
  EXPECT_EQ(hp.requests()[1].url, "http://board.test/v1/boards/daily");
  EXPECT_EQ(app.online->outbox->waiting(), 0u) << "a try without a name is not sent";
}

// Every try is started on the board, CLIMB AGAIN too: the board times each
// from its own start, and each hands out a try of its own.
TEST_F(daily_climb_test, EachTryIsStartedOnTheBoard) {
  ASSERT_TRUE(app.online->set_on(true));
  app.online->settings.ghost = tghost_choice::off;
  hp.set_answer_delay_ms(100);
  int starts = 0;
  hp.board = [&](const tnet_request& r) -> std::optional<tnet_answer> {
    if (r.url == "http://board.test/v1/daily/start")
      return answered(200, R"({"day":"2026-12-14","opens":"x","closes":"y","seed":4242,"started":"z","try":")" +
                               std::string(32, static_cast<char>('a' + starts++)) + "\"}");
    if (r.url == "http://board.test/v1/boards/daily")
      return answered(200, R"({"table":"daily","day":"2026-12-14","runs":[]})");
    return std::nullopt;
  };
  EXPECT_EQ(climb_twice("NO CLIMBS YET TODAY"), 2);
  EXPECT_EQ(starts, 2);
  std::vector<std::string> urls;
  for (const tnet_request& r : hp.requests()) urls.push_back(r.url);
  EXPECT_EQ(urls, (std::vector<std::string>{"http://board.test/v1/daily/start", "http://board.test/v1/boards/daily",
                                            "http://board.test/v1/daily/start", "http://board.test/v1/boards/daily"}));
}

// SHOW HEIGHT in the daily climb: a try enters the day's table, not EASY's,
// so no best is shown before the day's table has been seen (EASY's is not
// the day's), and the day's best on every try after.
TEST_F(daily_climb_test, ShowHeightsBestIsTheDaysOnceItsTableIsKnown) {
  ASSERT_TRUE(app.online->set_on(true));
  app.online->settings.ghost = tghost_choice::off;
  app.readable.show_height = true;
  fill_default_scores(app.score_tables[easy_table]);
  insert_score("KONG", 593, app.score_tables[easy_table]);
  hp.set_answer_delay_ms(100);
  hp.board = [&](const tnet_request& r) -> std::optional<tnet_answer> {
    if (r.url == "http://board.test/v1/daily/start")
      return answered(200, R"({"day":"2026-12-14","opens":"x","closes":"y","seed":4242,"started":"z"})");
    if (r.url == "http://board.test/v1/boards/daily")
      return answered(200, R"({"table":"daily","day":"2026-12-14","runs":[{"place":1,"name":"ZED","height":90,)"
                           R"("frames":5,"id":30,"when":"x"}]})");
    return std::nullopt;
  };
  int play_frames[2] = {0, 0};
  std::set<std::string> bests[2];
  const int tables = climb_twice("1: ZED", [&](const tframe& f, int tries) {
    bool playing = false;
    for (const tdraw_call* c : f.of_kind(tdraw_kind::text)) playing = playing || c->text.rfind("HEIGHT ", 0) == 0;
    if (!playing || tries >= 2) return;
    ++play_frames[tries];
    for (const tdraw_call* c : f.of_kind(tdraw_kind::text))
      if (c->text.rfind("BEST ", 0) == 0) bests[tries].insert(c->text);
  });
  EXPECT_EQ(tables, 2);
  EXPECT_GT(play_frames[0], 0);
  EXPECT_GT(play_frames[1], 0);
  EXPECT_TRUE(bests[0].empty()) << *bests[0].begin();
  EXPECT_EQ(bests[1], (std::set<std::string>{"BEST 90 FT"}));
}

}  // namespace
