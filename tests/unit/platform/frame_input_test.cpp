// The key table and the frame's input that both backends keep: one poll per
// frame, presses that count once, and keys discarded while held that stay up
// until pressed again.
#include "platform/frame_input.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// Feeds the events named in a script ("press repeat poll release ...") to
// the key table for Enter.
void feed(tkey_table& keys, const std::string& script) {
  std::istringstream in(script);
  std::string event;
  while (in >> event) {
    if (event == "press") keys.key_pressed(tkey::enter, false);
    if (event == "repeat") keys.key_pressed(tkey::enter, true);
    if (event == "release") keys.key_released(tkey::enter);
    if (event == "hold") keys.hold(tkey::enter, true);
    if (event == "discard") keys.discard();
    if (event == "poll") keys.poll();
    if (event == "read") keys.hits(tkey::enter);
  }
}

struct key_case {
  const char* events;  // then one more poll before the frame is read
  bool down;
  int hits;
};

class key_table_events : public ::testing::TestWithParam<key_case> {};

TEST_P(key_table_events, GiveTheFrameItsHeldStateAndPresses) {
  const key_case& c = GetParam();
  tkey_table keys;
  feed(keys, c.events);
  keys.poll();
  EXPECT_EQ(keys.down(tkey::enter), c.down) << c.events;
  EXPECT_EQ(keys.hits(tkey::enter), c.hits) << c.events;
  EXPECT_FALSE(keys.down(tkey::space)) << c.events;
}

INSTANTIATE_TEST_SUITE_P(
    cases, key_table_events,
    ::testing::Values(key_case{"", false, 0}, key_case{"press", true, 1}, key_case{"press repeat repeat", true, 1},
                      key_case{"press release", false, 1},  // a tap between two polls still counts
                      key_case{"press press", true, 2}, key_case{"hold", true, 0},
                      key_case{"press poll", true, 1},       // not read: the press waits for a read
                      key_case{"press poll read", true, 0},  // read: it counted in its frame
                      key_case{"press discard", false, 0},
                      key_case{"press discard repeat repeat", false, 0},  // held through the discard
                      key_case{"press poll discard repeat poll repeat", false, 0},
                      key_case{"press discard release press", true, 1},  // only a new press counts
                      key_case{"repeat", false, 0}));

TEST(key_table, EveryReadOfOneFrameSeesTheSameKeys) {
  tkey_table keys;
  keys.key_pressed(tkey::p, false);
  keys.poll();
  keys.key_released(tkey::p);
  keys.key_pressed(tkey::p, false);  // arrives during the frame
  keys.key_pressed(tkey::w, false);
  for (int read = 0; read < 3; ++read) {
    EXPECT_EQ(keys.hits(tkey::p), 1);
    EXPECT_TRUE(keys.down(tkey::p));
    EXPECT_FALSE(keys.down(tkey::w));
  }
  EXPECT_EQ(keys.pending_hits(tkey::p), 1);  // the press that came during the frame
  keys.poll();
  EXPECT_EQ(keys.hits(tkey::p), 1);
  EXPECT_TRUE(keys.down(tkey::w));
  EXPECT_EQ(keys.hits(tkey::count), 0);  // not a key
  EXPECT_FALSE(keys.down(tkey::count));
}

TEST(frame_input, PointerButtonAndTypingChangeOnlyAtAPoll) {
  tframe_input input;
  input.move_pointer(100, 50);
  input.set_button(true);
  input.type_char('A');
  EXPECT_EQ(input.pointer_x(), 0);
  EXPECT_FALSE(input.button());
  EXPECT_EQ(input.next_char(), 0);
  input.poll();
  input.move_pointer(300, 200);
  input.set_button(false);
  input.type_char('B');
  EXPECT_EQ(input.pointer_x(), 100);
  EXPECT_EQ(input.pointer_y(), 50);
  EXPECT_TRUE(input.button());
  EXPECT_EQ(input.next_char(), 'A');
  EXPECT_EQ(input.next_char(), 0);
  input.poll();
  EXPECT_EQ(input.pointer_x(), 300);
  EXPECT_FALSE(input.button());
  EXPECT_EQ(input.next_char(), 'B');
}

TEST(frame_input, AClickWithinOneFrameHoldsTheButtonForThatFrameOnly) {
  tframe_input input;
  // Down and up again between two polls, as a quick tap on a touchpad.
  input.set_button(true);
  input.set_button(false);
  input.poll();
  EXPECT_TRUE(input.button());
  EXPECT_EQ(input.presses(), 1);
  input.poll();
  EXPECT_FALSE(input.button());
  // A discarded tap is gone.
  input.set_button(true);
  input.set_button(false);
  input.discard();
  input.poll();
  EXPECT_FALSE(input.button());
}

TEST(frame_input, DiscardForgetsKeysAndTypingButKeepsThePointer) {
  tframe_input input;
  input.move_pointer(10, 20);
  input.set_button(true);
  input.keys.key_pressed(tkey::escape, false);
  input.type_char('A');
  input.poll();
  input.type_char('B');
  input.discard();
  input.poll();
  EXPECT_FALSE(input.keys.down(tkey::escape));
  EXPECT_EQ(input.keys.hits(tkey::escape), 0);
  EXPECT_EQ(input.next_char(), 0);
  EXPECT_EQ(input.pointer_x(), 10);
  EXPECT_TRUE(input.button());
}

}  // namespace
