// OPTIONS' ONLINE and GHOST lines and the ONLINE screen: the board's address
// typed, checked and kept, the consent asked before ONLINE is first turned
// on, FORGET ME, and the ghost of the daily climb chosen and kept in
// online.txt.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/app.h"
#include "app/board_address.h"
#include "app/menu_text.h"
#include "app/online_file.h"
#include "support/net_answers.h"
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

// Without a board OPTIONS still shows ONLINE (its screen is where a board's
// address is typed); ONLINE cannot be turned on until there is one.
TEST_F(online_screen_test, WithoutABoardOnlineIsShownAndAsksForTheAddress) {
  app.online->settings.board.clear();
  auto keys = into_online();
  keys[2] = {tkey::right};
  keys[3] = {tkey::escape};
  keys[4] = {tkey::escape};
  run_options(keys);
  EXPECT_TRUE(frame_has(0, "ONLINE= OFF"));
  EXPECT_TRUE(frame_has(2, "BOARD= NONE"));
  EXPECT_TRUE(frame_has(3, "FIRST TYPE THE BOARD'S ADDRESS ON THE BOARD LINE"));
  EXPECT_TRUE(frame_has(3, "ONLINE= OFF"));
  EXPECT_FALSE(std::filesystem::exists("player.key"));
  EXPECT_FALSE(app.online->settings.on);
  EXPECT_TRUE(hp.requests().empty());
}

// Down to BOARD (no FORGET ME between them without a key), Enter: the address is typed with the platform's typed
// characters (Backspace takes one away), Enter checks it with the board and
// keeps it in online.txt once the board has answered as a world board.
TEST_F(online_screen_test, ATypedBoardIsCheckedThenKeptInOnlineTxt) {
  app.online->settings.board.clear();
  hp.set_answer_delay_ms(50);
  hp.board = [](const tnet_request& r) -> std::optional<tnet_answer> {
    if (r.url != "http://127.0.0.1:8765/v1/board") return answered(404, "{\"error\":\"no such page\"}");
    return answered(200, "{\"id\":\"b0a4\",\"contract\":2,\"time\":0,\"game\":\"zimbozar\",\"page\":\"/play/\"}");
  };
  auto keys = into_online();
  keys[2] = {tkey::down};
  keys[4] = {tkey::enter};
  keys[20] = {tkey::escape};
  keys[21] = {tkey::escape};
  const int64_t first = hp.frames_presented();
  std::map<int64_t, std::string> typed = {{5, "http://127.0.0.1:87655"}, {6, "\b/"}};
  hp.on_frame = nullptr;
  hp.on_frame = [&, first](theadless_platform& p, int64_t index) {
    const int64_t i = index - first;
    if (auto it = keys.find(i); it != keys.end())
      for (tkey k : it->second) p.press(k);
    if (auto it = typed.find(i); it != typed.end())
      for (char c : it->second) p.type_char(c == '\b' ? 8 : c);
    if (i == 7) p.press(tkey::enter);
  };
  app.show_options();
  hp.on_frame = nullptr;
  EXPECT_TRUE(frame_has(5, "BOARD= _"));
  EXPECT_TRUE(frame_has(6, "BOARD= http://127.0.0.1:87655_"));
  EXPECT_TRUE(frame_has(7, "BOARD= http://127.0.0.1:8765/_"));
  EXPECT_TRUE(frame_has(8, "ASKING http://127.0.0.1:8765 IF IT IS A WORLD BOARD..."));
  ASSERT_EQ(hp.requests().size(), 1u);
  EXPECT_EQ(hp.requests()[0].method, "GET");
  EXPECT_EQ(hp.requests()[0].url, "http://127.0.0.1:8765/v1/board");
  bool told = false;
  for (size_t i = 9; i < 20; ++i)
    told = told || frame_has(static_cast<int>(i), "THE BOARD IS NOW http://127.0.0.1:8765");
  EXPECT_TRUE(told);
  EXPECT_TRUE(frame_has(19, "BOARD= 127.0.0.1:8765"));
  EXPECT_EQ(app.online->settings.board, "http://127.0.0.1:8765");
  EXPECT_NE(read_file("online.txt").find("BOARD=http://127.0.0.1:8765\n"), std::string::npos);
  EXPECT_TRUE(app.online->offered());
  EXPECT_FALSE(app.online->settings.on) << "keeping a board turns nothing on";
}

