// The ghost of a try of the daily climb, on the scripted board: the day's
// best run (on the table the card of the day fetched) downloaded when the
// try starts, or the player's own best kept in the
// player's folder, or none; whatever goes wrong, the try starts without one
// after a short wait at most.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/app.h"
#include "app/daily_ghost.h"
#include "game/ghost.h"
#include "game/replay_file.h"
#include "support/net_answers.h"
#include "support/options_fixture.h"
#include "world/difficulty.h"

namespace {

using namespace app_test;

constexpr int32_t day_seed = 4242;
const char* const today = "2026-12-14";
const char* const day_url = "http://board.test/v1/daily";
const char* const start_url = "http://board.test/v1/daily/start";
const char* const table_url = "http://board.test/v1/boards/daily";
const char* const replay_url = "http://board.test/v1/runs/30/replay";
const char* const card_keys = "ENTER OR CLICK: CLIMB    ESC: BACK";
const char* const table_answer =
    R"({"table":"daily","day":"2026-12-14","runs":[{"place":1,"name":"ZED","height":90,"frames":300,"id":30,)"
    R"("when":"x"},{"place":2,"name":"ME","height":20,"frames":5,"id":31,"when":"x"}]})";

// A short climb of the day, as the board hands it out: D held, then A.
treplay day_run(int32_t seed = day_seed, int32_t height = 90) {
  treplay r;
  r.difficulty = difficulty_easy;
  r.screen_width = 1024;
  r.screen_height = 768;
  r.seed = seed;
  r.game_version = game_version();
  r.name = "ZED";
  r.height = height;
  r.daily = true;
  treplay_input d, a;
  d.bits = replay_d;
  a.bits = replay_a;
  for (int i = 0; i < 150; ++i) r.add_frame(d);
  for (int i = 0; i < 150; ++i) r.add_frame(a);
  return r;
}

class daily_ghost_test : public options_fixture {
 protected:
  void SetUp() override {
    options_fixture::SetUp();
    use_test_board();
    ASSERT_TRUE(app.online->set_on(true));
    hp.set_answer_delay_ms(100);
    hp.set_frame_limit(hp.frames_presented() + 3000);
  }

  // The board of the day: its seed, its table, and replay_body for run 30
  // (none: it never answers).
  void board_with(std::optional<tnet_answer> replay_body) {
    hp.board = [replay_body](const tnet_request& r) -> std::optional<tnet_answer> {
      if (r.url == day_url) return answered(200, R"({"day":"2026-12-14"})");
      if (r.url == start_url) return answered(200, R"({"day":"2026-12-14","seed":4242})");
      if (r.url == table_url) return answered(200, table_answer);
      if (r.url == replay_url) return replay_body;
      return std::nullopt;
    };
  }

  struct ttry {
    int play_frames = 0;
    int with_readout = 0;
    int waiting_frames = 0;  // frames of the wait for the ghost
  };
  // One try: Enter on the card of the day, 60 play frames, then Esc held
  // ends it, leaves GAME OVER and the day's table.
  ttry one_try() {
    ttry t;
    const size_t first = hp.all_frames().size();
    hp.on_frame = [&t](theadless_platform& p, int64_t) {
      if (p.last_frame().has_text(card_keys)) p.press(tkey::enter);
      if (!p.last_frame().paced) ++t.play_frames;
      if (t.play_frames >= 60) p.press(tkey::escape);
    };
    app.play_daily();
    hp.on_frame = nullptr;
    for (size_t i = first; i < hp.all_frames().size(); ++i) {
      const tframe& f = hp.all_frames()[i];
      if (f.has_text("FETCHING THE GHOST...")) ++t.waiting_frames;
      if (!f.paced)
        for (const tdraw_call* c : f.of_kind(tdraw_kind::text))
          if (c->text.rfind("GHOST ", 0) == 0) {
            ++t.with_readout;
            break;
          }
    }
    return t;
  }

