// The WORLD pages of SCORES on the scripted board: the table shown with the
// player's own runs marked, the copy kept for offline viewing with its
// time, and a board that answers garbage, nothing, or too much.
#include <gtest/gtest.h>

#include <filesystem>
#include <tuple>

#include "app/app.h"
#include "app/table_enter.h"
#include "app/world_table.h"
#include "game/replay_file.h"
#include "support/options_fixture.h"
#include "support/net_answers.h"
#include "support/short_replay.h"

namespace {

using namespace app_test;

const char* const easy_answer =
    R"({"table":"easy","runs":[{"place":1,"name":"ANN","height":412,"frames":900,"id":7,"when":"x"},)"
    R"({"place":2,"name":"BOB","height":300,"frames":800,"id":9,"when":"x"}]})";

class world_screen_test : public options_fixture {
 protected:
  void SetUp() override {
    options_fixture::SetUp();
    use_test_board();
    ASSERT_TRUE(app.online->set_on(true));
    app.online->own_runs = {9};
  }
  // Runs the WORLD screen; after presented frame i the keys keys_after[i].
  void run_world(const std::map<int64_t, std::vector<tkey>>& keys_after) {
    const int64_t first = hp.frames_presented();
    hp.on_frame = [&, first](theadless_platform& p, int64_t index) {
      auto it = keys_after.find(index - first);
      if (it != keys_after.end())
        for (tkey k : it->second) p.press(k);
    };
    app.show_world();
    hp.on_frame = nullptr;
  }
  bool last_has(const std::string& text) const { return hp.last_frame().has_text(text); }
};

TEST_F(world_screen_test, TheTableShowsWithOwnRunsMarkedAndIsKept) {
  hp.set_answer_delay_ms(100);
  hp.board = [](const tnet_request& r) -> std::optional<tnet_answer> {
    if (r.url == "http://board.test/v1/boards/easy") return answered(200, easy_answer);
    return answered(404, R"({"error":"no such table"})");
  };
  run_world({{0, {}}, {20, {tkey::escape}}});
  EXPECT_TRUE(hp.all_frames().front().has_text("ASKING THE BOARD..."));
  EXPECT_TRUE(last_has("WORLD EASY"));
  EXPECT_TRUE(last_has("1: ANN"));
  EXPECT_TRUE(last_has("2: BOB (YOU)"));
  EXPECT_TRUE(last_has("412 FT"));
  EXPECT_TRUE(last_has("FETCHED 2026-12-14 00:00 UTC"));
  ASSERT_EQ(hp.requests().size(), 1u);
  EXPECT_EQ(hp.requests()[0].method, "GET");
  EXPECT_TRUE(hp.requests()[0].headers.empty()) << "a read says nothing of the player";

  // Offline later: the kept copy, with the time it was fetched.
  hp.advance_us(int64_t{3600} * 1000000);
  hp.board = nullptr;
  run_world({{5, {tkey::escape}}});
  EXPECT_TRUE(last_has("2: BOB (YOU)"));
  EXPECT_TRUE(last_has("THE BOARD CANNOT BE REACHED: COPY OF 2026-12-14 00:00 UTC"));
}

// The chosen run's link in the board's page stands under the table; C (as
// typed, either case) puts it on the clipboard; no run chosen, no link and
// nothing copied.
TEST_F(world_screen_test, TheChosenRunsLinkIsShownAndCCopiesIt) {
  app.online->settings.board = "http://board.test/";
  hp.board = [](const tnet_request& r) -> std::optional<tnet_answer> {
    if (r.url == "http://board.test/v1/boards/easy") return answered(200, easy_answer);
    return answered(404, R"({"error":"no such table"})");
  };
  const int64_t first = hp.frames_presented();
  const size_t start = hp.all_frames().size();
  hp.on_frame = [first](theadless_platform& p, int64_t index) {
    const int64_t i = index - first;
    if (i == 2) p.type_char('c');  // nothing chosen yet
    if (i == 3) p.press(tkey::down);
    if (i == 5) p.press(tkey::down);
    if (i == 6) p.type_char('C');
    if (i == 8) p.press(tkey::escape);
  };
  app.show_world();
  hp.on_frame = nullptr;
  const auto& frames = hp.all_frames();
  ASSERT_EQ(frames.size(), start + 9);
  EXPECT_FALSE(frames[start + 3].has_text("http://board.test/play/#watch=7"));
  EXPECT_TRUE(frames[start + 4].has_text("http://board.test/play/#watch=7"));
  EXPECT_TRUE(frames[start + 4].has_text(
      "LEFT-RIGHT: TABLE    UP-DOWN, ENTER: WATCH A RUN    C OR CLICK THE LINK: COPY IT    ESC: BACK"));
  EXPECT_TRUE(frames[start + 6].has_text("http://board.test/play/#watch=9"));
  EXPECT_TRUE(frames[start + 7].has_text("THE LINK IS COPIED: PASTE IT TO A FRIEND"));
  ASSERT_EQ(hp.texts_copied().size(), 1u);
  EXPECT_EQ(hp.texts_copied()[0], "http://board.test/play/#watch=9");
}

// With LINE MARKER on, the chosen run's row stands between "> " and " <",
// outside its place and height; before a choice there are no marks.
TEST_F(world_screen_test, WithLineMarkerTheChosenRunStandsBetweenTheMarks) {
  app.readable.line_marker = true;
  hp.board = [](const tnet_request& r) -> std::optional<tnet_answer> {
    if (r.url == "http://board.test/v1/boards/easy") return answered(200, easy_answer);
    return answered(404, R"({"error":"no such table"})");
  };
  const size_t start = hp.all_frames().size();
  run_world({{3, {tkey::down}}, {5, {tkey::down}}, {7, {tkey::escape}}});
  const auto& frames = hp.all_frames();
  ASSERT_GE(frames.size(), start + 7);
  EXPECT_FALSE(frames[start + 3].has_text("> ")) << "nothing chosen yet";
  for (const auto& [frame, row, height] :
       {std::tuple{start + 4, "1: ANN", "412 FT"}, std::tuple{start + 6, "2: BOB (YOU)", "300 FT"}}) {
    const tframe& f = frames[frame];
    const tdraw_call* left = f.find_text("> ");
    const tdraw_call* right = f.find_text(" <");
    const tdraw_call* name = f.find_text(row);
    const tdraw_call* feet = f.find_text(height);
    ASSERT_TRUE(left && right && name && feet) << row;
    EXPECT_EQ(left->y, name->y) << row;
    EXPECT_EQ(right->y, name->y) << row;
    EXPECT_LE(left->x + left->w * left->scale_x, name->x) << row;
    EXPECT_GE(right->x, feet->x + feet->w * feet->scale_x - 1e-6) << row;
  }
}

TEST_F(world_screen_test, ABoardThatAnswersBadlyIsSaidSo) {
  struct tcase {
    const char* what;
    std::optional<tnet_answer> answer;
    const char* shown;
  };
  const tcase cases[] = {
      {"garbage", answered(200, "\x01\x02 not json"), "THE BOARD'S ANSWER MADE NO SENSE"},
      {"another table", answered(200, R"({"table":"hard","runs":[]})"), "THE BOARD'S ANSWER MADE NO SENSE"},
      {"a line of the wrong shape", answered(200, R"({"table":"easy","runs":[{"place":"1"}]})"),
       "THE BOARD'S ANSWER MADE NO SENSE"},
      {"a refusal", answered(503, R"({"error":"the board is busy"})"), "THE BOARD IS BUSY"},
      {"a huge answer", answered(200, std::string(1u << 20, '[')), "THE BOARD'S ANSWER WAS TOO LONG"},
      {"no answer", std::nullopt, "THE BOARD DID NOT ANSWER IN TIME"},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(world_folder_name);
    hp.board = [&](const tnet_request&) { return c.answer; };
    // Ten seconds of frames: past the time-out of a read.
    run_world({{11 * 60, {tkey::escape}}});
    EXPECT_TRUE(last_has(c.shown));
    EXPECT_FALSE(last_has("1: ANN"));
  }
}

TEST_F(world_screen_test, LeftAndRightTurnThePagesAndADamagedReplayIsNotShown) {
  hp.board = [](const tnet_request& r) -> std::optional<tnet_answer> {
    if (r.url == "http://board.test/v1/boards/daily")
      return answered(200, R"({"table":"daily","day":"2026-12-14","runs":[{"place":1,"name":"CY","height":50,)"
                           R"("frames":10,"id":3,"when":"x"}]})");
    if (r.url == "http://board.test/v1/runs/3/replay") return answered(200, "ZBRP but not a replay");
    return answered(200, easy_answer);
  };
  // Left from EASY wraps round to DAILY; Down chooses its run, Enter fetches it.
  run_world({{2, {tkey::left}}, {4, {tkey::down}}, {5, {tkey::enter}}, {8, {tkey::escape}}});
  EXPECT_TRUE(last_has("WORLD DAILY 2026-12-14"));
  EXPECT_TRUE(last_has("1: CY"));
  EXPECT_TRUE(last_has("THE REPLAY FROM THE BOARD IS DAMAGED"));
  ASSERT_EQ(hp.requests().size(), 3u);
  EXPECT_EQ(hp.requests()[2].url, "http://board.test/v1/runs/3/replay");
}

}  // namespace