// An address that is no board's is refused with the reason; the board kept
// before stays, in the settings and in online.txt.
TEST_F(online_screen_test, AnAddressThatIsNoBoardIsRefusedWithTheReason) {
  struct tcase {
    std::string typed;
    bool asks;  // a request goes out
    std::optional<tnet_answer> answer;
    std::string told;
  };
  const tcase cases[] = {
      {"board.example.org", false, std::nullopt, "NOT A BOARD'S ADDRESS: TYPE HTTP://HOST:PORT OR HTTPS://HOST"},
      {"ftp://board.example.org", false, std::nullopt, "NOT A BOARD'S ADDRESS"},
      {"http://", false, std::nullopt, "NOT A BOARD'S ADDRESS"},
      {"http://web.test", true, answered(404, "<html>not found</html>"),
       "THAT SERVER IS NO WORLD BOARD: THE ADDRESS WAS NOT KEPT"},
      {"http://web.test", true, answered(200, "<html>a web site</html>"), "THAT SERVER IS NO WORLD BOARD"},
      {"http://other.test", true, answered(200, "{\"id\":\"b0a4\",\"game\":\"another\"}"),
       "THAT SERVER IS NO WORLD BOARD"},
      {"http://noid.test", true, answered(200, "{\"game\":\"zimbozar\"}"), "THAT SERVER IS NO WORLD BOARD"},
      {"http://busy.test", true, answered(503, "{\"error\":\"the board cannot answer now\"}"),
       "THE BOARD CANNOT ANSWER NOW: THE ADDRESS WAS NOT KEPT"},
      {"http://gone.test", true, tnet_answer{}, "THE BOARD CANNOT BE REACHED: THE ADDRESS WAS NOT KEPT"},
  };
  ASSERT_TRUE(write_online_settings("online.txt", app.online->settings));
  const std::string kept = read_file("online.txt");
  for (const tcase& c : cases) {
    const size_t asked = hp.requests().size();
    hp.board = [&c](const tnet_request&) { return c.answer; };
    const size_t first = hp.all_frames().size();
    const int64_t start = hp.frames_presented();
    hp.on_frame = [&, start](theadless_platform& p, int64_t index) {
      const int64_t i = index - start;
      if (i == 0) p.press(tkey::up);
      if (i == 1) p.press(tkey::enter);
      if (i == 2) p.press(tkey::down);
      if (i == 4) p.press(tkey::enter);
      if (i == 5) {
        for (int k = 0; k < 30; ++k) p.type_char(8);  // the old address away
        p.type_text(c.typed);
      }
      if (i == 6) p.press(tkey::enter);
      if (i >= 12 && i <= 14) p.press(tkey::escape);
    };
    app.show_options();
    hp.on_frame = nullptr;
    bool told = false;
    for (size_t i = first + 7; i < hp.all_frames().size(); ++i) {
      for (const tdraw_call* d : hp.all_frames()[i].of_kind(tdraw_kind::text))
        told = told || d->text.find(c.told) != std::string::npos;
    }
    EXPECT_TRUE(told) << c.typed << ": " << c.told;
    EXPECT_EQ(hp.requests().size(), asked + (c.asks ? 1 : 0)) << c.typed;
    EXPECT_EQ(app.online->settings.board, "http://board.test") << c.typed;
    EXPECT_EQ(read_file("online.txt"), kept) << c.typed;
  }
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
  const tframe* told = nullptr;
  for (size_t i = first; i < hp.all_frames().size() && !told; ++i)
    if (hp.all_frames()[i].has_text("THE BOARD HAS FORGOTTEN YOU AND YOUR KEY IS DELETED")) told = &hp.all_frames()[i];
  ASSERT_NE(told, nullptr);
  // FORGET ME went with the key.
  EXPECT_FALSE(told->has_text("FORGET ME"));
  EXPECT_TRUE(told->has_text("NO KEY YET: ONE IS MADE WHEN YOU TURN ONLINE ON"));
  EXPECT_FALSE(std::filesystem::exists("player.key"));
  EXPECT_FALSE(app.online->active());
  EXPECT_TRUE(app.online->needs_consent()) << "turning on again asks again";
}

