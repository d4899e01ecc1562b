// The outbox on the headless backend's scripted board: runs sent oldest
// first and signed, kept runs removed, pauses that grow and outlive the
// program, refusals set aside with their reason and shown once, a crash
// between writing and sending, damaged files, and ONLINE off sending nothing;
// a board that could not be reached tried again within seconds; a run named
// otherwise than its key sent again under the key's name, which the game keeps.
#include "app/outbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "app/online.h"
#include "app/online_name.h"
#include "app/outbox_note.h"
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

std::string name_of(const std::string& bytes) {
  treplay r;
  return decode_replay(bytes, r) == treplay_error::none ? r.name : "(not a replay)";
}

tnet_answer unreachable() {
  tnet_answer a;
  a.outcome = tnet_outcome::unreachable;
  a.error = "connection refused";
  return a;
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
  // ONLINE read from the player's folder and turned on for this board, as
  // the game knows it.
  bool turn_online_on(tonline& online) {
    online.load();
    online.settings.board = board;
    online.board_ids = ids;
    return online.set_on(true);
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
  ASSERT_TRUE(turn_online_on(online));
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

// A board that is not there costs nothing to try: the pause stays short
// however long it has been away, and a screen opening tries at once. A board
// that answered "not now" keeps its own pause (and its Retry-After), nudged
// or not.
TEST_F(outbox_test, ABoardThatIsAwayIsTriedAgainWithinSecondsAndAtOnceWhenNudged) {
  const int64_t expected[] = {2000, 4000, 8000, 8000, 8000};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(outbox_away_pause_ms(i + 1), expected[i]) << i + 1;

  toutbox box(folder);
  ASSERT_TRUE(box.put(run_bytes("FAY", 60), hp.utc_ms()));
  bool up = false;
  hp.board = [&](const tnet_request&) -> std::optional<tnet_answer> { return up ? answer(201) : unreachable(); };
  // Away for two minutes: tries at most 8 s apart.
  run_for(box, 120000);
  const size_t tried = hp.requests().size();
  EXPECT_GE(tried, 120u / 8);
  EXPECT_LE(box.next_try_ms() - hp.utc_ms(), 8000);
  EXPECT_EQ(outbox_note(box.state()), "1 RUN WAITING: THE BOARD CANNOT BE REACHED");
  // Back: a screen opens, and the run goes in the next frame.
  up = true;
  run_for(box, static_cast<int>(outbox_nudge_gap_ms));
  const size_t before = hp.requests().size();
  box.nudge(hp.utc_ms());
  run_for(box, 50);
  EXPECT_EQ(hp.requests().size(), before + 1);
  EXPECT_EQ(box.waiting(), 0u);
  EXPECT_EQ(outbox_note(box.state()), "LAST RUN SENT TO THE BOARD AS FAY");
  EXPECT_EQ(toutbox(folder).tries(), 0);

  // A busy board asked for ten minutes: nudges do not shorten them.
  ASSERT_TRUE(box.put(run_bytes("FAY", 61), hp.utc_ms()));
  hp.board = [](const tnet_request&) -> std::optional<tnet_answer> { return answer(503, "{}", 600); };
  run_for(box, 100);
  const size_t busy = hp.requests().size();
  for (int i = 0; i < 20; ++i) {
    run_for(box, 3000);
    box.nudge(hp.utc_ms());
  }
  EXPECT_EQ(hp.requests().size(), busy);
  EXPECT_GE(box.next_try_ms() - hp.utc_ms(), 500000);
}

// The pause and whether the board was away outlive the program: after a
// restart a nudge still sends at once.
TEST_F(outbox_test, AwayIsKeptAcrossARestart) {
  {
    toutbox box(folder);
    ASSERT_TRUE(box.put(run_bytes("GIL", 70), hp.utc_ms()));
    hp.board = [](const tnet_request&) -> std::optional<tnet_answer> { return unreachable(); };
    run_for(box, 100);
    ASSERT_EQ(box.tries(), 1);
  }
  toutbox again(folder);
  keeping_board();
  again.nudge(hp.utc_ms());
  run_for(again, 50);
  EXPECT_EQ(again.waiting(), 0u);
}

// The board keeps the first name a key used and refuses others: a run named
// otherwise goes again, at once, under the name the refusal gives (the board
// of this version names it in "name", an older one in its reason alone), and
// the outbox learns the name. A refusal that names no other name stays one.
TEST_F(outbox_test, ARunNamedOtherwiseThanItsKeyGoesAgainUnderTheKeysName) {
  struct tcase {
    const char* what;
    std::string refusal;  // the board's answer to a run not named ANNA
    bool sent;
  } cases[] = {
      {"named", R"({"error":"this key plays as ANNA","code":"plays-as","name":"ANNA"})", true},
      {"an older board", R"({"error":"this key plays as ANNA"})", true},
      {"the name is taken", R"({"error":"the name is taken"})", false},
      {"a name that is no name", R"({"error":"this key plays as \u0001","code":"plays-as","name":"\u0001"})", false},
  };
  for (const tcase& c : cases) {
    fs::remove_all(folder);
    const size_t base = hp.requests().size();
    toutbox box(folder);
    ASSERT_TRUE(box.put(run_bytes("BOB", 80), hp.utc_ms()));
    hp.board = [&](const tnet_request& r) -> std::optional<tnet_answer> {
      if (name_of(r.body) == "ANNA") return answer(201, R"({"id":7})");
      return answer(409, c.refusal);
    };
    run_for(box, 200);
    ASSERT_GT(hp.requests().size(), base) << c.what;
    EXPECT_EQ(name_of(hp.requests()[base].body), "BOB") << c.what;
    if (c.sent) {
      ASSERT_EQ(hp.requests().size(), base + 2) << c.what;
      EXPECT_EQ(name_of(hp.requests()[base + 1].body), "ANNA") << c.what;
      EXPECT_EQ(box.waiting(), 0u) << c.what;
      EXPECT_EQ(box.take_kept_ids(), std::vector<int64_t>{7}) << c.what;
      EXPECT_EQ(box.take_board_name(), "ANNA") << c.what;
      EXPECT_TRUE(box.take_unshown_refusals().empty()) << c.what;
      EXPECT_EQ(outbox_note(box.state()), "LAST RUN SENT TO THE BOARD AS ANNA") << c.what;
    } else {
      EXPECT_EQ(hp.requests().size(), base + 1) << c.what;
      EXPECT_EQ(box.waiting(), 0u) << c.what;
      EXPECT_EQ(box.take_board_name(), "") << c.what;
      EXPECT_EQ(box.take_unshown_refusals().size(), 1u) << c.what;
      EXPECT_EQ(outbox_note(box.state()).rfind("LAST RUN REFUSED: ", 0), 0u) << c.what;
    }
  }
}

// A board that refuses the key's own name again, or names one name and then
// another, is not asked round and round: the run is refused after one rename.
TEST_F(outbox_test, ARenamedRunIsNotRenamedAgain) {
  const std::vector<std::string> names[] = {{"anna"}, {"ANNA", "CARL", "ANNA"}};
  for (const std::vector<std::string>& said : names) {
    fs::remove_all(folder);
    const size_t base = hp.requests().size();
    toutbox box(folder);
    ASSERT_TRUE(box.put(run_bytes("BOB", 90), hp.utc_ms()));
    size_t n = 0;
    hp.board = [&](const tnet_request&) -> std::optional<tnet_answer> {
      const std::string& name = said[std::min(n++, said.size() - 1)];
      return answer(409, R"({"error":"this key plays as )" + name + R"(","code":"plays-as","name":")" + name + "\"}");
    };
    run_for(box, 500);
    EXPECT_EQ(hp.requests().size(), base + 2) << said.size();
    EXPECT_EQ(box.waiting(), 0u);
    EXPECT_EQ(outbox_note(box.state()).rfind("LAST RUN REFUSED: THIS KEY PLAYS AS ", 0), 0u);
  }
}

// The name the board knows the key by is kept in online-name.txt once the
// board has said it, for this key and board only; later runs are sent under
// it whatever was typed, and FORGET ME forgets it.
TEST_F(outbox_test, TheKeysNameIsKeptOnceTheBoardSaysItAndLaterRunsGoUnderIt) {
  tonline online;
  ASSERT_TRUE(turn_online_on(online));
  EXPECT_EQ(online.board_name(), "");
  keeping_board();
  treplay r;
  ASSERT_EQ(decode_replay(run_bytes("ANNA", 41), r), treplay_error::none);
  ASSERT_TRUE(online.keep_run(r));
  for (int i = 0; i < 10; ++i) online.between_frames();
  EXPECT_EQ(online.board_name(), "ANNA");
  // Another name typed: the run goes up as ANNA.
  ASSERT_EQ(decode_replay(run_bytes("BOB", 42), r), treplay_error::none);
  ASSERT_TRUE(online.keep_run(r));
  for (int i = 0; i < 10; ++i) online.between_frames();
  ASSERT_EQ(hp.requests().size(), 2u);
  EXPECT_EQ(name_of(hp.requests()[1].body), "ANNA");
  // Another board knows the key by no name yet.
  online.settings.board = "http://other.test";
  EXPECT_EQ(online.board_name(), "");
  online.settings.board = board;
  EXPECT_EQ(online.board_name(), "ANNA");
  online.forget_key();
  ASSERT_TRUE(online.set_on(true));
  EXPECT_EQ(online.board_name(), "");
}

// A refusal that came while the game runs is on the outbox's line, and not
// told twice on SCORES; one from an earlier start is still a note there.
TEST_F(outbox_test, ARefusalIsToldOnTheLineOrAsANoteNotBoth) {
  {
    toutbox earlier(folder);
    ASSERT_TRUE(earlier.put(run_bytes("HAL", 11), hp.utc_ms()));
    hp.board = [](const tnet_request&) -> std::optional<tnet_answer> {
      return answer(422, R"({"error":"longer than the board replays"})");
    };
    run_for(earlier, 100);
  }
  tonline online;
  ASSERT_TRUE(turn_online_on(online));
  hp.board = [](const tnet_request&) -> std::optional<tnet_answer> {
    return answer(422, R"({"error":"does not replay"})");
  };
  treplay r;
  ASSERT_EQ(decode_replay(run_bytes("HAL", 12), r), treplay_error::none);
  ASSERT_TRUE(online.keep_run(r));
  for (int i = 0; i < 10; ++i) online.between_frames();
  EXPECT_EQ(online.outbox_line(), "LAST RUN REFUSED: DOES NOT REPLAY");
  EXPECT_EQ(online.take_notes(), std::vector<std::string>{"THE BOARD REFUSED A RUN: LONGER THAN THE BOARD REPLAYS"});
}

// The outbox's line, for each thing it can be doing.
TEST(outbox_note_test, SaysWhatTheOutboxIsDoing) {
  struct tcase {
    toutbox_state state;
    const char* line;
  } cases[] = {
      {{}, ""},
      {{1, 0, "", toutbox_event::none, "", ""}, "SENDING 1 RUN TO THE BOARD..."},
      {{3, 0, "", toutbox_event::sent, "", ""}, "SENDING 3 RUNS TO THE BOARD..."},
      {{1, 2, "THE BOARD CANNOT BE REACHED", toutbox_event::none, "", ""},
       "1 RUN WAITING: THE BOARD CANNOT BE REACHED"},
      {{2, 4, "", toutbox_event::none, "", ""}, "2 RUNS WAITING FOR THE BOARD"},
      {{0, 0, "", toutbox_event::sent, "", ""}, "LAST RUN SENT TO THE BOARD"},
      {{0, 0, "", toutbox_event::sent, "ANNA", ""}, "LAST RUN SENT TO THE BOARD AS ANNA"},
      {{0, 0, "", toutbox_event::refused, "", "THE NAME IS TAKEN"}, "LAST RUN REFUSED: THE NAME IS TAKEN"},
  };
  for (const tcase& c : cases) EXPECT_EQ(outbox_note(c.state), c.line);
}

// online-name.txt holds for its key and board only; anything else in it is
// no name.
TEST_F(outbox_test, TheNameFileHoldsForItsKeyAndBoardOnly) {
  const std::string path = (dir->path() / online_name_path).string();
  ASSERT_TRUE(write_online_name(path, "KEYA", board, "ANNA"));
  EXPECT_EQ(read_online_name(path, "KEYA", board), "ANNA");
  EXPECT_EQ(read_online_name(path, "KEYB", board), "");
  EXPECT_EQ(read_online_name(path, "KEYA", "http://other.test"), "");
  EXPECT_EQ(read_online_name(path, "", board), "");
  for (const std::string& bad : {std::string(""), std::string("   "), std::string("A\x01Z"), std::string(65, 'A')})
    EXPECT_FALSE(write_online_name(path, "KEYA", board, bad)) << bad;
  const struct {
    const char* text;
    const char* name;
  } files[] = {
      {"KEY=KEYA\nBOARD=http://board.test\nNAME=ANNA\n", "ANNA"},
      {"KEY=KEYA\r\nBOARD=http://board.test\r\nNAME=AL BO\r\n", "AL BO"},
      {"KEY=KEYA\nBOARD=http://board.test\n", ""},
      {"KEY=KEYA\nBOARD=http://board.test\nNAME=\x7f\n", ""},
      {"NAME=ANNA\n", ""},
  };
  for (const auto& f : files) {
    std::ofstream(path, std::ios::binary) << f.text;
    EXPECT_EQ(read_online_name(path, "KEYA", board), f.name) << f.text;
  }
  std::ofstream(path, std::ios::binary) << "KEY=KEYA\nBOARD=http://board.test\nNAME=ANNA\n" << std::string(4000, 'x');
  EXPECT_EQ(read_online_name(path, "KEYA", board), "") << "a long file is none of ours";
}

}  // namespace
