// A game controller heard through the frame input: which game keys and
// button each control gives, sticks that press once however they wobble, the
// fire button let go by a discard, and the aim that goes to whichever of the
// controller and the mouse was used last.
#include "platform/gamepad.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

const std::vector<tkey> all_keys = {tkey::up,    tkey::down,   tkey::left, tkey::right, tkey::enter,
                                    tkey::space, tkey::escape, tkey::a,    tkey::d,     tkey::w,
                                    tkey::s,     tkey::p,      tkey::t};

struct tcontrol_case {
  const char* name;
  tpad_state pad;
  std::set<tkey> keys;  // held, and pressed once
  bool fires;
};

tpad_state with(tpad_button b) {
  tpad_state s;
  s.set(b, true);
  return s;
}

tpad_state with(tpad_axis a, double v) {
  tpad_state s;
  s.set(a, v);
  return s;
}

class gamepad_controls : public ::testing::TestWithParam<tcontrol_case> {};

TEST_P(gamepad_controls, GiveTheGameKeysAndButtonTheyStandFor) {
  const tcontrol_case& c = GetParam();
  tframe_input input;
  tgamepad_input pad;
  pad.update(c.pad, input);
  input.poll();
  for (tkey k : all_keys) {
    const bool want = c.keys.count(k) > 0;
    EXPECT_EQ(input.keys.down(k), want) << c.name << " key " << static_cast<int>(k);
    EXPECT_EQ(input.keys.hits(k), want ? 1 : 0) << c.name << " key " << static_cast<int>(k);
  }
  EXPECT_EQ(input.button(), c.fires) << c.name;
  EXPECT_EQ(input.presses() > 0, !c.keys.empty() || c.fires) << c.name;

  // Let go, every key and the button are up again, without a new press.
  pad.update(tpad_state{}, input);
  input.poll();
  for (tkey k : all_keys) {
    EXPECT_FALSE(input.keys.down(k)) << c.name << " key " << static_cast<int>(k);
    EXPECT_EQ(input.keys.hits(k), 0) << c.name << " key " << static_cast<int>(k);
  }
  EXPECT_FALSE(input.button()) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    cases, gamepad_controls,
    ::testing::Values(tcontrol_case{"d-pad up", with(tpad_button::dpad_up), {tkey::up, tkey::w}, false},
                      tcontrol_case{"d-pad down", with(tpad_button::dpad_down), {tkey::down, tkey::s}, false},
                      tcontrol_case{"d-pad left", with(tpad_button::dpad_left), {tkey::left, tkey::a}, false},
                      tcontrol_case{"d-pad right", with(tpad_button::dpad_right), {tkey::right, tkey::d}, false},
                      tcontrol_case{"stick up", with(tpad_axis::left_y, -0.8), {tkey::up, tkey::w}, false},
                      tcontrol_case{"stick down", with(tpad_axis::left_y, 0.8), {tkey::down, tkey::s}, false},
                      tcontrol_case{"stick left", with(tpad_axis::left_x, -0.8), {tkey::left, tkey::a}, false},
                      tcontrol_case{"stick right", with(tpad_axis::left_x, 1.0), {tkey::right, tkey::d}, false},
                      tcontrol_case{"stick nudged", with(tpad_axis::left_x, -0.45), {}, false},
                      tcontrol_case{"A", with(tpad_button::a), {tkey::enter}, true},
                      tcontrol_case{"B", with(tpad_button::b), {tkey::escape}, false},
                      tcontrol_case{"Back", with(tpad_button::back), {tkey::escape}, false},
                      tcontrol_case{"Start", with(tpad_button::start), {tkey::p, tkey::enter}, false},
                      tcontrol_case{"right trigger", with(tpad_axis::right_trigger, 0.9), {}, true},
                      tcontrol_case{"left trigger", with(tpad_axis::left_trigger, 0.6), {}, true},
                      tcontrol_case{"trigger touched", with(tpad_axis::right_trigger, 0.3), {}, false},
                      tcontrol_case{"right stick", with(tpad_axis::right_x, 1.0), {}, false}));

