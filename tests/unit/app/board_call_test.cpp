// The game's signed writes to the board: what the board's identity answer
// gives, what a signed request carries (a fresh nonce, the board's time, a
// signature that holds for this request on this board only), and a call that
// asks the board who it is once per address and again when told it is wrong.
#include "app/board_call.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/headless_fixture.h"
#include "support/net_answers.h"
#include "support/signed_requests.h"

namespace {

// The address has no slash at its end: signature_checks cuts exactly this prefix off a request's
// URL, and what is left, such as /v1/players/me, is the path the signature covers.
const std::string board = "http://board.test";
const std::string board_url = board + "/v1/board";
const std::string id_one = "11111111111111111111111111111111";
const std::string id_two = "22222222222222222222222222222222";

// The id is pasted in unescaped, so it must hold no quote or backslash. The time is in
// milliseconds, like the clocks it is compared with.
std::string identity_body(const std::string& id, int64_t time) {
  return R"({"id":")" + id + R"(","contract":2,"time":)" + std::to_string(time) + "}";
}

TEST(board_identity, is_read_from_the_answer_or_not_at_all) {
  // A fixed clock makes the expected lead exact: an answer stamped now + 5000 must give 5000, and
  // one without a time counts as 0 ahead.
  const int64_t now = 1800000000000;
  const struct {
    const char* what;
    tnet_answer answer;
    bool read;
    int64_t ahead_ms;
  } cases[] = {
      {"an id and a clock 5 s ahead", answered(200, identity_body(id_one, now + 5000)), true, 5000},
      {"an id without a clock", answered(200, R"({"id":"abc"})"), true, 0},
      {"no id", answered(200, R"({"time":5})"), false, 0},
      {"an id that is a number", answered(200, R"({"id":5})"), false, 0},
      {"an empty id", answered(200, R"({"id":""})"), false, 0},
      {"an id with a space", answered(200, R"({"id":"a b"})"), false, 0},
      {"an id too long", answered(200, R"({"id":")" + std::string(200, 'a') + R"("})"), false, 0},
      {"a refusal", answered(500, R"({"id":"abc"})"), false, 0},
      {"garbage", answered(200, "\x01{"), false, 0},
      {"no answer", tnet_answer{}, false, 0},
  };
  for (const auto& c : cases) {
    const auto who = identity_of(c.answer, now);
    EXPECT_EQ(who.has_value(), c.read) << c.what;
    // EXPECT_EQ lets the test go on after a mismatch, so the lead is read only when an identity is
    // there.
    if (who) {
      EXPECT_EQ(who->clock_ahead_ms, c.ahead_ms) << c.what;
    }
  }
}

TEST(board_identity, only_another_board_or_a_stale_time_is_asked_again) {
  const struct {
    const char* body;
    bool again;
  } cases[] = {
      {R"({"error":"signed for another board","code":"another-board"})", true},
      {R"({"error":"signed more than 5 minutes from the board's time","code":"stale"})", true},
      {R"({"error":"this game is too old for the board: update it","code":"too-old"})", false},
      {R"({"error":"bad or missing signature"})", false},
      {R"({"code":5})", false},
      {"not json", false},
  };
  // Each case has the same status, 401, so only the code in the body can decide. A missing code, a
  // number in its place or a body that is not JSON all mean no second asking.
  for (const auto& c : cases) EXPECT_EQ(identity_refused(answered(401, c.body)), c.again) << c.body;
}

// The board's refusal of the older signed form, as every game shows it (the
// older games read reasons the same way).
TEST(board_identity, the_older_forms_refusal_reads_as_a_line_to_the_player) {
  EXPECT_EQ(
      board_reason(answered(426, R"({"error":"this game is too old for the board: update it","code":"too-old"})")),
      "THIS GAME IS TOO OLD FOR THE BOARD: UPDATE IT");
  // An empty object carries neither error nor code, so here the status 426 alone has to make the
  // delivery refused.
  EXPECT_EQ(delivery_of(answered(426, "{}")), tdelivery::refused);
}

class board_call_test : public headless_test {
 protected:
  void SetUp() override {
    headless_test::SetUp();
    key = tplayer_key::make();
    ASSERT_TRUE(key.valid());
  }
  // Runs the call a virtual frame at a time until it answers (at most 10 s).
  std::optional<tnet_answer> answer_of(tboard_call& call) {
    // 630 steps of 16 ms are 10.08 s on the virtual clock. The answer is polled before time moves,
    // so one that is already there costs no time.
    for (int frame = 0; frame < 630; ++frame) {
      if (auto a = call.take_answer()) return a;
      hp.advance_us(16000);
    }
    return std::nullopt;
  }
  void start_forget_me(tboard_call& call) {
    // The call is handed a function instead of a finished request, because it may have to build
    // the write again with a newly learnt identity, and each building signs with a fresh nonce.
    // The function uses the fixture's key, so the call must not outlive the fixture.
    call.start(board, ids,
               [this](const tboard_identity& who, int64_t now_ms) { return forget_me(board, key, who, now_ms); });
  }
  // FORGET ME through a call, to its end: the answer's status (0: none).
  int forget_me_status() {
    // Each write gets a call object of its own, so what one call learns about the board reaches
    // the next only through ids.
    tboard_call call;
    start_forget_me(call);
    const auto a = answer_of(call);
    return a ? a->status : 0;
  }
  std::vector<std::string> urls() const {
    std::vector<std::string> u;
    for (const tnet_request& r : hp.requests()) u.push_back(r.url);
    return u;
  }
  tplayer_key key;
  // Identities by board address, shared by the calls of one test. It starts empty for each test,
  // since gtest builds a new fixture object every time.
  tboard_ids ids;
};

TEST_F(board_call_test, each_write_is_signed_anew_for_its_board_path_and_the_boards_time) {
  const tboard_identity who{id_one, 7000};
  const int64_t now = hp.utc_ms();
  // Both requests are built from identical inputs at the same instant, so differing nonces can
  // only come from fresh ones being drawn.
  const tnet_request a = daily_start(board, key, who, now), b = daily_start(board, key, who, now);
  const tnet_request run = run_upload(board, key, who, now, "replay bytes");
  for (const tnet_request* r : {&a, &b, &run}) EXPECT_TRUE(signature_checks(*r, board, id_one)) << r->url;
  EXPECT_NE(header(a, signed_nonce_header), header(b, signed_nonce_header));
  EXPECT_EQ(header(a, signed_time_header), std::to_string(now + 7000));
  // Worth nothing on another board, or with its headers on another path.
  EXPECT_FALSE(signature_checks(a, board, id_two));
  // The copy keeps the old headers and signature while path and method change, and both of these
  // are part of the signed text.
  tnet_request moved = a;
  moved.url = board + "/v1/players/me";
  moved.method = "DELETE";
  EXPECT_FALSE(signature_checks(moved, board, id_one));
  // Only the body changes here: the signed text holds the body's hash, so the old signature no
  // longer fits.
  tnet_request other_body = run;
  other_body.body = "other bytes";
  EXPECT_FALSE(signature_checks(other_body, board, id_one));
}

TEST_F(board_call_test, the_board_is_asked_who_it_is_once_per_address) {
  hp.board = [&](const tnet_request& r) -> std::optional<tnet_answer> {
    if (r.url == board_url) return answered(200, identity_body(id_one, hp.utc_ms()));
    return answered(200, R"({"deleted":true})");
  };
  EXPECT_EQ(forget_me_status(), 200);
  EXPECT_EQ(forget_me_status(), 200);
  // The first call finds ids empty and asks before it writes; the second finds the identity stored
  // and only writes. That makes three requests.
  EXPECT_EQ(urls(), (std::vector<std::string>{board_url, board + "/v1/players/me", board + "/v1/players/me"}));
  EXPECT_TRUE(signature_checks(hp.requests()[1], board, id_one));
  EXPECT_TRUE(signature_checks(hp.requests()[2], board, id_one));
}

TEST_F(board_call_test, told_another_board_it_asks_again_and_signs_anew_once) {
  ids[board] = {id_one, 0};  // what the board was
  int writes = 0;
  hp.board = [&](const tnet_request& r) -> std::optional<tnet_answer> {
    if (r.url == board_url) return answered(200, identity_body(id_two, hp.utc_ms()));
    ++writes;
    // Write 1 still names id_one and is refused, write 2 names id_two and passes. Writes 3 and 4,
    // from the second call, name the right board but are refused by the count.
    if (header(r, signed_board_header) != id_two || writes > 2)
      return answered(421, R"({"error":"signed for another board","code":"another-board"})");
    return answered(200, R"({"deleted":true})");
  };
  EXPECT_EQ(forget_me_status(), 200);
  EXPECT_EQ(ids[board].id, id_two);
  EXPECT_EQ(urls(), (std::vector<std::string>{board + "/v1/players/me", board_url, board + "/v1/players/me"}));
  EXPECT_TRUE(signature_checks(hp.requests()[2], board, id_two));

  // Refused again after asking again: the refusal is the answer, no loop.
  EXPECT_EQ(forget_me_status(), 421);
  // Three requests from each of the two calls; a call that kept retrying would send more.
  EXPECT_EQ(hp.requests().size(), 6u);  // the write, who, the write
}

TEST_F(board_call_test, a_request_the_network_sent_twice_is_signed_anew_and_sent_once_more) {
  // With the identity already known no asking comes first, so request 0 is the first write and
  // request 1 the repeated one.
  ids[board] = {id_one, 0};
  std::vector<std::string> nonces;
  hp.board = [&](const tnet_request& r) -> std::optional<tnet_answer> {
    nonces.push_back(header(r, signed_nonce_header));
    // The nonce is recorded before this check, so a size of 1 means the first write.
    if (nonces.size() == 1) return answered(409, R"({"error":"this request was sent before","code":"sent-before"})");
    return answered(200, R"({"deleted":false})");
  };
  EXPECT_EQ(forget_me_status(), 200);
  ASSERT_EQ(nonces.size(), 2u);
  EXPECT_NE(nonces[0], nonces[1]);
  EXPECT_TRUE(signature_checks(hp.requests()[1], board, id_one));
  // Told so twice in one call, the refusal is the answer.
  nonces.clear();
  hp.board = [&](const tnet_request& r) -> std::optional<tnet_answer> {
    nonces.push_back(header(r, signed_nonce_header));
    return answered(409, R"({"error":"this request was sent before","code":"sent-before"})");
  };
  EXPECT_EQ(forget_me_status(), 409);
  // One write and one repeat, although the board would go on refusing for ever.
  EXPECT_EQ(nonces.size(), 2u);
}

TEST_F(board_call_test, without_an_identity_the_write_is_not_sent_and_the_reason_shows) {
  const struct {
    const char* what;
    // nullopt leaves the request without an answer, so that case ends only when the call itself
    // gives up waiting.
    std::optional<tnet_answer> identity;
    const char* reason;
  } cases[] = {
      {"a board that says nothing of itself", answered(200, "{}"), "THE BOARD DID NOT SAY WHO IT IS"},
      {"an older board", answered(404, R"({"error":"no such page"})"), "NO SUCH PAGE"},
      {"no answer", std::nullopt, "THE BOARD DID NOT ANSWER IN TIME"},
  };
  for (const auto& c : cases) {
    hp.board = [&](const tnet_request&) { return c.identity; };
    const size_t before = hp.requests().size();
    tboard_call call;
    start_forget_me(call);
    std::optional<tnet_answer> a;
    // 2000 steps of 16 ms are 32 s, well beyond the 10 s of answer_of, to leave room for the
    // call's own time limit in the silent case.
    for (int frame = 0; frame < 2000 && !a; ++frame) {
      a = call.take_answer();
      hp.advance_us(16000);
    }
    ASSERT_TRUE(a) << c.what;
    EXPECT_EQ(board_reason(*a), c.reason) << c.what;
    // The one new request is the question of who the board is; the write itself never goes out.
    EXPECT_EQ(hp.requests().size(), before + 1) << c.what;
    // A failed asking must store nothing, or the next case would find an identity and skip the
    // question.
    EXPECT_TRUE(ids.empty()) << c.what;
  }
}

}  // namespace