// The screen names the board the runs go to and says what the key is, and
// offers FORGET ME only while there is a key: Down goes from ONLINE straight
// to BOARD without one.
TEST_F(online_screen_test, TheScreenNamesTheBoardAndOffersForgetMeOnlyWithAKey) {
  app.online->settings.board = "https://player:secret@zimbozar-board.test:8443/";
  struct tcase {
    bool key;
    const char* key_state;
  };
  const tcase cases[] = {
      {false, "NO KEY YET: ONE IS MADE WHEN YOU TURN ONLINE ON"},
      {true, "YOU HAVE A KEY: FORGET ME DELETES IT AND YOUR RUNS ON THE BOARD"},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.key_state);
    if (c.key) {
      ASSERT_TRUE(app.online->set_on(true));
    }
    const size_t first = hp.all_frames().size();
    auto keys = into_online();
    keys[2] = {tkey::down};
    keys[3] = {tkey::escape};
    keys[4] = {tkey::escape};
    run_options(keys);
    const tframe& screen = hp.all_frames().at(first + 2);
    for (const char* line :
         {"WITH ONLINE ON, THE WORLD BOARD AT zimbozar-board.test:8443 SHOWS EVERYONE:",
          "YOUR KEY: THE BOARD KNOWS YOUR RUNS BY IT, IT STAYS ON THIS DEVICE", "BOARD= zimbozar-board.test:8443"})
      EXPECT_TRUE(screen.has_text(line)) << line;
    EXPECT_TRUE(screen.has_text(c.key_state));
    EXPECT_EQ(screen.has_text("FORGET ME"), c.key);
    // The line under ONLINE, after Down, is highlighted: FORGET ME with a
    // key, else BOARD.
    const auto grey = [](const tdraw_call* d) { return d->r == menu_grey && d->g == menu_grey && d->b == menu_grey; };
    const tframe& moved = hp.all_frames().at(first + 3);
    for (const tdraw_call* d : moved.of_kind(tdraw_kind::text)) {
      if (d->text == "FORGET ME") {
        EXPECT_FALSE(grey(d)) << "FORGET ME highlighted";
      }
      if (d->text.rfind("BOARD=", 0) == 0) {
        EXPECT_EQ(grey(d), c.key) << "BOARD highlighted without FORGET ME";
      }
    }
  }
}

