// DAILY CLIMB on the scripted board: on the main menu only while ONLINE is
// on; without the board it says so and goes back; with it the card of the
// day comes first, then the day's climb is played from the board's seed and
// the day's table shows after the try.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/app.h"
#include "app/daily_card.h"
#include "app/daily_ghost.h"
#include "app/scores.h"
#include "game/replay_file.h"
#include "support/options_fixture.h"
#include "support/net_answers.h"

namespace {

using namespace app_test;

const char* const day_url = "http://board.test/v1/daily";
const char* const start_url = "http://board.test/v1/daily/start";
const char* const table_url = "http://board.test/v1/boards/daily";
const char* const day_answer = R"({"day":"2026-12-14","opens":"x","closes":"y"})";
const char* const card_keys = "ENTER OR CLICK: CLIMB    ESC: BACK";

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

// Whether the board gives no day for the card, or no try once the card is
// read, the player is told why and goes back.
TEST_F(daily_climb_test, WithoutTheBoardItSaysSoAndGoesBack) {
  ASSERT_TRUE(app.online->set_on(true));
  struct tcase {
    const char* what;
    bool board;
    std::optional<tnet_answer> day;    // the answer to GET /v1/daily
    std::optional<tnet_answer> start;  // and to POST /v1/daily/start
    const char* shown;
  };
  const std::optional<tnet_answer> day_ok = answered(200, day_answer);
  const tcase cases[] = {
      {"no network", false, std::nullopt, std::nullopt, "THE BOARD CANNOT BE REACHED"},
      {"a garbage day", true, answered(200, "\x01garbage"), std::nullopt, "THE BOARD'S ANSWER MADE NO SENSE"},
      {"a day that is no date", true, answered(200, R"({"day":"../../x"})"), std::nullopt,
       "THE BOARD'S ANSWER MADE NO SENSE"},
      {"busy", true, answered(503, R"({"error":"the board is busy"})"), std::nullopt, "THE BOARD IS BUSY"},
      {"a huge answer", true, answered(200, std::string(2u << 20, ' ')), std::nullopt,
       "THE BOARD'S ANSWER WAS TOO LONG"},
      {"silence", true, std::nullopt, std::nullopt, "THE BOARD DID NOT ANSWER IN TIME"},
      {"a garbage try", true, day_ok, answered(200, "\x01garbage"), "THE BOARD'S ANSWER MADE NO SENSE"},
      {"a seed out of range", true, day_ok, answered(200, R"({"day":"2026-12-14","seed":0})"),
       "THE BOARD'S ANSWER MADE NO SENSE"},
      {"too many tries", true, day_ok, answered(429, R"({"error":"too many tries of today's climb"})"),
       "TOO MANY TRIES OF TODAY'S CLIMB"},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.what);
    hp.board = nullptr;
    if (c.board)
      hp.board = [&](const tnet_request& r) -> std::optional<tnet_answer> {
        if (r.url == day_url) return c.day;
        if (r.url == start_url) return c.start;
        return answered(200, R"({"table":"daily","day":"2026-12-14","runs":[]})");
      };
    const size_t requests = hp.requests().size();
    const size_t frames = hp.all_frames().size();
    hp.set_frame_limit(hp.frames_presented() + 2000);
    // Enter on the card; the message goes by itself after a few seconds.
    hp.on_frame = [](theadless_platform& p, int64_t) {
      if (p.last_frame().has_text(card_keys)) p.press(tkey::enter);
    };
    app.play_daily();
    hp.on_frame = nullptr;
    bool said = false;
    for (size_t i = frames; i < hp.all_frames().size(); ++i) said = said || hp.all_frames()[i].has_text(c.shown);
    EXPECT_TRUE(said);
    const bool card = c.day && c.day->status == 200 && c.board && c.start;
    ASSERT_EQ(hp.requests().size(), requests + (card ? 3 : 2));
    EXPECT_EQ(hp.requests()[requests].method, "GET");
    EXPECT_EQ(hp.requests()[requests].url, day_url);
    EXPECT_EQ(hp.requests().back().url, card ? start_url : table_url);
  }
}

TEST_F(daily_climb_test, ATryIsPlayedFromTheBoardsSeedAndTheDaysTableFollows) {
  ASSERT_TRUE(app.online->set_on(true));
  // Without a ghost, whose fetching has tests of its own (daily_ghost_test).
  app.online->settings.ghost = tghost_choice::off;
  app.online->own_runs = {31};
  hp.set_answer_delay_ms(200);
  hp.board = [](const tnet_request& r) -> std::optional<tnet_answer> {
    if (r.url == day_url) return answered(200, day_answer);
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
  run({{30, {tkey::enter}}, {70, {tkey::escape}}, {180, {tkey::escape}}}, [&] { app.play_daily(); });
  EXPECT_TRUE(any_frame_has("ASKING THE BOARD FOR TODAY'S CLIMB..."));
  EXPECT_TRUE(any_frame_has("THE DAY'S BEST: ZED 90 FT"));
  EXPECT_TRUE(any_frame_has("STARTING YOUR TRY ON THE BOARD..."));
  EXPECT_TRUE(hp.last_frame().has_text("DAILY CLIMB 2026-12-14"));
  EXPECT_TRUE(hp.last_frame().has_text("2: ME (YOU)"));
  EXPECT_TRUE(hp.last_frame().has_text("YOUR PLACE: 2"));
  std::vector<std::string> urls;
  for (const tnet_request& r : hp.requests()) urls.push_back(r.url);
  EXPECT_EQ(urls, (std::vector<std::string>{day_url, table_url, start_url, table_url}));
  EXPECT_EQ(app.online->outbox->waiting(), 0u) << "a try without a name is not sent";
}

// Every try is started on the board, CLIMB AGAIN too: the board times each
// from its own start, and each hands out a try of its own; each after its
// card of the day, started with Enter or a click.
TEST_F(daily_climb_test, EachTryIsStartedOnTheBoard) {
  ASSERT_TRUE(app.online->set_on(true));
  app.online->settings.ghost = tghost_choice::off;
  hp.set_answer_delay_ms(100);
  int starts = 0;
  hp.board = [&](const tnet_request& r) -> std::optional<tnet_answer> {
    if (r.url == day_url) return answered(200, day_answer);
    if (r.url == "http://board.test/v1/daily/start")
      return answered(200, R"({"day":"2026-12-14","opens":"x","closes":"y","seed":4242,"started":"z","try":")" +
                               std::string(32, static_cast<char>('a' + starts++)) + "\"}");
    if (r.url == "http://board.test/v1/boards/daily")
      return answered(200, R"({"table":"daily","day":"2026-12-14","runs":[]})");
    return std::nullopt;
  };
  // Esc ends each game and leaves its game-over screen; on the day's table
  // Enter climbs again the first time, Esc goes back the second.
  int tables = 0, cards = 0;
  int64_t last_press = 0, clicked_at = -10;
  hp.set_frame_limit(hp.frames_presented() + 4000);
  hp.on_frame = [&](theadless_platform& p, int64_t index) {
    const tframe& f = p.last_frame();
    if (index == clicked_at + 1) p.set_mouse_down(false);
    if (f.has_text("ASKING THE BOARD FOR TODAY'S CLIMB...") || f.has_text("STARTING YOUR TRY ON THE BOARD...") ||
        index - last_press < 20)
      return;
    last_press = index;
    if (f.has_text(card_keys)) {
      // Enter starts the first try, a click the second.
      if (++cards == 1) {
        p.press(tkey::enter);
      } else {
        p.set_mouse(500, 400);
        p.set_mouse_down(true);
        clicked_at = index;
      }
    } else if (f.has_text("ENTER: CLIMB AGAIN    ESC: BACK") && f.has_text("NO CLIMBS YET TODAY")) {
      p.press(tables++ == 0 ? tkey::enter : tkey::escape);
    } else {
      p.press(tkey::escape);
    }
  };
  app.play_daily();
  hp.on_frame = nullptr;
  EXPECT_EQ(tables, 2);
  EXPECT_EQ(cards, 2) << "the card comes before CLIMB AGAIN's try too";
  EXPECT_EQ(starts, 2);
  std::vector<std::string> urls;
  for (const tnet_request& r : hp.requests()) urls.push_back(r.url);
  EXPECT_EQ(urls, (std::vector<std::string>{day_url, table_url, start_url, table_url, day_url, table_url, start_url,
                                            table_url}));
}

}  // namespace

