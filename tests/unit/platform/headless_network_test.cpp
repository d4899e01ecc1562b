// The headless backend's scripted board: answers on the virtual clock, time-outs,
// the size cap, and no network at all without a board.
#include <gtest/gtest.h>

#include "platform/headless/headless_platform.h"
#include "support/headless_fixture.h"
#include "support/net_answers.h"

namespace {

using headless_network_test = headless_test;

// The defaults matter to the cases below: 1000 ms is when a silent board times out, and an answer
// of 101 bytes is one over the limit of 100.
tnet_request get(const std::string& url, int timeout_ms = 1000, size_t limit = 100) {
  tnet_request r;
  r.url = url;
  r.timeout_ms = timeout_ms;
  r.answer_limit = limit;
  return r;
}

TEST_F(headless_network_test, WithoutABoardEveryRequestIsUnreachableAtOnce) {
  const net_ticket t = hp.start_request(get("http://127.0.0.1:1/v1/daily"));
  // The clock is not moved between the two calls: without a board the answer is ready at once.
  const auto a = hp.take_answer(t);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->outcome, tnet_outcome::unreachable);
  EXPECT_FALSE(net_success(*a));
  EXPECT_EQ(hp.requests().size(), 1u);
  // An answer is given once.
  EXPECT_FALSE(hp.take_answer(t));
}

// Each case: what the board does, and what the game sees after how long.
TEST_F(headless_network_test, AnswersComeOnTheVirtualClock) {
  // An empty board value means that the board stays silent. due_ms counts from the start of the
  // request, and status is 0 where no whole answer arrived.
  struct tcase {
    const char* what;
    std::optional<tnet_answer> board;
    int64_t due_ms;
    tnet_outcome outcome;
    int status;
  };
  const tcase cases[] = {
      {"an answer after the delay", answered(201, "{}"), 250, tnet_outcome::answered, 201},
      {"a refusal is an answer too", answered(422, "{\"error\":\"no\"}"), 250, tnet_outcome::answered, 422},
      {"a long answer is cut off", answered(200, std::string(101, 'x')), 250, tnet_outcome::too_big, 0},
      {"silence times out", std::nullopt, 1000, tnet_outcome::timed_out, 0},
  };
  // Shorter than the request's time-out of 1000 ms, so answers come at 250 ms and only silence
  // lasts until the time-out.
  hp.set_answer_delay_ms(250);
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.what);
    hp.board = [&](const tnet_request&) { return c.board; };
    // The clock runs on from case to case, so each case measures from its own start.
    const int64_t start = hp.now_us();
    const net_ticket t = hp.start_request(get("http://board/x"));
    // Looks one millisecond before the answer is due and then exactly at that time: for a delay of
    // 250 ms, at 249 and at 250. Together they pin down the moment.
    hp.set_now_us(start + (c.due_ms - 1) * 1000);
    EXPECT_FALSE(hp.take_answer(t)) << "under way";
    hp.set_now_us(start + c.due_ms * 1000);
    const auto a = hp.take_answer(t);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->outcome, c.outcome);
    EXPECT_EQ(a->status, c.status);
    // An answer over the limit gives none of its bytes, not the part that would have fitted.
    if (c.outcome != tnet_outcome::answered) {
      EXPECT_TRUE(a->body.empty());
    }
  }
  // Taking an answer ends its request, whatever the outcome was.
  EXPECT_EQ(hp.requests_under_way(), 0u);
}

TEST_F(headless_network_test, ADroppedRequestNeverAnswers) {
  hp.board = [](const tnet_request&) { return answered(200, "ok"); };
  const net_ticket t = hp.start_request(get("http://board/x"));
  hp.drop_request(t);
  EXPECT_FALSE(hp.take_answer(t));
  // The count shows that the request is gone, and not merely still waiting for its answer.
  EXPECT_EQ(hp.requests_under_way(), 0u);
}

TEST_F(headless_network_test, TheCalendarRunsWithTheVirtualClock) {
  // Sets the calendar's base; the test then compares a difference, so virtual time that has
  // already passed does not matter.
  hp.set_utc_base_ms(1000000);
  const int64_t before = hp.utc_ms();
  hp.sleep_ms(1500);
  EXPECT_EQ(hp.utc_ms() - before, 1500);
}

}  // namespace