TEST(board_host, names_the_host_short_enough_to_fit) {
  struct tcase {
    const char* address;
    const char* host;
  };
  const tcase cases[] = {
      {"http://127.0.0.1:8080", "127.0.0.1:8080"},
      {"https://zimbozar-board.test/", "zimbozar-board.test"},
      {"https://player:secret@board.test/v1?x=1#y", "board.test"},
      {"http://[::1]:9000/play/", "[::1]:9000"},
      {"https://a-board-whose-name-goes-on-and-on-past-a-line.test", "a-board-whose-name-goes-on-and-on-pas..."},
      {"", ""},
  };
  for (const tcase& c : cases) {
    EXPECT_EQ(board_host(c.address), c.host) << c.address;
  }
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

// By the pointer alone: a tap on ONLINE= asks the question, YES in the
// bottom-left corner turns ONLINE on; a tap on BOARD= types the address with
// the platform asked for text over that line, CHECK checks it, CANCEL goes
// back to the lines, BACK leaves to OPTIONS. A tap beside the lines and
// targets does nothing.
TEST_F(online_screen_test, TapsOnTheLinesAndTheCornerTargetsDoWhatTheKeysDo) {
  hp.board = [](const tnet_request&) -> std::optional<tnet_answer> {
    return answered(200, "{\"id\":\"b0a4\",\"contract\":2,\"time\":0,\"game\":\"zimbozar\",\"page\":\"/play/\"}");
  };
  const double u = app.screen_width / 1024.0;
  const int h = app.screen_height;
  const int mid = app.screen_width / 2;
  struct tpoint {
    int x, y;
  };
  const tpoint online_line{mid, static_cast<int>(395 * u)}, board_line{mid, static_cast<int>(505 * u)};
  const tpoint beside{mid, static_cast<int>(250 * u)};
  const tpoint enter_corner{static_cast<int>(100 * u), h - static_cast<int>(30 * u)};
  const tpoint escape_corner{app.screen_width - static_cast<int>(100 * u), h - static_cast<int>(30 * u)};
  // After the ONLINE screen's frame i (from 0) the button goes down there,
  // after the next frame up again.
  const std::map<int64_t, tpoint> taps = {{0, beside},         {2, online_line},   {4, enter_corner},
                                          {6, board_line},     {8, enter_corner},  {16, board_line},
                                          {18, escape_corner}, {20, escape_corner}};
  auto keys = into_online();
  bool asked_while_typing = false;
  int asked_top = -1;
  const int64_t first = hp.frames_presented();
  hp.on_frame = [&, first](theadless_platform& p, int64_t index) {
    const int64_t i = index - first;
    if (auto it = keys.find(i); it != keys.end())
      for (tkey k : it->second) p.press(k);
    if (i == 10) {
      asked_while_typing = p.text_asked();
      asked_top = p.asked_text_top();
    }
    p.set_mouse_down(false);
    if (auto it = taps.find(i - 2); it != taps.end()) {
      p.set_mouse(it->second.x, it->second.y);
      p.set_mouse_down(true);
    }
    if (i == 24) p.press(tkey::escape);  // OPTIONS
  };
  app.show_options();
  hp.on_frame = nullptr;
  const int s = 2;  // the ONLINE screen's first frame
  const std::string question = "MAKE THESE PUBLIC AND TURN ONLINE ON?   ENTER: YES   ESC: NO";
  EXPECT_TRUE(frame_has(s, "BACK"));
  EXPECT_FALSE(frame_has(s + 1, question)) << "a tap beside the lines";
  EXPECT_TRUE(frame_has(s + 3, question));
  EXPECT_TRUE(frame_has(s + 3, "YES"));
  EXPECT_TRUE(frame_has(s + 3, "NO"));
  EXPECT_TRUE(frame_has(s + 5, "ONLINE= ON"));
  EXPECT_TRUE(frame_has(s + 7, "BOARD= http://board.test_"));
  EXPECT_TRUE(frame_has(s + 7, "CHECK"));
  EXPECT_TRUE(frame_has(s + 7, "CANCEL"));
  EXPECT_TRUE(asked_while_typing);
  EXPECT_GT(asked_top, static_cast<int>(450 * u));
  EXPECT_LT(asked_top, static_cast<int>(490 * u));
  EXPECT_TRUE(frame_has(s + 9, "ASKING http://board.test IF IT IS A WORLD BOARD..."));
  bool kept = false;
  for (int i = s + 10; i < s + 17; ++i) kept = kept || frame_has(i, "THE BOARD IS NOW http://board.test");
  EXPECT_TRUE(kept);
  EXPECT_TRUE(frame_has(s + 17, "BOARD= http://board.test_"));
  EXPECT_TRUE(frame_has(s + 19, "BOARD= board.test"));  // the host, no longer typed
  EXPECT_FALSE(hp.text_asked());
  // BACK left ONLINE: OPTIONS shows again before the last Esc.
  EXPECT_TRUE(frame_has(s + 21, "ONLINE= ON"));
  EXPECT_FALSE(frame_has(s + 21, "FORGET ME"));
  EXPECT_TRUE(app.online->settings.on);
}

}  // namespace
