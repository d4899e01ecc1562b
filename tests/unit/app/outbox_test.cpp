// The outbox on the headless backend's scripted board: runs sent oldest
// first and signed, kept runs removed, pauses that grow and outlive the
// program, refusals set aside with their reason and shown once, a crash
// between writing and sending, damaged files, and ONLINE off sending nothing.
#include "app/outbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "app/online.h"
#include "game/replay_file.h"
#include "support/headless_fixture.h"
#include "support/signed_requests.h"

namespace fs = std::filesystem;

namespace {

std::string run_bytes(const std::string& name, int32_t height) {
  treplay r;
  r.difficulty = 1;
  r.screen_width = 1024;
  r.screen_height = 768;
  r.seed = 12345;
  r.height = height;
  r.name = name;
  r.game_version = game_version();
  r.add_frame(treplay_input{});
  return encode_replay(r);
}

tnet_answer answer(int status, const std::string& body = "{}", int retry_after_s = -1) {
  tnet_answer a;
  a.outcome = tnet_outcome::answered;
  a.status = status;
  a.body = body;
  a.retry_after_s = retry_after_s;
  return a;
}

class outbox_test : public headless_folder_test {
 protected:
  void SetUp() override {
    headless_folder_test::SetUp();
    key = tplayer_key::make();
    folder = dir->path() / outbox_folder_name;
  }
  // Pumps once a virtual frame for ms of the virtual clock.
  void run_for(toutbox& box, int ms) {
    for (int t = 0; t < ms; t += 16) {
      box.pump(board, key, ids, hp.utc_ms());
      hp.advance_us(16000);
    }
  }
  // A board that keeps what it is sent: the same bytes twice are one run.
  // It says who it is when asked.
  void keeping_board() {
    hp.board = [this](const tnet_request& r) -> std::optional<tnet_answer> {
      if (r.url == board + "/v1/board") return answer(200, R"({"id":")" + board_id + R"(","time":0})");
      kept.insert(r.body);
      return answer(201);
    };
  }
  size_t runs_on_disk() const {
    size_t n = 0;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
      if (e.path().extension() == ".zbr") ++n;
    return n;
  }

  const std::string board = "http://board.test";
  const std::string board_id = "0123456789abcdef0123456789abcdef";
  // The board's identity as the game learnt it before (asking is tested below).
  tboard_ids ids = {{board, {board_id, 0}}};
  tplayer_key key;
  fs::path folder;
  std::set<std::string> kept;
};

TEST_F(outbox_test, RunsAreSentOldestFirstSignedAndRemovedWhenKept) {
  toutbox box(folder);
  const std::string first = run_bytes("ANN", 100), second = run_bytes("ANN", 200);
  ASSERT_TRUE(box.put(first, hp.utc_ms()));
  ASSERT_TRUE(box.put(second, hp.utc_ms()));  // the same millisecond: still two runs, in order
  EXPECT_EQ(runs_on_disk(), 2u);
  hp.set_answer_delay_ms(300);
  keeping_board();
  run_for(box, 2000);
  ASSERT_EQ(hp.requests().size(), 2u);
  EXPECT_EQ(hp.requests()[0].body, first);
  EXPECT_EQ(hp.requests()[1].body, second);
  for (const tnet_request& r : hp.requests()) {
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.url, board + "/v1/runs");
    EXPECT_TRUE(signature_checks(r, board, board_id));
  }
  EXPECT_EQ(box.waiting(), 0u);
  EXPECT_EQ(runs_on_disk(), 0u);
}

// A try of the daily climb names the board's try when it is sent, also
// after the program starts again (the token is in the file's name); a run
// of an older game's outbox, without one, goes as before; what is not a
// token the board makes is never put in a name or an address.
TEST_F(outbox_test, ADailyTryIsSentNamingItsTryAcrossARestart) {
  const std::string token = "0123456789abcdef0123456789abcdef";
  const std::string daily = run_bytes("CY", 30), game = run_bytes("CY", 40);
  {
    toutbox box(folder);
    ASSERT_TRUE(box.put(daily, hp.utc_ms(), token));
    ASSERT_TRUE(box.put(game, hp.utc_ms()));
    for (const std::string& bad :
         {std::string("../../x"), std::string("ABC"), std::string("0123 4567"), std::string(65, 'a')})
      EXPECT_FALSE(box.put(game, hp.utc_ms(), bad)) << bad;
  }
  EXPECT_EQ(runs_on_disk(), 2u);
  toutbox box(folder);
  keeping_board();
  run_for(box, 2000);
  ASSERT_EQ(hp.requests().size(), 2u);
  EXPECT_EQ(hp.requests()[0].body, daily);
  EXPECT_EQ(hp.requests()[0].url, board + "/v1/runs?try=" + token);
  EXPECT_EQ(hp.requests()[1].body, game);
  EXPECT_EQ(hp.requests()[1].url, board + "/v1/runs");
  EXPECT_EQ(runs_on_disk(), 0u);
}

