// A start link to a board's run, followed on the scripted board: a watched
// run plays under the board's name and height, and every way the run cannot
// be had (no such run, nonsense, silence, a damaged replay, a race of a run
// that is no daily climb, a game with no board) says so and comes back.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/app.h"
#include "game/replay_file.h"
#include "support/net_answers.h"
#include "support/options_fixture.h"
#include "support/short_replay.h"

namespace {

using namespace app_test;

class run_link_test : public options_fixture {
 protected:
  void SetUp() override {
    options_fixture::SetUp();
    use_test_board();
  }
  // Whether a frame from the from-th kept one on shows the text.
  bool shown(const std::string& text, size_t from = 0) const {
    const std::vector<tframe>& frames = hp.all_frames();
    for (size_t i = from; i < frames.size(); ++i)
      if (frames[i].has_text(text)) return true;
    return false;
  }
  // Follows the link; false when it did not come back within the frames.
  bool follow(tstart_link link) {
    hp.set_frame_limit(hp.frames_presented() + 4000);
    try {
      app.follow_start_link(link);
    } catch (const theadless_limit&) {
      return false;
    }
    return true;
  }
};

const char* const facts_of_5 =
    R"({"id":5,"name":"Ann","table":"easy","difficulty":1,"height":12,"frames":30,"when":"x","replay":"/v1/runs/5/replay"})";

TEST_F(run_link_test, AWatchedRunPlaysUnderTheBoardsNameAndHeight) {
  const std::string replay = short_replay_bytes(app, "ANN");
  hp.board = [&](const tnet_request& q) -> std::optional<tnet_answer> {
    if (q.url == "http://board.test/v1/runs/5") return answered(200, facts_of_5);
    if (q.url == "http://board.test/v1/runs/5/replay") return answered(200, replay);
    return answered(404, R"({"error":"no such run"})");
  };
  ASSERT_TRUE(follow({tstart_kind::watch, 5}));
  EXPECT_TRUE(shown("FETCHING RUN 5..."));
  EXPECT_TRUE(shown("REPLAY"));
  EXPECT_TRUE(shown("ANN - 12 FT"));
}

TEST_F(run_link_test, ARunThatCannotBeHadIsSaidSo) {
  struct tcase {
    const char* what;
    tstart_kind kind;
    std::optional<tnet_answer> facts, replay;
    const char* said;
  };
  const std::string replay = short_replay_bytes(app, "ANN");
  std::string damaged = replay;
  damaged[damaged.size() / 2] ^= 0x5a;
  const tcase cases[] = {
      {"no such run", tstart_kind::watch, answered(404, R"({"error":"no such run"})"),
       answered(404, R"({"error":"no such run"})"), "THERE IS NO RUN 5 ON THE BOARD"},
      {"nonsense", tstart_kind::watch, answered(200, "{\"name\": [<html>"), answered(200, replay),
       "THE BOARD'S ANSWER ABOUT RUN 5 MADE NO SENSE"},
      {"facts of the wrong shape", tstart_kind::watch, answered(200, R"({"name":"ANN","height":"12","table":"easy"})"),
       answered(200, replay), "THE BOARD'S ANSWER ABOUT RUN 5 MADE NO SENSE"},
      {"silence", tstart_kind::watch, std::nullopt, std::nullopt, "THE BOARD DID NOT ANSWER IN TIME"},
      {"a busy board", tstart_kind::watch, answered(503, R"({"error":"the board is busy"})"), std::nullopt,
       "THE BOARD IS BUSY"},
      {"a damaged replay", tstart_kind::watch, answered(200, facts_of_5), answered(200, damaged),
       "THE REPLAY OF RUN 5 CANNOT BE READ: DAMAGED (CHECKSUM)"},
      {"a race of an EASY run", tstart_kind::race, answered(200, facts_of_5), answered(200, replay),
       "RUN 5 IS NOT A DAILY CLIMB: IT CANNOT BE RACED"},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.what);
    hp.board = [&](const tnet_request& q) -> std::optional<tnet_answer> {
      return q.url == "http://board.test/v1/runs/5" ? c.facts : c.replay;
    };
    const int64_t before = hp.frames_presented();
    const size_t from = hp.all_frames().size();
    ASSERT_TRUE(follow({c.kind, 5}));
    EXPECT_TRUE(shown(c.said, from));
    EXPECT_FALSE(shown("REPLAY", from));
    // Silence is said once the facts' time-out is over, not the replay's.
    EXPECT_LT(hp.frames_presented() - before, 20 * 60);
  }
}

TEST_F(run_link_test, AGameWithNoBoardSaysItHasNone) {
  app.online->settings.board.clear();
  int asked = 0;
  hp.board = [&](const tnet_request&) -> std::optional<tnet_answer> {
    ++asked;
    return answered(200, facts_of_5);
  };
  ASSERT_TRUE(follow({tstart_kind::watch, 5}));
  EXPECT_TRUE(shown("THIS GAME HAS NO WORLD BOARD TO FETCH RUN 5 FROM"));
  EXPECT_EQ(asked, 0);
}

}  // namespace
