// The player's own keys: binding keeps every action on a key of its own, the
// menu keys cannot be bound, and a bound key drives its game key in the
// frame's input while the key it replaced drives nothing.
#include "platform/key_bindings.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/frame_input.h"
#include "support/headless_fixture.h"

namespace {

// Key places are plain numbers for positions on the keyboard. No default action uses these four,
// so binding to one never meets a key already taken.
constexpr tkey_place j = 13, k = 14, l = 15, left_shift = 225;

// Lists the place of each action in the numeric order of taction, so one comparison checks the
// whole set and shows a change to an action the test did not touch. Expected lists must keep that
// order.
std::vector<tkey_place> places(const tkey_bindings& b) {
  std::vector<tkey_place> out;
  for (size_t i = 0; i < action_count; ++i) out.push_back(b.place(static_cast<taction>(i)));
  return out;
}

TEST(key_bindings, DefaultsAreTheSwingRopeAndPauseKeysByPlace) {
  const tkey_bindings b;
  EXPECT_EQ(places(b), (std::vector<tkey_place>{key_place::a, key_place::d, key_place::w, key_place::s, key_place::p}));
  const tkey driven[] = {tkey::a, tkey::d, tkey::w, tkey::s, tkey::p};
  // Two lookups must agree: action_key goes from the action to its game key, game_key from a
  // pressed place to the game key it drives.
  for (size_t i = 0; i < action_count; ++i) {
    const taction action = static_cast<taction>(i);
    EXPECT_EQ(action_key(action), driven[i]);
    EXPECT_EQ(b.game_key(default_place(action)), driven[i]);
  }
  // tkey::count is the answer for a place that drives nothing, so callers must check for it before
  // using the result as a key.
  EXPECT_EQ(b.game_key(j), tkey::count);
  EXPECT_EQ(b.game_key(key_place::none), tkey::count);
}

// A taken key is swapped, not refused: swing left asks for 7, which swing right holds, so swing
// right receives 4 and the list becomes 7, 4, 26, 22, 19. Rebinding an action to its own key also
// returns true. A refused bind returns false and leaves all five places as they were.
TEST(key_bindings, BindingGivesEveryActionAKeyOfItsOwn) {
  struct tcase {
    const char* what;
    taction action;
    tkey_place place;
    bool bound;
    std::vector<tkey_place> want;  // swing left, swing right, shorten, lengthen, pause
  };
  using kp = std::vector<tkey_place>;
  const kp defaults{4, 7, 26, 22, 19};
  const tcase cases[] = {
      {"a free key", taction::swing_left, j, true, {j, 7, 26, 22, 19}},
      {"a modifier key", taction::pause, left_shift, true, {4, 7, 26, 22, left_shift}},
      {"its own key", taction::shorten, key_place::w, true, defaults},
      {"another action's key swaps them", taction::swing_left, key_place::d, true, {7, 4, 26, 22, 19}},
      {"the pause key for the rope", taction::lengthen, key_place::p, true, {4, 7, 26, 19, 22}},
      {"Esc", taction::swing_left, key_place::escape, false, defaults},
      {"Up", taction::shorten, key_place::up, false, defaults},
      {"Down", taction::lengthen, key_place::down, false, defaults},
      {"Left", taction::swing_left, key_place::left, false, defaults},
      {"Right", taction::swing_right, key_place::right, false, defaults},
      {"Enter", taction::pause, key_place::enter, false, defaults},
      {"keypad Enter", taction::pause, key_place::keypad_enter, false, defaults},
      {"Space", taction::shorten, key_place::space, false, defaults},
      {"T (records a game)", taction::swing_right, key_place::t, false, defaults},
      {"F12 (screenshots)", taction::swing_right, key_place::f12, false, defaults},
      {"Backspace", taction::swing_right, key_place::backspace, false, defaults},
      {"no key", taction::swing_left, key_place::none, false, defaults},
      {"below the places", taction::swing_left, -4, false, defaults},
      {"beyond the places", taction::swing_left, key_place::end, false, defaults},
      {"no action", taction::count, j, false, defaults},
  };
  for (const tcase& c : cases) {
    // Each case starts from the defaults, so a swap in one row cannot leak into the next.
    tkey_bindings b;
    EXPECT_EQ(b.bind(c.action, c.place), c.bound) << c.what;
    EXPECT_EQ(places(b), c.want) << c.what;
  }
}

TEST(key_bindings, ABoundKeyDrivesItsGameKeyAndTheOldKeyNothing) {
  tframe_input input;
  ASSERT_TRUE(input.bindings.bind(taction::swing_left, j));
  input.place_pressed(j, false);
  // Pressed in the same frame as J, so a hit from the old key would show up in the count below.
  input.place_pressed(key_place::a, false);
  input.place_pressed(key_place::d, false);
  input.poll();
  EXPECT_TRUE(input.keys.down(tkey::a));
  EXPECT_EQ(input.keys.hits(tkey::a), 1);  // J only: the A key is no game key now
  EXPECT_TRUE(input.keys.down(tkey::d));
  input.place_released(j);
  input.place_released(key_place::a);
  // D was never released, so it must stay down over a second poll that brings no new press of it.
  input.poll();
  EXPECT_FALSE(input.keys.down(tkey::a));
  EXPECT_TRUE(input.keys.down(tkey::d));
}

// Presses gather until poll, which publishes the last bindable one for a single frame. A menu key
// does not overwrite an earlier candidate: L then Space still gives L.
TEST(key_bindings, TheFrameKnowsTheLastKeyPressedThatCouldBeBound) {
  struct tcase {
    const char* what;
    std::vector<tkey_place> pressed;
    bool repeats;
    tkey_place want;
  };
  const tcase cases[] = {
      {"nothing", {}, false, key_place::none},
      {"an unbound key", {j}, false, j},
      {"a bound key", {key_place::w}, false, key_place::w},
      {"the last of two", {j, k}, false, k},
      {"a menu key is none", {key_place::escape}, false, key_place::none},
      {"a menu key after a key", {l, key_place::space}, false, l},
      {"repeats are no press", {j}, true, key_place::none},
  };
  for (const tcase& c : cases) {
    tframe_input input;
    for (tkey_place place : c.pressed) input.place_pressed(place, c.repeats);
    EXPECT_EQ(input.bindable_press(), key_place::none) << c.what << ": before the poll";
    input.poll();
    EXPECT_EQ(input.bindable_press(), c.want) << c.what;
    input.poll();
    EXPECT_EQ(input.bindable_press(), key_place::none) << c.what << ": one frame only";
  }
  tframe_input input;
  input.place_pressed(j, false);
  // Discarding drops a press still waiting for its poll, so it cannot surface in the next frame.
  input.discard();
  input.poll();
  EXPECT_EQ(input.bindable_press(), key_place::none) << "discarded";
}

// Held state is kept by game key, not by place. After a change the release of the old place no
// longer maps to that game key, so the change itself must let go of it.
TEST_F(headless_test, NewBindingsLetGoOfHeldKeysAndTheSameOnesDoNot) {
  hp.press_place(key_place::a);
  hp.poll_input();
  ASSERT_TRUE(hp.key_down(tkey::a));
  // Setting equal bindings must not interrupt a key the player is holding.
  hp.set_key_bindings(tkey_bindings{});
  EXPECT_TRUE(hp.key_down(tkey::a)) << "unchanged bindings";
  tkey_bindings b;
  b.bind(taction::swing_left, j);
  hp.set_key_bindings(b);
  EXPECT_FALSE(hp.key_down(tkey::a)) << "A no longer drives the swing: it must not stay held";
  EXPECT_EQ(hp.key_bindings(), b);
  // The new place has to be pressed afresh to drive the swing again.
  hp.press_place(j);
  hp.poll_input();
  EXPECT_TRUE(hp.key_down(tkey::a));
  EXPECT_EQ(hp.bindable_press(), j);
}

}  // namespace