TEST_F(outbox_test, PausesGrowWhileTheBoardCannotTakeRunsAndOutliveTheProgram) {
  ASSERT_TRUE(toutbox(folder).put(run_bytes("BEA", 50), hp.utc_ms()));
  // Each kind of "not now": no network, silence, a busy board, too many runs.
  int calls = 0;
  hp.board = [&](const tnet_request&) -> std::optional<tnet_answer> {
    switch (calls++) {
      case 0: return std::nullopt;                         // times out
      case 1: return answer(503, "{\"error\":\"busy\"}");  // busy
      case 2: return answer(429, "{}", 600);               // wait ten minutes
      default: return answer(200);
    }
  };
  {
    toutbox box(folder);
    const int64_t start = hp.utc_ms();
    box.pump(board, key, ids, start);
    // The time-out comes after the request's own time-out of 30 s.
    run_for(box, 31000);
    EXPECT_EQ(box.tries(), 1);
    EXPECT_EQ(hp.requests().size(), 1u);
    const int64_t first_pause = box.next_try_ms() - hp.utc_ms();
    EXPECT_GT(first_pause, 0);
    EXPECT_LE(first_pause, outbox_pause_ms(1));
    run_for(box, static_cast<int>(outbox_pause_ms(1)) + 100);
    EXPECT_EQ(hp.requests().size(), 2u);
    EXPECT_EQ(box.tries(), 2);
  }
  // A restart: the pause and its count are read again; nothing is sent early.
  toutbox again(folder);
  EXPECT_EQ(again.tries(), 2);
  EXPECT_EQ(again.waiting(), 1u);
  const int64_t left = again.next_try_ms() - hp.utc_ms();
  EXPECT_GT(left, 0);
  EXPECT_LE(left, outbox_pause_ms(2));
  run_for(again, static_cast<int>(left) - 50);
  EXPECT_EQ(hp.requests().size(), 2u);
  run_for(again, 100);
  EXPECT_EQ(hp.requests().size(), 3u);
  // Retry-After asked for more than the pause would give.
  EXPECT_EQ(again.tries(), 3);
  EXPECT_GE(again.next_try_ms() - hp.utc_ms(), 590000);
  hp.advance_us(int64_t{600} * 1000000);
  run_for(again, 200);
  EXPECT_EQ(hp.requests().size(), 4u);
  EXPECT_EQ(again.waiting(), 0u);
  EXPECT_EQ(again.tries(), 0);
  EXPECT_EQ(toutbox(folder).tries(), 0);
}

TEST_F(outbox_test, PausesDoubleUpToHalfAnHour) {
  const int64_t expected[] = {5000, 10000, 20000, 40000, 80000, 160000, 320000, 640000, 1280000, 1800000, 1800000};
  for (int i = 0; i < 11; ++i) EXPECT_EQ(outbox_pause_ms(i + 1), expected[i]) << i + 1;
}

TEST_F(outbox_test, ARefusedRunIsSetAsideWithItsReasonShownOnce) {
  toutbox box(folder);
  box.put(run_bytes("CAT", 10), hp.utc_ms());
  box.put(run_bytes("CAT", 20), hp.utc_ms());
  hp.board = [](const tnet_request& r) -> std::optional<tnet_answer> {
    if (r.body == run_bytes("CAT", 10)) return answer(422, "{\"error\":\"does not replay\"}");
    return answer(201);
  };
  run_for(box, 500);
  EXPECT_EQ(hp.requests().size(), 2u) << "a refusal does not hold up the next run";
  EXPECT_EQ(box.waiting(), 0u);
  EXPECT_EQ(runs_on_disk(), 0u);
  EXPECT_EQ(box.tries(), 0);
  const auto reasons = box.take_unshown_refusals();
  ASSERT_EQ(reasons.size(), 1u);
  EXPECT_EQ(reasons[0], "DOES NOT REPLAY");
  EXPECT_TRUE(box.take_unshown_refusals().empty());
  EXPECT_TRUE(toutbox(folder).take_unshown_refusals().empty()) << "shown once, also after a restart";
  size_t kept_aside = 0;
  for (const auto& e : fs::directory_iterator(folder / refused_folder_name))
    if (e.path().extension() == ".zbr") ++kept_aside;
  EXPECT_EQ(kept_aside, 1u);
}