namespace {

// The card of the day before a try: the date, the rules with the time the
// day's climb stays open, the day's best and the ghost; no try is started on
// the board while it is read, nor when the player leaves it with Esc.
TEST_F(daily_climb_test, TheCardOfTheDayComesBeforeATryAndEscLeavesWithoutOne) {
  ASSERT_TRUE(app.online->set_on(true));
  app.online->own_runs = {31};
  hp.set_answer_delay_ms(100);
  // 18:47:30 UTC: the day closes in 5 h 12 min and a half.
  constexpr int64_t midnight = 1797206400000;  // 2026-12-14 00:00 UTC
  hp.set_utc_base_ms(midnight + (18 * 60 + 47) * 60000 + 30000 - (hp.utc_ms() - midnight));
  std::string table = R"({"table":"daily","day":"2026-12-14","runs":[]})";
  hp.board = [&](const tnet_request& r) -> std::optional<tnet_answer> {
    if (r.url == day_url) return answered(200, day_answer);
    if (r.url == table_url) return answered(200, table);
    return answered(500, R"({"error":"no try should be started"})");
  };
  const auto card_frame = [&](size_t from) -> const tframe* {
    for (size_t i = from; i < hp.all_frames().size(); ++i)
      if (hp.all_frames()[i].has_text(card_keys)) return &hp.all_frames()[i];
    return nullptr;
  };
  hp.set_frame_limit(hp.frames_presented() + 1000);
  size_t from = hp.all_frames().size();
  run({{100, {tkey::escape}}}, [&] { app.play_daily(); });
  const tframe* card = card_frame(from);
  ASSERT_NE(card, nullptr);
  for (const char* line :
       {"DAILY CLIMB 2026-12-14", "ONE LEVEL FOR EVERYONE TODAY, ON EASY'S RULES, NO ASSIST",
        "CLIMB AS OFTEN AS YOU LIKE: YOUR BEST TRY COUNTS", "OPEN UNTIL 00:00 UTC, 5 H 12 MIN FROM NOW",
        "NO CLIMBS YET TODAY", "GHOST: THE DAY'S BEST, NONE YET"})
    EXPECT_TRUE(card->has_text(line)) << line;
  EXPECT_TRUE(hp.last_frame().has_text(card_keys)) << "the card stays until the player acts";
  std::vector<std::string> urls;
  for (const tnet_request& r : hp.requests()) urls.push_back(r.url);
  EXPECT_EQ(urls, (std::vector<std::string>{day_url, table_url})) << "no try started";

  // Later that day the player's own climb leads the table, and the ghost is
  // the player's best kept.
  table = R"({"table":"daily","day":"2026-12-14","runs":[{"place":1,"name":"ME","height":20,"frames":5,"id":31,)"
          R"("when":"x"}]})";
  app.online->settings.ghost = tghost_choice::my_best;
  treplay best;
  best.seed = 4242;
  best.height = 20;
  best.name = "ME";
  best.daily = true;
  ASSERT_TRUE(keep_daily_best("2026-12-14", 4242, best));
  from = hp.all_frames().size();
  run({{100, {tkey::escape}}}, [&] { app.play_daily(); });
  card = card_frame(from);
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(card->has_text("THE DAY'S BEST: ME 20 FT (YOU)"));
  EXPECT_TRUE(card->has_text("GHOST: YOUR BEST OF TODAY, 20 FT"));
  EXPECT_FALSE(card->has_text("NO CLIMBS YET TODAY"));
}

// The ghost line of the card, for each choice of OPTIONS, and the time left
// in the day.
TEST_F(daily_climb_test, TheCardSaysWhichGhostComesAndHowLongTheDayStaysOpen) {
  ASSERT_TRUE(app.online->set_on(true));
  const std::optional<tworld_table> led = parse_world_table(
      R"({"table":"daily","day":"2026-12-14","runs":[{"place":1,"name":"ZED","height":90,"frames":5,"id":30,)"
      R"("when":"x"}]})",
      "daily");
  const std::optional<tworld_table> empty =
      parse_world_table(R"({"table":"daily","day":"2026-12-14","runs":[]})", "daily");
  const std::optional<tworld_table> yesterday = parse_world_table(
      R"({"table":"daily","day":"2026-12-13","runs":[{"place":1,"name":"OLD","height":9,"frames":5,"id":3,)"
      R"("when":"x"}]})",
      "daily");
  ASSERT_TRUE(led && empty && yesterday);
  struct tghost_case {
    tghost_choice choice;
    int32_t kept;  // the player's best kept today, feet; 0: none
    std::optional<tworld_table> table;
    const char* line;
  };
  const tghost_case ghosts[] = {
      {tghost_choice::off, 50, led, "GHOST: OFF (SET IN OPTIONS)"},
      {tghost_choice::best_of_day, 0, led, "GHOST: THE DAY'S BEST, ZED 90 FT"},
      {tghost_choice::best_of_day, 0, empty, "GHOST: THE DAY'S BEST, NONE YET"},
      {tghost_choice::best_of_day, 0, std::nullopt, "GHOST: THE DAY'S BEST, FETCHED AS THE TRY STARTS"},
      {tghost_choice::best_of_day, 0, yesterday, "GHOST: THE DAY'S BEST, FETCHED AS THE TRY STARTS"},
      {tghost_choice::my_best, 0, led, "GHOST: YOUR BEST OF TODAY, NONE YET"},
      {tghost_choice::my_best, 50, empty, "GHOST: YOUR BEST OF TODAY, 50 FT"},
  };
  for (const tghost_case& c : ghosts) {
    SCOPED_TRACE(c.line);
    std::filesystem::remove_all(daily_folder_name);
    if (c.kept > 0) {
      treplay r;
      r.seed = 4242;
      r.height = c.kept;
      ASSERT_TRUE(keep_daily_best("2026-12-14", 4242, r));
    }
    app.online->settings.ghost = c.choice;
    EXPECT_EQ(daily_ghost_line(app, "2026-12-14", c.table), c.line);
  }
  struct ttime_case {
    int64_t closes_in_ms;
    const char* line;
  };
  const ttime_case times[] = {
      {0, "OPEN UNTIL 00:00 UTC, IN UNDER A MINUTE"},        {59999, "OPEN UNTIL 00:00 UTC, IN UNDER A MINUTE"},
      {60000, "OPEN UNTIL 00:00 UTC, 1 MIN FROM NOW"},       {3599999, "OPEN UNTIL 00:00 UTC, 59 MIN FROM NOW"},
      {3600000, "OPEN UNTIL 00:00 UTC, 1 H 0 MIN FROM NOW"}, {86400000, "OPEN UNTIL 00:00 UTC, 24 H 0 MIN FROM NOW"},
  };
  for (const ttime_case& c : times) {
    tdaily_card card;
    card.day = "2026-12-14";
    card.closes_in_ms = c.closes_in_ms;
    const std::vector<std::string> lines = daily_card_lines(app, card, "GHOST");
    EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end()) << c.line;
  }
}

}  // namespace

