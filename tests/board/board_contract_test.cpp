// Every answer of the board's contract, asked of a real server process on
// 127.0.0.1 with real autopilot replays and hand-damaged ones, on the store
// ZB_BOARD_STORE names (SQLite by default, or PostgreSQL).
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <future>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "board_harness.h"
#include "platform/signed_request.h"
#include "server/board_time.h"
#include "server/signing.h"

namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

// Sends signed requests to the board over HTTP and checks the status codes, the JSON answers and
// what the tables show afterwards. One server and one store serve the whole suite, while each test
// gets its own client. Runs accepted in one test stay for the later ones, so the tests use
// different players, and a check on a place or a count depends on what was sent before it. Most
// tests make a replay with autopilot_replay, post it under a player's key, then read it back
// through the public routes.
constexpr int short_run_frames = 600;
constexpr char origin[] = "https://play.zimbozar.example";

// The board, its store and a secret the test knows.
class board_contract : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The server gets the same secret the tests hold, so a test can work out the day's seed
    // itself. The limit of 4 runs a minute is low enough for the last test to pass it quickly, so
    // a new test must not send many runs under one key.
    board_ = new tsuite_board(secret(), {"--workers", "2", "--runs-per-minute", "4", "--allow-origin", origin});
    ASSERT_TRUE(board_->ready) << "the store or the server did not start";
  }
  static void TearDownTestSuite() { delete board_; }
  static std::string secret() { return std::string(32, 'k'); }

  // GoogleTest builds a new fixture object for each test after SetUpTestSuite, so board_ is
  // already set when this initializer runs.
  std::unique_ptr<httplib::Client> c = board_->server->client();

  // The checks are EXPECT because an ASSERT can only be used in a function that returns void. A
  // body that is not JSON makes the parse throw, which fails the test.
  json get_json(const std::string& path) {
    auto r = c->Get(path.c_str());
    EXPECT_TRUE(r);
    EXPECT_EQ(r->status, 200) << path << ": " << r->body;
    return json::parse(r->body);
  }

  static tsuite_board* board_;
};
tsuite_board* board_contract::board_ = nullptr;

TEST_F(board_contract, accepts_a_real_run_once_and_shows_it_everywhere) {
  const tplayer alice("alice");
  // The arguments are difficulty, seed, frames and name. Difficulty 1 lands on the easy table, 2
  // on medium and 3 on hard.
  const std::string run = autopilot_replay(1, 7, short_run_frames, "ALICE");
  auto r = post_signed(*c, "/v1/runs", run, alice);
  ASSERT_TRUE(r);
  ASSERT_EQ(r->status, 201) << r->body;
  const json accepted = json::parse(r->body);
  EXPECT_EQ(accepted["table"], "easy");
  // First place holds because no earlier test puts a run on the easy table. A test added above
  // this one that does so could break it.
  EXPECT_EQ(accepted["place"], 1);
  EXPECT_EQ(accepted["best"], true);
  const int64_t id = accepted["id"];

  // Sent again: the same run, not a second one.
  r = post_signed(*c, "/v1/runs", run, alice);
  // A repeat is answered 200 with the first id, where a new run gets 201, so a client may send
  // again after a lost answer.
  ASSERT_EQ(r->status, 200) << r->body;
  EXPECT_EQ(json::parse(r->body)["id"], id);

  const json facts = get_json("/v1/runs/" + std::to_string(id));
  EXPECT_EQ(facts["name"], "ALICE");
  EXPECT_EQ(facts["height"], decoded(run).height);
  EXPECT_EQ(facts["frames"], short_run_frames);
  auto replay = c->Get(("/v1/runs/" + std::to_string(id) + "/replay").c_str());
  ASSERT_EQ(replay->status, 200);
  // The board must hand back the very bytes it was sent, not a fresh encoding of the same game.
  EXPECT_EQ(replay->body, run);

  const json board = get_json("/v1/boards/easy");
  int seen = 0;
  for (const json& line : board["runs"]) {
    if (line["id"] == id) {
      ++seen;
      EXPECT_EQ(line["name"], "ALICE");
    }
  }
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(c->Get("/v1/runs/999999")->status, 404);
  EXPECT_EQ(c->Get("/healthz")->status, 200);
}