namespace {

TEST_F(world_screen_test, AWorldRunsReplayIsDownloadedShownAndNotKept) {
  // The screen then says it did not end as recorded, as for a local replay.
  const std::string bytes = short_replay_bytes(app, "ANN");
  hp.board = [&](const tnet_request& q) -> std::optional<tnet_answer> {
    if (q.url == "http://board.test/v1/runs/7/replay") return answered(200, bytes);
    return answered(200, easy_answer);
  };
  hp.set_frame_limit(hp.frames_presented() + 3000);
  try {
    run_world({{3, {tkey::down}}, {4, {tkey::enter}}, {80, {tkey::escape}}, {120, {tkey::escape}}});
  } catch (const theadless_limit& l) {
    FAIL() << l.what;
  } catch (const tprocess_end& e) {
    FAIL() << "ended " << e.status << " " << (hp.dialogs().empty() ? "" : hp.dialogs().back().text);
  }
  bool replayed = false;
  for (const tframe& f : hp.all_frames()) replayed = replayed || f.has_text("REPLAY");
  EXPECT_TRUE(replayed);
  bool told = false;
  for (const tframe& f : hp.all_frames()) told = told || f.has_text("THIS REPLAY DID NOT END AS IT WAS RECORDED");
  EXPECT_TRUE(told);
  EXPECT_TRUE(last_has("WORLD EASY")) << "back on the table after the replay";
  EXPECT_FALSE(std::filesystem::exists(std::string(world_folder_name) + "/run-7.zbr"));
}

// By the pointer alone: a tap on a run chooses it (its link shows), a tap on
// the chosen run downloads its replay, NEXT TABLE in the bottom-left corner
// turns to the next table and BACK in the bottom-right leaves.
TEST_F(world_screen_test, TapsChooseAndWatchARunTurnTheTableAndGoBack) {
  hp.board = [](const tnet_request& r) -> std::optional<tnet_answer> {
    if (r.url == "http://board.test/v1/boards/easy") return answered(200, easy_answer);
    return answered(404, R"({"error":"no such thing"})");
  };
  const double u = app.screen_width / 1024.0;
  const int h = app.screen_height;
  struct tpoint {
    int x, y;
  };
  const tpoint bob{app.screen_width / 2, static_cast<int>((130 + 45 + 12) * u)};
  const tpoint next{static_cast<int>(100 * u), h - static_cast<int>(30 * u)};
  const tpoint back{app.screen_width - static_cast<int>(100 * u), h - static_cast<int>(30 * u)};
  // After frame i the button goes down there, after the next frame up.
  const std::map<int64_t, tpoint> taps = {{4, bob}, {6, bob}, {10, next}, {14, back}};
  const int64_t first = hp.frames_presented();
  hp.on_frame = [&, first](theadless_platform& p, int64_t index) {
    const int64_t i = index - first;
    p.set_mouse_down(false);
    if (auto it = taps.find(i); it != taps.end()) {
      p.set_mouse(it->second.x, it->second.y);
      p.set_mouse_down(true);
    }
    if (i == 40) p.press(tkey::escape);  // in case BACK did nothing
  };
  app.show_world();
  hp.on_frame = nullptr;
  const auto& frames = hp.all_frames();
  const size_t f = frames.size() - static_cast<size_t>(hp.frames_presented() - first);
  EXPECT_TRUE(frames.at(f).has_text("BACK"));
  EXPECT_TRUE(frames.at(f).has_text("NEXT TABLE"));
  EXPECT_FALSE(frames.at(f + 4).has_text("http://board.test/play/#watch=9"));
  EXPECT_TRUE(frames.at(f + 5).has_text("http://board.test/play/#watch=9"));
  bool downloads = false;
  for (const tnet_request& r : hp.requests()) downloads = downloads || r.url == "http://board.test/v1/runs/9/replay";
  EXPECT_TRUE(downloads);
  EXPECT_TRUE(frames.at(f + 11).has_text("WORLD MEDIUM"));
  EXPECT_EQ(hp.frames_presented() - first, 15) << "BACK leaves";
}

// A tap on the chosen run's link copies it, where a phone has no C to type;
// a tap on the screen's middle copies nothing.
TEST_F(world_screen_test, ATapOnTheLinkCopiesIt) {
  hp.set_pointer_press_word("TAP");
  hp.board = [](const tnet_request& r) -> std::optional<tnet_answer> {
    if (r.url == "http://board.test/v1/boards/easy") return answered(200, easy_answer);
    return answered(404, R"({"error":"no such thing"})");
  };
  const double u = app.screen_width / 1024.0;
  const int middle = app.screen_width / 2;
  const int bob_y = static_cast<int>((130 + 45 + 12) * u);
  const int link_y = static_cast<int>((590 + 8) * u);
  const int empty_y = static_cast<int>(540 * u);
  // After frame i the button goes down at that height, after the next frame up.
  const std::map<int64_t, int> taps = {{4, bob_y}, {7, empty_y}, {10, link_y}};
  const int64_t first = hp.frames_presented();
  size_t copied_at_8 = 99;
  hp.on_frame = [&, first](theadless_platform& p, int64_t index) {
    const int64_t i = index - first;
    p.set_mouse_down(false);
    if (auto it = taps.find(i); it != taps.end()) {
      p.set_mouse(middle, it->second);
      p.set_mouse_down(true);
    }
    if (i == 9) copied_at_8 = p.texts_copied().size();
    if (i == 14) p.press(tkey::escape);
  };
  app.show_world();
  hp.on_frame = nullptr;
  EXPECT_EQ(copied_at_8, 0u) << "a tap beside the link copied it";
  ASSERT_EQ(hp.texts_copied().size(), 1u);
  EXPECT_EQ(hp.texts_copied()[0], "http://board.test/play/#watch=9");
  EXPECT_TRUE(hp.last_frame().has_text("THE LINK IS COPIED: PASTE IT TO A FRIEND"));
  EXPECT_TRUE(hp.last_frame().has_text(
      "LEFT-RIGHT: TABLE    UP-DOWN, ENTER: WATCH A RUN    C OR TAP THE LINK: COPY IT    ESC: BACK"));
}

}  // namespace