  // The addresses asked for since request number from.
  std::vector<std::string> urls(size_t from = 0) const {
    std::vector<std::string> u;
    for (size_t i = from; i < hp.requests().size(); ++i) u.push_back(hp.requests()[i].url);
    return u;
  }
};

TEST_F(daily_ghost_test, TheDaysBestIsFetchedWhenTheTryStartsAndClimbsBeside) {
  board_with(answered(200, encode_replay(day_run())));
  const ttry t = one_try();
  EXPECT_GE(t.play_frames, 60);
  EXPECT_EQ(t.with_readout, t.play_frames) << "the readout shows in every play frame";
  EXPECT_EQ(urls(), (std::vector<std::string>{day_url, table_url, start_url, replay_url, table_url}));
}

// Every way of having no ghost: the try starts all the same, soon, and
// without a readout.
TEST_F(daily_ghost_test, WithoutAGhostToBeHadTheTryStartsWithoutOne) {
  struct tcase {
    const char* what;
    std::optional<tnet_answer> replay;
  };
  const tcase cases[] = {
      {"no such run", answered(404, R"({"error":"no such run"})")},
      {"not a replay", answered(200, "\x01garbage")},
      {"another day's seed", answered(200, encode_replay(day_run(day_seed + 1)))},
      {"the board silent", std::nullopt},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t from = hp.requests().size();
    board_with(c.replay);
    const ttry t = one_try();
    EXPECT_GE(t.play_frames, 60);
    EXPECT_EQ(t.with_readout, 0);
    EXPECT_LE(t.waiting_frames, 3 * 60 + 2) << "a short wait at most";
    EXPECT_EQ(urls(from), (std::vector<std::string>{day_url, table_url, start_url, replay_url, table_url}));
  }
}

TEST_F(daily_ghost_test, EscSkipsTheWait) {
  board_with(std::nullopt);
  int waiting = 0, play_frames = 0;
  hp.on_frame = [&](theadless_platform& p, int64_t) {
    if (p.last_frame().has_text(card_keys)) p.press(tkey::enter);
    if (p.last_frame().has_text("FETCHING THE GHOST...") && ++waiting == 3) p.press(tkey::escape);
    if (!p.last_frame().paced) ++play_frames;
    if (play_frames >= 30) p.press(tkey::escape);
  };
  app.play_daily();
  hp.on_frame = nullptr;
  EXPECT_EQ(waiting, 3);
  EXPECT_GE(play_frames, 30) << "the try was played";
}

TEST_F(daily_ghost_test, MyBestComesFromThePlayersFolderWithoutAskingTheBoard) {
  app.online->settings.ghost = tghost_choice::my_best;
  board_with(std::nullopt);
  // None kept yet: no ghost.
  EXPECT_EQ(one_try().with_readout, 0);
  ASSERT_TRUE(keep_daily_best(today, day_seed, day_run()));
  const size_t from = hp.requests().size();
  const ttry t = one_try();
  EXPECT_EQ(t.with_readout, t.play_frames);
  EXPECT_EQ(t.waiting_frames, 0);
  EXPECT_EQ(urls(from), (std::vector<std::string>{day_url, table_url, start_url, table_url}));
}

TEST_F(daily_ghost_test, OffMeansNoGhostAndNoRequestForIt) {
  app.online->settings.ghost = tghost_choice::off;
  board_with(answered(200, encode_replay(day_run())));
  EXPECT_EQ(one_try().with_readout, 0);
  EXPECT_EQ(urls(), (std::vector<std::string>{day_url, table_url, start_url, table_url}));
}

// The player's best of the day is kept when it climbed higher than the one
// kept; the other days' go; a day that is no date names no file.
TEST_F(daily_ghost_test, TheBestOfTheDayIsKeptWhenHigher) {
  struct tstep {
    const char* what;
    const char* day;
    int32_t seed;
    int32_t height;
    bool kept;
    int32_t kept_height;  // what the day's file then holds
  };
  const tstep steps[] = {
      {"the first", today, day_seed, 40, true, 40},
      {"a lower one", today, day_seed, 30, false, 40},
      {"as high", today, day_seed, 40, false, 40},
      {"a higher one", today, day_seed, 55, true, 55},
      {"a day that is no date", "../../x", day_seed, 99, false, 55},
  };
  for (const tstep& s : steps) {
    SCOPED_TRACE(s.what);
    EXPECT_EQ(keep_daily_best(s.day, s.seed, day_run(s.seed, s.height)), s.kept);
    treplay back;
    ASSERT_EQ(read_replay_file(daily_best_path(today), back), treplay_error::none);
    EXPECT_EQ(back.height, s.kept_height);
  }
  EXPECT_FALSE(fs::exists("x.zbr"));
  // A kept file of another seed (the board's secret changed) is no best.
  write_file(daily_best_path(today), encode_replay(day_run(day_seed + 1, 500)));
  EXPECT_TRUE(keep_daily_best(today, day_seed, day_run(day_seed, 10)));
  // The next day's best sends the old day's away.
  EXPECT_TRUE(keep_daily_best("2026-12-15", day_seed + 7, day_run(day_seed + 7, 5)));
  EXPECT_FALSE(fs::exists(daily_best_path(today)));
  EXPECT_TRUE(fs::exists(daily_best_path("2026-12-15")));
}

}  // namespace