TEST_F(board_contract, refuses_damaged_and_foreign_runs_in_order) {
  const tplayer bob("bob");
  const std::string good = autopilot_replay(2, 11, short_run_frames, "BOB");
  ASSERT_EQ(post_signed(*c, "/v1/runs", good, bob)->status, 201);

  // Decodes the good run, edits it and encodes it again, so the file stays well formed and the
  // board has to find the change in its content.
  auto changed = [&](auto&& edit) {
    treplay r = decoded(good);
    edit(r);
    return encode_replay(r);
  };
  // The longest stretch of one input gets the pointer moved and the swing
  // keys the other way.
  const std::string one_input_changed = changed([](treplay& r) {
    // Starts from the first stretch, so the replay must have at least one; on a tie the earlier
    // stretch stays. All frames of a stretch share one input, so the edit alters every one of
    // them. The XOR flips both swing keys: A alone becomes D alone, and neither becomes both.
    treplay_run* longest = &r.runs.front();
    for (treplay_run& run : r.runs)
      if (run.frames > longest->frames) longest = &run;
    longest->input.x += 40;
    longest->input.bits ^= replay_a | replay_d;
  });
  // Only the claimed height changes. The inputs still climb to the old height, so playing them
  // exposes the claim.
  const std::string higher = changed([](treplay& r) { r.height += 10; });
  const std::string other_version = changed([](treplay& r) { r.game_version = "0.0-elsewhere"; });
  const std::string practice = changed([](treplay& r) { r.difficulty = 0; });
  const std::string assisted = autopilot_replay(1, 3, short_run_frames, "BOB", "--assist magnet");
  const std::string stolen = autopilot_replay(1, 12, short_run_frames, "bob");
  const std::string garbage(5000, '\x5a');

  struct tcase {
    const char* what;
    std::string body;
    // A reference, so the players must be declared before the table and outlive it.
    const tplayer& who;
    int status;
    const char* reason;
  };
  const tplayer mallory("mallory");
  // Mallory cannot take BOB's name in another letter case.
  const tcase cases[] = {
      {"one frame's input changed", one_input_changed, bob, 422, "does not replay"},
      {"header height raised", higher, bob, 422, "does not replay"},
      {"a cut file", good.substr(0, good.size() / 2), bob, 422, ""},
      {"garbage", garbage, bob, 422, ""},
      {"another version", other_version, bob, 409, "another version"},
      {"a practice game", practice, bob, 422, "practice"},
      {"an assisted game", assisted, bob, 422, "assisted"},
      {"a stolen name", stolen, mallory, 409, "taken"},
  };
  for (const tcase& k : cases) {
    // Each body is signed by its own sender, so the refusal comes from the run and not from the
    // signature.
    auto r = post_signed(*c, "/v1/runs", k.body, k.who);
    ASSERT_TRUE(r) << k.what;
    EXPECT_EQ(r->status, k.status) << k.what << ": " << r->body;
    EXPECT_NE(json::parse(r->body)["error"].get<std::string>().find(k.reason), std::string::npos) << k.what;
  }

  // A signature of other bytes, no signature, a key of the wrong size.
  const std::string other = autopilot_replay(2, 13, short_run_frames, "BOB");
  const std::string id = board_id_of(*c);
  // The headers sign the good run while the body is another one, so the signature does not cover
  // what arrives.
  EXPECT_EQ(post_with(*c, "/v1/runs", other, bob.signed_headers("POST", "/v1/runs", good, id))->status, 401);
  EXPECT_EQ(post_with(*c, "/v1/runs", other, {})->status, 401);
  // Starts from a full, matching set of headers and removes one, so nothing else can explain the
  // 401.
  httplib::Headers unsigned_headers = bob.signed_headers("POST", "/v1/runs", other, id);
  unsigned_headers.erase("X-Zimbozar-Signature");
  EXPECT_EQ(post_with(*c, "/v1/runs", other, unsigned_headers)->status, 401);
  httplib::Headers short_key = bob.signed_headers("POST", "/v1/runs", other, id);
  // The header container allows several values under one name, so the old key must be erased first
  // or both would be sent.
  short_key.erase("X-Zimbozar-Key");
  short_key.emplace("X-Zimbozar-Key", "AAAA");
  EXPECT_EQ(post_with(*c, "/v1/runs", other, short_key)->status, 401);
  // Over 2 MB is refused before anything else, signed or not.
  EXPECT_EQ(post_signed(*c, "/v1/runs", std::string((2u << 20) + 1, 'x'), bob)->status, 413);
  // A key keeps its first name.
  const std::string renamed = autopilot_replay(2, 14, short_run_frames, "ROBERT");
  // The refusal names the key's name, for the game to send the run again under it.
  const auto refused = post_signed(*c, "/v1/runs", renamed, bob);
  EXPECT_EQ(refused->status, 409);
  const auto why = json::parse(refused->body, nullptr, false);
  EXPECT_EQ(why.value("code", ""), refusal_plays_as);
  // The name given back is the one the key first used, not the ROBERT just sent.
  EXPECT_EQ(why.value("name", ""), "BOB");
  // Bob's own run sent by another key is not theirs to send.
  EXPECT_EQ(post_signed(*c, "/v1/runs", good, mallory)->status, 409);
}

