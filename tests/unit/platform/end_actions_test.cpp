// Work done on every way out of the program.
#include "platform/end_actions.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Exercises a program-wide list of callbacks keyed by address. The callbacks capture the fixture,
// so TearDown empties the list before the fixture is destroyed.
class end_actions_test : public ::testing::Test {
 protected:
  void TearDown() override { run_end_actions(); }
  std::string log;
  int a = 0, b = 0, c = 0;
};

TEST_F(end_actions_test, RunNewestFirstAndOnlyOnce) {
  add_end_action(&a, [this] { log += "a"; });
  add_end_action(&b, [this] { log += "b"; });
  run_end_actions();
  run_end_actions();
  EXPECT_EQ(log, "ba");
}

TEST_F(end_actions_test, ARemovedActionDoesNotRunAndASecondOneReplacesTheFirst) {
  add_end_action(&a, [this] { log += "a"; });
  add_end_action(&b, [this] { log += "b"; });
  add_end_action(&c, [this] { log += "c"; });
  remove_end_action(&b);
  add_end_action(&a, [this] { log += "A"; });
  run_end_actions();
  // The replacement takes the newest place: had it kept the old one, c would run first and give
  // "cA".
  EXPECT_EQ(log, "Ac");
}

// A recording's action finishes the recording, which removes the action.
TEST_F(end_actions_test, AnActionMayRemoveItselfWhileRunning) {
  add_end_action(&a, [this] {
    // The callback uses its captured pointer after this removal, so it has to stay alive until it
    // returns.
    remove_end_action(&a);
    log += "a";
  });
  add_end_action(&b, [this] { log += "b"; });
  run_end_actions();
  EXPECT_EQ(log, "ba");
}

}  // namespace
