// OPTIONS' ONLINE and GHOST lines and the ONLINE screen: hidden without a
// board, the consent asked before ONLINE is first turned on, FORGET ME, and
// the ghost of the daily climb chosen and kept in online.txt.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/app.h"
#include "support/signed_requests.h"
#include "support/options_fixture.h"

namespace {

using namespace app_test;

class online_screen_test : public options_fixture {
 protected:
  void SetUp() override {
    options_fixture::SetUp();
    use_test_board();
  }
  bool frame_has(int i, const std::string& text) const { return hp.all_frames().at(i).has_text(text); }
  // Up from FULL SCREEN wraps round to ONLINE, the last line; Enter opens it.
  std::map<int64_t, std::vector<tkey>> into_online() { return {{0, {tkey::up}}, {1, {tkey::enter}}}; }
};

TEST_F(online_screen_test, WithoutABoardThereIsNoOnlineLine) {
  app.online->settings.board.clear();
  run_options({{0, {tkey::up}}, {1, {tkey::escape}}});
  EXPECT_FALSE(frame_has(0, "ONLINE= OFF"));
  EXPECT_FALSE(frame_has(0, "GHOST= BEST OF THE DAY"));
  EXPECT_TRUE(frame_has(1, "FULL SCREEN= 0") || frame_has(1, "FULL SCREEN= 1"));
  EXPECT_TRUE(hp.requests().empty());
}

TEST_F(online_screen_test, TurningOnTheFirstTimeAsksAfterSayingWhatBecomesPublic) {
  auto keys = into_online();
  keys[2] = {tkey::right};
  keys[3] = {tkey::enter};
  keys[4] = {tkey::escape};
  keys[5] = {tkey::escape};
  run_options(keys);
  EXPECT_TRUE(frame_has(1, "ONLINE= OFF"));
  // The ONLINE screen says what becomes public before anything is turned on.
  EXPECT_TRUE(frame_has(2, "ONLINE"));
  for (const char* line : {"THE NAME YOU TYPE FOR THE TABLE", "THE REPLAY OF EACH RUN SENT", "THE HEIGHT IT REACHED"})
    EXPECT_TRUE(frame_has(2, line)) << line;
  EXPECT_TRUE(frame_has(3, "MAKE THESE PUBLIC AND TURN ONLINE ON?   ENTER: YES   ESC: NO"));
  EXPECT_TRUE(frame_has(4, "ONLINE IS ON"));
  EXPECT_TRUE(frame_has(4, "ONLINE= ON"));
  EXPECT_TRUE(frame_has(5, "ONLINE= ON"));
  EXPECT_TRUE(std::filesystem::exists("player.key"));
  EXPECT_NE(read_file("online.txt").find("ONLINE=1"), std::string::npos);
  EXPECT_TRUE(app.online->active());
  EXPECT_TRUE(hp.requests().empty()) << "turning on sends nothing by itself";
}

TEST_F(online_screen_test, EscAtTheQuestionLeavesOnlineOffAndMakesNoKey) {
  auto keys = into_online();
  keys[2] = {tkey::right};
  keys[3] = {tkey::escape};
  keys[4] = {tkey::escape};
  keys[5] = {tkey::escape};
  run_options(keys);
  EXPECT_TRUE(frame_has(4, "ONLINE= OFF"));
  EXPECT_FALSE(std::filesystem::exists("player.key"));
  EXPECT_FALSE(app.online->active());
}

TEST_F(online_screen_test, ForgetMeDeletesTheKeyOnlyWhenTheBoardHasForgotten) {
  ASSERT_TRUE(app.online->set_on(true));
  const std::string key = app.online->key.public_b64();
  // Down to FORGET ME, Enter, then Enter to confirm; the answer comes after
  // a few frames.
  auto keys = into_online();
  keys[2] = {tkey::down};
  keys[3] = {tkey::enter};
  keys[4] = {tkey::enter};
  keys[12] = {tkey::escape};
  keys[13] = {tkey::escape};
  // First the board cannot be reached: the key stays.
  run_options(keys);
  EXPECT_TRUE(frame_has(4, "DELETE YOUR RUNS FROM THE BOARD AND YOUR KEY?   ENTER: YES   ESC: NO"));
  EXPECT_TRUE(frame_has(5, "ASKING THE BOARD TO FORGET YOU..."));
  EXPECT_TRUE(frame_has(6, "THE BOARD CANNOT BE REACHED: NOTHING WAS DELETED"));
  EXPECT_TRUE(std::filesystem::exists("player.key"));
  ASSERT_EQ(hp.requests().size(), 1u);

  // Then the board answers after 50 ms.
  hp.set_answer_delay_ms(50);
  hp.board = [](const tnet_request&) -> std::optional<tnet_answer> {
    tnet_answer a;
    a.outcome = tnet_outcome::answered;
    a.status = 200;
    a.body = "{\"deleted\":true}";
    return a;
  };
  const size_t first = hp.all_frames().size();
  run_options(keys);
  ASSERT_EQ(hp.requests().size(), 2u);
  const tnet_request& r = hp.requests()[1];
  EXPECT_EQ(r.method, "DELETE");
  EXPECT_EQ(r.url, "http://board.test/v1/players/me");
  bool keyed = false;
  for (const auto& [n, v] : r.headers) keyed = keyed || (n == "X-Zimbozar-Key" && v == key);
  EXPECT_TRUE(keyed);
  EXPECT_TRUE(signature_checks(r, "http://board.test", test_board_id));
  bool told = false;
  for (size_t i = first; i < hp.all_frames().size(); ++i)
    told = told || hp.all_frames()[i].has_text("THE BOARD HAS FORGOTTEN YOU AND YOUR KEY IS DELETED");
  EXPECT_TRUE(told);
  EXPECT_FALSE(std::filesystem::exists("player.key"));
  EXPECT_FALSE(app.online->active());
  EXPECT_TRUE(app.online->needs_consent()) << "turning on again asks again";
}

// GHOST stands just above ONLINE: Up twice from FULL SCREEN. Right and Left
// go round its three choices; leaving keeps the choice in online.txt, never
// in prefs.txt.
TEST_F(online_screen_test, TheGhostIsChosenAboveOnlineAndKeptInOnlineTxt) {
  run_options({{0, {tkey::up}}, {1, {tkey::up}}, {2, {tkey::right}}, {3, {tkey::escape}}});
  EXPECT_TRUE(frame_has(2, "GHOST= BEST OF THE DAY"));
  EXPECT_TRUE(frame_has(3, "GHOST= MY BEST"));
  EXPECT_NE(read_file("online.txt").find("GHOST=MINE\n"), std::string::npos);
  EXPECT_EQ(read_file("prefs.txt").find("GHOST"), std::string::npos);
  EXPECT_FALSE(app.online->active()) << "choosing a ghost turns nothing on";
  EXPECT_TRUE(hp.requests().empty());

  const size_t first = hp.all_frames().size();
  run_options({{0, {tkey::up}}, {1, {tkey::up}}, {2, {tkey::left}}, {3, {tkey::left}}, {4, {tkey::enter}}});
  EXPECT_TRUE(hp.all_frames().at(first + 3).has_text("GHOST= BEST OF THE DAY"));
  EXPECT_TRUE(hp.all_frames().at(first + 4).has_text("GHOST= OFF"));
  EXPECT_NE(read_file("online.txt").find("GHOST=OFF\n"), std::string::npos);
  tonline again;
  again.load();
  EXPECT_EQ(again.settings.ghost, tghost_choice::off);
}

}  // namespace