TEST_F(board_contract, daily_climb_needs_its_day_its_start_and_real_time) {
  const tplayer carol("carol"), dave("dave");
  const json today = get_json("/v1/daily");
  const int64_t now =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  EXPECT_EQ(today["day"], day_of(now));

  auto start = post_signed(*c, "/v1/daily/start", "", carol);
  ASSERT_EQ(start->status, 200) << start->body;
  const json started = json::parse(start->body);
  const int32_t seed = started["seed"];
  // The seed depends only on the secret and the day, so the test reaches the same number without
  // asking the store.
  EXPECT_EQ(seed, daily_seed(secret(), today["day"].get<std::string>()));
  const std::string sent_with_try = "/v1/runs?try=" + started["try"].get<std::string>();
  // Each start is a try of its own, timed from then.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const json again = json::parse(post_signed(*c, "/v1/daily/start", "", carol)->body);
  EXPECT_NE(again["try"], started["try"]);
  // The times are compared as text, so they must sort in time order as text. The pause above keeps
  // the two apart.
  EXPECT_GT(again["started"].get<std::string>(), started["started"].get<std::string>());
  // Taken after both starts were answered, so a wait counted from here is never shorter than the
  // board's own count for either try.
  const auto started_at = std::chrono::steady_clock::now();

  const int frames = 130;  // about two seconds of play
  const std::string daily = autopilot_replay(1, seed, frames, "CAROL");
  ASSERT_EQ(decoded(daily).seed, seed);
  // This refusal must not use up the try: the same token and the same bytes are accepted further
  // down, once enough time has passed.
  auto r = post_signed(*c, sent_with_try, daily, carol);
  EXPECT_EQ(r->status, 422) << r->body;  // sooner than the run takes to play
  EXPECT_NE(r->body.find("sooner"), std::string::npos) << r->body;

  // Dave never started a try: neither none nor Carol's counts for him.
  const std::string daves = autopilot_replay(1, seed, frames, "DAVE");
  r = post_signed(*c, "/v1/runs", daves, dave);
  EXPECT_EQ(r->status, 422);
  EXPECT_NE(r->body.find("update"), std::string::npos) << r->body;
  r = post_signed(*c, sent_with_try, daves, dave);
  EXPECT_EQ(r->status, 409);
  EXPECT_NE(r->body.find("another player's try"), std::string::npos) << r->body;

  // Another day's seed is refused however it is sent.
  const std::string before = day_text(now / ms_per_day - 3);
  // Whole days since the epoch less three give a past day, whose seed is a real daily seed but not
  // today's. The refusal names that day.
  const std::string old = autopilot_replay(1, daily_seed(secret(), before), frames, "CAROL");
  r = post_signed(*c, sent_with_try, old, carol);
  EXPECT_EQ(r->status, 422);
  EXPECT_NE(r->body.find(before), std::string::npos) << r->body;

  // 130 frames at 16 ms are 2080 ms, and 500 ms of margin make 2580 ms. The time the checks above
  // took counts towards the wait.
  std::this_thread::sleep_until(started_at + std::chrono::milliseconds(frames * 16 + 500));
  r = post_signed(*c, sent_with_try, daily, carol);
  ASSERT_EQ(r->status, 201) << r->body;
  EXPECT_EQ(json::parse(r->body)["table"], "daily");
  const json board = get_json("/v1/boards/daily?day=" + today["day"].get<std::string>());
  // Exactly one line shows that none of the refused runs, Carol's or Dave's, left anything on the
  // table.
  ASSERT_EQ(board["runs"].size(), 1u);
  EXPECT_EQ(board["runs"][0]["name"], "CAROL");
  // A valid day without runs is an empty table answered 200, not a missing page.
  EXPECT_EQ(get_json("/v1/boards/daily?day=2001-01-01")["runs"].size(), 0u);
  EXPECT_EQ(post_signed(*c, "/v1/daily/start", "not empty", carol)->status, 400);
  EXPECT_EQ(c->Post("/v1/daily/start", "", "text/plain")->status, 401);
}