namespace {

// A table the board answered with no runs says so; a board still being
// asked, or away with no copy kept, does not say there are none.
TEST_F(world_screen_test, AnEmptyTableSaysNoRunsYetAndABoardAwayDoesNot) {
  struct tcase {
    const char* what;
    std::optional<tnet_answer> answer;
    bool no_runs;
  };
  const tcase cases[] = {
      {"an empty table", answered(200, R"({"table":"easy","runs":[]})"), true},
      {"a table with runs", answered(200, easy_answer), false},
      {"the board away", std::nullopt, false},
      {"a refusal", answered(503, R"({"error":"the board is busy"})"), false},
  };
  hp.set_answer_delay_ms(100);
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(world_folder_name);
    hp.board = [&](const tnet_request&) { return c.answer; };
    const size_t first = hp.all_frames().size();
    run_world({{11 * 60, {tkey::escape}}});
    EXPECT_FALSE(hp.all_frames().at(first).has_text("NO RUNS YET")) << "not while the board is asked";
    EXPECT_EQ(last_has("NO RUNS YET"), c.no_runs);
  }
  // The kept copy of an empty table, with the board away later, still has
  // no runs, and says whose copy it is.
  hp.board = [](const tnet_request&) { return answered(200, R"({"table":"easy","runs":[]})"); };
  run_world({{10, {tkey::escape}}});
  hp.board = nullptr;
  run_world({{10, {tkey::escape}}});
  EXPECT_TRUE(last_has("NO RUNS YET"));
  EXPECT_TRUE(last_has("THE BOARD CANNOT BE REACHED: COPY OF 2026-12-14 00:00 UTC"));
}

