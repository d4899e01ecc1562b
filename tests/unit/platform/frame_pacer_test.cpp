// The schedule of paced frames and the rule for waiting on the vertical
// blank, shared by both backends.
#include "platform/frame_pacer.h"

#include <gtest/gtest.h>

namespace {

TEST(frame_pacer, FramesAreDueAFrameApartAndALateOneStartsAgainFromNow) {
  tframe_pacer pacer;
  EXPECT_EQ(pacer.due_us(1000), 1000);                                                 // the first frame goes at once
  EXPECT_EQ(pacer.due_us(2000), 1000 + paced_frame_us);                                // early: wait for the deadline
  EXPECT_EQ(pacer.due_us(1000 + 2 * paced_frame_us + 10), 1000 + 2 * paced_frame_us);  // a little late: no wait
  const double late = 1000 + 5 * paced_frame_us;  // more than a frame behind the next deadline
  EXPECT_EQ(pacer.due_us(late), late);
  EXPECT_EQ(pacer.due_us(late), late + paced_frame_us);
}

struct vsync_case {
  bool sync;
  bool available;
  int hz;
  bool paces;
};

class vsync_rule : public ::testing::TestWithParam<vsync_case> {};

TEST_P(vsync_rule, WaitsOnlyNearSixtyHzWhereTheDriverCan) {
  const vsync_case& c = GetParam();
  EXPECT_EQ(vsync_paces(c.sync, c.available, c.hz), c.paces) << c.hz << " Hz";
}

INSTANTIATE_TEST_SUITE_P(cases, vsync_rule,
                         ::testing::Values(vsync_case{true, true, 60, true}, vsync_case{true, true, 59, true},
                                           vsync_case{true, true, 61, true}, vsync_case{true, true, 58, false},
                                           vsync_case{true, true, 62, false}, vsync_case{true, true, 75, false},
                                           vsync_case{true, true, 0, false},  // rate unknown
                                           vsync_case{false, true, 60, false}, vsync_case{true, false, 60, false}));

}  // namespace
