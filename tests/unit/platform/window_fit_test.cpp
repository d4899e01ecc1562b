// The size a window opens at on a desktop with less room than it asks for.
#include "platform/window_fit.h"

#include <gtest/gtest.h>

namespace {

TEST(window_fit, a_window_too_large_for_the_desktop_shrinks_keeping_its_shape) {
  struct tcase {
    twindow_size wanted, room, got;
  };
  const tcase cases[] = {
      {{1024, 768}, {1280, 1024}, {1024, 768}},  // fits: kept
      {{1024, 768}, {1024, 768}, {1024, 768}},   // exactly the room
      {{1024, 768}, {1366, 728}, {970, 728}},    // too tall: a laptop with a task bar
      {{1024, 768}, {800, 1000}, {800, 600}},    // too wide
      {{1024, 768}, {640, 400}, {533, 400}},     // both, height the tighter
      {{800, 600}, {0, 0}, {800, 600}},          // room unknown
  };
  for (const tcase& c : cases) {
    const twindow_size got = fit_window(c.wanted, c.room);
    EXPECT_EQ(got.width, c.got.width) << c.room.width << "x" << c.room.height;
    EXPECT_EQ(got.height, c.got.height) << c.room.width << "x" << c.room.height;
    EXPECT_LE(got.width, c.room.width > 0 ? c.room.width : got.width);
    EXPECT_LE(got.height, c.room.height > 0 ? c.room.height : got.height);
  }
}

// The player may make the window no smaller than the game's smallest mode,
// or than the size it opened at on a desktop without room for that mode.
TEST(window_fit, a_window_is_kept_at_least_the_smallest_readable_size) {
  struct tcase {
    twindow_size opened, made, kept;
  };
  const tcase cases[] = {
      {{1024, 768}, {200, 150}, {640, 480}},    // far too small: the smallest mode
      {{1024, 768}, {900, 300}, {900, 480}},    // one side too small
      {{1024, 768}, {640, 480}, {640, 480}},    // exactly the smallest
      {{1024, 768}, {1200, 900}, {1200, 900}},  // larger: kept
      {{533, 400}, {200, 150}, {533, 400}},     // opened smaller on a small desktop
      {{533, 400}, {600, 450}, {600, 450}},
  };
  for (const tcase& c : cases) {
    const twindow_size kept = at_least(c.made, smallest_window(c.opened));
    EXPECT_EQ(kept.width, c.kept.width) << c.made.width << "x" << c.made.height;
    EXPECT_EQ(kept.height, c.kept.height) << c.made.width << "x" << c.made.height;
  }
}

}  // namespace