namespace {

// A run raced from a link: its card names it as the ghost; a run of
// another day is refused with the day that is open before any try is
// started on the board.
TEST_F(daily_climb_test, ARacedRunIsTheCardsGhostAndAnotherDaysIsRefusedFirst) {
  ASSERT_TRUE(app.online->set_on(true));
  hp.board = [](const tnet_request& r) -> std::optional<tnet_answer> {
    if (r.url == day_url) return answered(200, day_answer);
    if (r.url == table_url) return answered(200, R"({"table":"daily","day":"2026-12-14","runs":[]})");
    return answered(500, R"({"error":"no try should be started"})");
  };
  treplay raced;
  raced.seed = 4242;
  raced.height = 77;
  raced.name = "RACER";
  raced.daily = true;
  hp.set_frame_limit(hp.frames_presented() + 2000);
  size_t from = hp.all_frames().size();
  run({{40, {tkey::escape}}}, [&] { app.race_daily(raced, "2026-12-14"); });
  bool named = false;
  for (size_t i = from; i < hp.all_frames().size(); ++i)
    named = named || hp.all_frames()[i].has_text("GHOST: THE RUN YOU RACE, RACER 77 FT");
  EXPECT_TRUE(named);

  from = hp.all_frames().size();
  const size_t asked = hp.requests().size();
  run({}, [&] { app.race_daily(raced, "2026-12-13"); });
  bool refused = false;
  for (size_t i = from; i < hp.all_frames().size(); ++i)
    refused =
        refused || hp.all_frames()[i].has_text("THAT RUN IS OF 2026-12-13: ONLY TODAY'S CLIMB (2026-12-14) IS OPEN");
  EXPECT_TRUE(refused);
  for (size_t i = asked; i < hp.requests().size(); ++i) EXPECT_NE(hp.requests()[i].url, start_url);
}

// The card by the pointer: BACK in the bottom-right corner goes back, a tap
// on CLIMB in the bottom-left or anywhere else on the card starts the try.
TEST_F(daily_climb_test, TheCardsBackTargetGoesBackAndATapElsewhereClimbs) {
  const double u = app.screen_width / 1024.0;
  const int h = app.screen_height;
  struct tcase {
    const char* where;
    int x, y;
    bool climbs;
  };
  const tcase cases[] = {
      {"BACK", app.screen_width - static_cast<int>(96 * u), h - static_cast<int>(26 * u), false},
      {"CLIMB", static_cast<int>(96 * u), h - static_cast<int>(26 * u), true},
      {"the middle", app.screen_width / 2, h / 2, true},
  };
  for (const tcase& c : cases) {
    tdaily_card card;
    card.day = "2026-12-14";
    const int64_t first = hp.frames_presented();
    hp.on_frame = [&c, first](theadless_platform& p, int64_t index) {
      if (index - first == 2) {
        p.set_mouse(c.x, c.y);
        p.set_mouse_down(true);
      }
      if (index - first == 30) p.press(tkey::escape);  // the tap did nothing
    };
    EXPECT_EQ(show_daily_card(app, card, "GHOST"), c.climbs) << c.where;
    hp.on_frame = nullptr;
    EXPECT_EQ(hp.frames_presented() - first, 3) << c.where << ": the tap answers at once";
    EXPECT_TRUE(hp.last_frame().has_text("BACK")) << c.where;
    EXPECT_TRUE(hp.last_frame().has_text("CLIMB")) << c.where;
    hp.set_mouse_down(false);
    hp.present_paced();  // the button's release in a frame of its own
  }
}

}  // namespace