TEST(gamepad, AStickWobblingAroundTheMarkPressesOnlyWhenItCrossesBothMarks) {
  tframe_input input;
  tgamepad_input pad;
  // Down past the press mark, back under it but not under the release mark,
  // past it again, under the release mark, and out once more.
  const double path[] = {0.6, 0.45, 0.6, 0.4, 0.3, 0.45, 0.55};
  const bool held[] = {true, true, true, true, false, false, true};
  int hits = 0;
  for (size_t i = 0; i < std::size(path); ++i) {
    pad.update(with(tpad_axis::left_y, path[i]), input);
    input.poll();
    EXPECT_EQ(input.keys.down(tkey::down), held[i]) << "step " << i;
    hits += input.keys.hits(tkey::down);
  }
  EXPECT_EQ(hits, 2);
}

TEST(gamepad, ADiscardLetsTheFireButtonGoUntilItIsPressedAgain) {
  tframe_input input;
  tgamepad_input pad;
  pad.update(with(tpad_button::a), input);
  input.poll();
  ASSERT_TRUE(input.button());
  input.discard();
  input.poll();
  EXPECT_FALSE(input.button());
  EXPECT_FALSE(input.keys.down(tkey::enter));
  pad.update(with(tpad_button::a), input);  // still held: no new press
  input.poll();
  EXPECT_FALSE(input.button());
  pad.update(tpad_state{}, input);
  pad.update(with(tpad_button::a), input);
  input.poll();
  EXPECT_TRUE(input.button());
  EXPECT_EQ(input.keys.hits(tkey::enter), 1);

  // The mouse button, held through a discard, stays down as it always has.
  input.set_button(true);
  pad.update(tpad_state{}, input);
  input.discard();
  input.poll();
  EXPECT_TRUE(input.button());
}

TEST(gamepad, TheAimGoesToWhicheverOfControllerAndMouseWasUsedLast) {
  tframe_input input;
  tgamepad_input pad;
  auto aims = [&] {
    input.poll();
    return input.controller_aims();
  };
  EXPECT_FALSE(aims());
  pad.update(with(tpad_axis::right_x, 0.2), input);  // a resting stick's wear
  EXPECT_FALSE(aims());
  EXPECT_EQ(input.aim_stick_x(), 0);

  tpad_state aim;
  aim.set(tpad_axis::right_x, 0.6);
  aim.set(tpad_axis::right_y, -0.3);
  pad.update(aim, input);
  EXPECT_TRUE(aims());
  EXPECT_DOUBLE_EQ(input.aim_stick_x(), 0.6);
  EXPECT_DOUBLE_EQ(input.aim_stick_y(), -0.3);
  pad.update(tpad_state{}, input);  // the stick back at rest: still aiming
  EXPECT_TRUE(aims());
  EXPECT_EQ(input.aim_stick_x(), 0);
  EXPECT_EQ(input.aim_stick_y(), 0);

  input.move_pointer(5, 5);
  EXPECT_FALSE(aims());
  pad.update(with(tpad_button::a), input);  // any button of the controller
  EXPECT_TRUE(aims());
  pad.update(tpad_state{}, input);
  input.set_button(true);  // a click
  EXPECT_FALSE(aims());
}

TEST(gamepad, SeveralControllersPlayAsOne) {
  tpad_state one = with(tpad_button::a);
  one.set(tpad_axis::left_x, -0.2);
  tpad_state two = with(tpad_axis::left_x, 0.7);
  two.set(tpad_axis::right_y, -0.1);
  one.merge(two);
  EXPECT_TRUE(one.button(tpad_button::a));
  EXPECT_DOUBLE_EQ(one.axis(tpad_axis::left_x), 0.7);  // pushed furthest
  EXPECT_DOUBLE_EQ(one.axis(tpad_axis::right_y), -0.1);
}

TEST(frame_input, APlacedPointerHoldsUntilTheNextPoll) {
  tframe_input input;
  input.move_pointer(100, 50);
  input.poll();
  input.place_pointer(400, 300);
  EXPECT_EQ(input.pointer_x(), 400);
  EXPECT_EQ(input.pointer_y(), 300);
  input.poll();
  EXPECT_EQ(input.pointer_x(), 100);
  EXPECT_EQ(input.pointer_y(), 50);
}

}  // namespace