TEST_F(board_contract, tables_order_limit_and_check_their_queries) {
  // Three players on MEDIUM: the higher first, each player once (best run).
  const tplayer players[] = {tplayer("p1"), tplayer("p2"), tplayer("p3")};
  const char* names[] = {"ERIN", "FRANK", "GRACE"};
  for (int k = 0; k < 3; ++k)
    for (int s = 0; s < 2; ++s) {
      // The seeds run 100, 101, 110, 111, 120, 121, so no two runs are alike. Each player sends
      // 400 frames and then 900, and both are accepted whichever climbs higher.
      auto r = post_signed(*c, "/v1/runs", autopilot_replay(2, 100 + k * 10 + s, 400 + 500 * s, names[k]), players[k]);
      ASSERT_EQ(r->status, 201) << r->body;
    }
  // 100 is the largest limit allowed, as 101 is refused below. Runs from earlier tests may be
  // listed too, so the number of lines is not checked here.
  const json board = get_json("/v1/boards/medium?limit=100");
  std::set<std::string> seen;
  for (size_t i = 0; i < board["runs"].size(); ++i) {
    const json& line = board["runs"][i];
    EXPECT_EQ(line["place"], i + 1);
    EXPECT_TRUE(seen.insert(line["name"]).second) << "twice: " << line["name"];
    if (i > 0) {
      // Equal heights may stand next to each other, yet their places still differ.
      EXPECT_LE(line["height"].get<int>(), board["runs"][i - 1]["height"].get<int>());
    }
  }
  EXPECT_EQ(get_json("/v1/boards/medium?limit=2")["runs"].size(), 2u);
  for (const char* bad : {"/v1/boards/medium?limit=101", "/v1/boards/medium?limit=0", "/v1/boards/medium?limit=x",
                          "/v1/boards/daily?day=2026-02-30", "/v1/boards/easy?day=2026-01-01"})
    EXPECT_EQ(c->Get(bad)->status, 400) << bad;
  EXPECT_EQ(c->Get("/v1/boards/expert")->status, 404);
  EXPECT_EQ(c->Delete("/v1/boards/easy")->status, 405);
}

TEST_F(board_contract, pages_escape_names_and_link_replays) {
  const tplayer heidi("heidi");
  const std::string name = "<B&'>";
  auto r = post_signed(*c, "/v1/runs", autopilot_replay(3, 21, short_run_frames, name), heidi);
  ASSERT_EQ(r->status, 201) << r->body;
  const int64_t id = json::parse(r->body)["id"];
  for (const char* page : {"/", "/boards/hard"}) {
    auto p = c->Get(page);
    ASSERT_EQ(p->status, 200);
    // Finding the text at position 0 means the header starts with it, so a charset after it is
    // allowed.
    EXPECT_EQ(p->get_header_value("Content-Type").rfind("text/html", 0), 0u);
    // Both checks are needed: the raw name must be absent, and the escaped one below must be
    // present, or a page that left the run out would pass.
    EXPECT_EQ(p->body.find(name), std::string::npos) << page;
    EXPECT_NE(p->body.find("&lt;B&amp;&#39;&gt;"), std::string::npos) << page;
    EXPECT_NE(p->body.find("/v1/runs/" + std::to_string(id) + "/replay"), std::string::npos) << page;
  }
  EXPECT_EQ(c->Get("/boards/nothing")->status, 404);
}