namespace {

// SHOW HEIGHT in the daily climb: a try enters the day's table, not EASY's,
// so the best shown beside the height is the day's best, as the card shows
// it, on every try; a day with no runs yet shows none (never EASY's).
TEST_F(daily_climb_test, ShowHeightsBestIsTheDaysNeverEasys) {
  ASSERT_TRUE(app.online->set_on(true));
  app.online->settings.ghost = tghost_choice::off;
  app.readable.show_height = true;
  fill_default_scores(app.score_tables[easy_table]);
  insert_score("KONG", 593, app.score_tables[easy_table]);
  struct tcase {
    const char* what;
    std::string runs;
    const char* table_text;  // the day's table, told by this line
    std::set<std::string> bests;
  };
  const tcase cases[] = {
      {"a day led by ZED",
       R"([{"place":1,"name":"ZED","height":90,"frames":5,"id":30,"when":"x"}])",
       "1: ZED",
       {"BEST 90 FT"}},
      {"a day with no runs yet", "[]", "NO CLIMBS YET TODAY", {}},
  };
  for (const tcase& c : cases) {
    hp.set_answer_delay_ms(100);
    const std::string table = R"({"table":"daily","day":"2026-12-14","runs":)" + c.runs + "}";
    hp.board = [&](const tnet_request& r) -> std::optional<tnet_answer> {
      if (r.url == day_url) return answered(200, day_answer);
      if (r.url == start_url)
        return answered(200, R"({"day":"2026-12-14","opens":"x","closes":"y","seed":4242,"started":"z"})");
      if (r.url == table_url) return answered(200, table);
      return std::nullopt;
    };
    // Enter on each card, Esc ends each try (and, held, leaves GAME OVER);
    // the day's table climbs again once and is left the second time.
    int tables = 0;
    int64_t last_press = 0;
    int play_frames[2] = {0, 0};
    std::set<std::string> bests[2];
    hp.set_frame_limit(hp.frames_presented() + 4000);
    hp.on_frame = [&](theadless_platform& p, int64_t index) {
      const tframe& f = p.last_frame();
      bool playing = false;
      for (const tdraw_call* t : f.of_kind(tdraw_kind::text)) playing = playing || t->text.rfind("HEIGHT ", 0) == 0;
      if (playing && tables < 2) {
        ++play_frames[tables];
        for (const tdraw_call* t : f.of_kind(tdraw_kind::text))
          if (t->text.rfind("BEST ", 0) == 0) bests[tables].insert(t->text);
      }
      if (f.has_text("ASKING THE BOARD FOR TODAY'S CLIMB...") || f.has_text("STARTING YOUR TRY ON THE BOARD...") ||
          index - last_press < 20)
        return;
      last_press = index;
      if (f.has_text(card_keys))
        p.press(tkey::enter);
      else if (f.has_text("ENTER: CLIMB AGAIN    ESC: BACK") && f.has_text(c.table_text))
        p.press(tables++ == 0 ? tkey::enter : tkey::escape);
      else
        p.press(tkey::escape);
    };
    app.play_daily();
    hp.on_frame = nullptr;
    EXPECT_EQ(tables, 2) << c.what;
    for (int t = 0; t < 2; ++t) {
      EXPECT_GT(play_frames[t], 0) << c.what << ", try " << t + 1;
      EXPECT_EQ(bests[t], c.bests) << c.what << ", try " << t + 1;
    }
  }
}

}  // namespace