TEST_F(outbox_test, ACrashBetweenWritingAndSendingLosesNothingAndSendsNothingTwice) {
  const std::string bytes = run_bytes("DOT", 300);
  // Written, then the program ended before any frame.
  ASSERT_TRUE(toutbox(folder).put(bytes, hp.utc_ms()));
  // The next start sends it; that program ends while the answer is on its way.
  keeping_board();
  hp.set_answer_delay_ms(1000);
  {
    toutbox box(folder);
    run_for(box, 200);
    EXPECT_EQ(hp.requests().size(), 1u);
  }
  // A third start sends it again; the board has it once.
  toutbox box(folder);
  run_for(box, 1500);
  EXPECT_EQ(hp.requests().size(), 2u);
  EXPECT_EQ(kept.size(), 1u);
  EXPECT_EQ(runs_on_disk(), 0u);
}

TEST_F(outbox_test, DamagedAndHalfWrittenFilesAreSetAsideNotSent) {
  fs::create_directories(folder);
  std::ofstream(folder / "run-000000000000001.zbr") << "ZBRP and then nothing";
  std::ofstream(folder / ".run-000000000000002.zbr.new") << "a write cut short";
  toutbox box(folder);
  EXPECT_EQ(box.waiting(), 0u);
  const auto notes = box.take_notes();
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_NE(notes[0].find("run-000000000000001.zbr"), std::string::npos);
  EXPECT_TRUE(fs::exists(folder / "run-000000000000001.zbr.damaged"));
  keeping_board();
  run_for(box, 500);
  EXPECT_TRUE(hp.requests().empty());
}

TEST_F(outbox_test, WithOnlineOffNothingIsSentAtAll) {
  // Runs from a time ONLINE was on are still waiting; the player turned it off.
  toutbox(folder).put(run_bytes("EVE", 40), hp.utc_ms());
  tonline online;
  online.load();
  online.settings.board = board;
  ASSERT_TRUE(online.set_on(true));
  ASSERT_TRUE(online.set_on(false));
  treplay r;
  ASSERT_EQ(decode_replay(run_bytes("EVE", 41), r), treplay_error::none);
  EXPECT_FALSE(online.keep_run(r));
  keeping_board();
  for (int i = 0; i < 100; ++i) {
    online.between_frames();
    hp.advance_us(16000);
  }
  EXPECT_TRUE(hp.requests().empty());
  EXPECT_EQ(online.outbox->waiting(), 1u);
  // On again: the waiting run goes, once the board has said who it is.
  ASSERT_TRUE(online.set_on(true));
  for (int i = 0; i < 10; ++i) online.between_frames();
  ASSERT_EQ(hp.requests().size(), 2u);
  EXPECT_EQ(hp.requests()[0].url, board + "/v1/board");
  EXPECT_EQ(hp.requests()[1].url, board + "/v1/runs");
  EXPECT_TRUE(signature_checks(hp.requests()[1], board, board_id));
}

TEST_F(outbox_test, ARunIsSentUnderItsNameAsTheTablesShowIt) {
  tonline online;
  online.load();
  online.settings.board = board;
  online.board_ids = ids;
  ASSERT_TRUE(online.set_on(true));
  treplay r;
  ASSERT_EQ(decode_replay(run_bytes("  EVE   ADAMS ", 41), r), treplay_error::none);
  ASSERT_TRUE(online.keep_run(r));
  keeping_board();
  for (int i = 0; i < 10; ++i) online.between_frames();
  ASSERT_EQ(hp.requests().size(), 1u);
  treplay sent;
  ASSERT_EQ(decode_replay(hp.requests()[0].body, sent), treplay_error::none);
  EXPECT_EQ(sent.name, "EVE ADAMS");
  EXPECT_EQ(sent.runs, r.runs);
}

}  // namespace