// Enter with no run chosen: on a table of one run it watches that run; on a
// longer one it chooses the first (its link shows), and the next Enter
// watches it; on an empty table it does nothing.
TEST_F(world_screen_test, EnterWithoutAChoiceChoosesTheFirstAndWatchesAnOnlyRun) {
  const char* const one_run =
      R"({"table":"easy","runs":[{"place":1,"name":"ANN","height":412,"frames":900,"id":7,"when":"x"}]})";
  struct tcase {
    const char* what;
    const char* table;
    int enters;                      // Enter pressed this many times, ten frames apart
    const char* link;                // shown at the end, "" for none
    std::vector<std::string> asked;  // after the table
  };
  const tcase cases[] = {
      {"one run, one Enter", one_run, 1, "", {"http://board.test/v1/runs/7/replay"}},
      {"two runs, one Enter", easy_answer, 1, "http://board.test/play/#watch=7", {}},
      {"two runs, two Enters", easy_answer, 2, "", {"http://board.test/v1/runs/7/replay"}},
      {"no runs", R"({"table":"easy","runs":[]})", 2, "", {}},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(world_folder_name);
    // The replay never comes: what Enter asked for is what is looked at.
    hp.board = [&](const tnet_request& r) -> std::optional<tnet_answer> {
      if (r.url == "http://board.test/v1/boards/easy") return answered(200, c.table);
      return std::nullopt;
    };
    const size_t asked = hp.requests().size();
    std::map<int64_t, std::vector<tkey>> keys;
    for (int k = 0; k < c.enters; ++k) keys[5 + 10 * k] = {tkey::enter};
    keys[40] = {tkey::escape};
    run_world(keys);
    std::vector<std::string> urls;
    for (size_t i = asked + 1; i < hp.requests().size(); ++i) urls.push_back(hp.requests()[i].url);
    EXPECT_EQ(urls, c.asked);
    if (*c.link) {
      EXPECT_TRUE(last_has(c.link));
    }
    EXPECT_FALSE(last_has("http://board.test/play/#watch=9")) << "the first run is chosen, not another";
  }
}

TEST(table_enter, watches_the_chosen_or_chooses_the_first) {
  struct tcase {
    int chosen, first, count;
    int now_chosen;
    bool watch;
  };
  const tcase cases[] = {
      {-1, -1, 0, -1, false},  // nothing to watch
      {-1, 0, 1, 0, true},     // the only run: watched at once
      {-1, 3, 1, 3, true},     // the only entry with a replay, not the first line
      {-1, 0, 5, 0, false},    // several: the first chosen, not yet watched
      {2, 0, 5, 2, true},      // one chosen: watched
  };
  for (const tcase& c : cases) {
    const ttable_enter e = table_enter(c.chosen, c.first, c.count);
    EXPECT_EQ(e.chosen, c.now_chosen) << c.chosen << " " << c.first << " " << c.count;
    EXPECT_EQ(e.watch, c.watch) << c.chosen << " " << c.first << " " << c.count;
  }
}

}  // namespace