TEST_F(board_contract, a_player_can_leave_and_free_the_name) {
  const tplayer ivan("ivan"), judy("judy");
  auto r = post_signed(*c, "/v1/runs", autopilot_replay(3, 31, short_run_frames, "IVAN"), ivan);
  ASSERT_EQ(r->status, 201) << r->body;
  const int64_t id = json::parse(r->body)["id"];
  const std::string judys = autopilot_replay(3, 32, short_run_frames, "IVAN");
  EXPECT_EQ(post_signed(*c, "/v1/runs", judys, judy)->status, 409);

  auto del = forget_signed(*c, ivan);
  ASSERT_EQ(del->status, 200) << del->body;
  EXPECT_EQ(c->Get(("/v1/runs/" + std::to_string(id)).c_str())->status, 404);
  // Judy signs the body "x" but sends an empty one, so a deletion needs a matching signature just
  // as a run does.
  EXPECT_EQ(c->Delete("/v1/players/me", judy.signed_headers("DELETE", "/v1/players/me", "x", board_id_of(*c)), "",
                      "text/plain")
                ->status,
            401);
  // The same bytes that were refused while Ivan held the name are now accepted, so the earlier
  // refusal did not mark the run as seen.
  r = post_signed(*c, "/v1/runs", judys, judy);
  EXPECT_EQ(r->status, 201) << r->body;
}

TEST_F(board_contract, cors_only_for_the_allowed_origin) {
  auto r = c->Get("/v1/daily", {{"Origin", origin}});
  EXPECT_EQ(r->get_header_value("Access-Control-Allow-Origin"), origin);
  r = c->Get("/v1/daily", {{"Origin", "https://elsewhere.example"}});
  // The request is still answered, but without this header a browser keeps the answer from the
  // page that asked.
  EXPECT_FALSE(r->has_header("Access-Control-Allow-Origin"));
  r = c->Options("/v1/runs", {{"Origin", origin}, {"Access-Control-Request-Method", "POST"}});
  EXPECT_EQ(r->status, 204);
  // A browser sends a custom header across origins only if the preflight answer lists it, so
  // signed runs from the web page depend on this.
  EXPECT_NE(r->get_header_value("Access-Control-Allow-Headers").find("X-Zimbozar-Signature"), std::string::npos);
  r = c->Options("/v1/runs", {{"Origin", "https://elsewhere.example"}});
  EXPECT_FALSE(r->has_header("Access-Control-Allow-Origin"));
}

TEST_F(board_contract, a_key_sending_too_fast_is_told_when_to_come_back) {
  // The server allows 4 runs a minute per key: of 9 sent quickly at least one
  // is refused, whichever minute they fall in.
  const tplayer kim("kim");
  const std::string base = autopilot_replay(1, 41, 200, "KIM");
  int refused = 0;
  for (int k = 0; k < 9; ++k) {
    treplay r = decoded(base);
    r.height += 1000 + k;  // distinct bytes; none replays
    auto a = post_signed(*c, "/v1/runs", encode_replay(r), kim);
    if (a->status == 429) {
      ++refused;
      // A missing header reads as 0 and fails the lower bound.
      const int after = std::atoi(a->get_header_value("Retry-After").c_str());
      EXPECT_GE(after, 1);
      EXPECT_LE(after, 60);
    } else {
      // None of these runs is ever accepted, so reaching the limit shows that refused runs count
      // towards it too.
      EXPECT_EQ(a->status, 422) << a->body;
    }
  }
  // Even when the sending crosses into a new minute, at most 4 + 4 = 8 runs get through, which
  // leaves the ninth.
  EXPECT_GE(refused, 1);
}

}  // namespace
