// The page's keys by place: a browser's KeyboardEvent.code gives the place
// SDL's scancode gives on the desktop, so controls.txt means the same keys in
// both, and each place is named as the desktop names it.
#include "platform/key_codes.h"

#include <gtest/gtest.h>

TEST(key_codes, codes_give_the_desktops_places_and_names) {
  struct tcase {
    const char* code;
    tkey_place place;
    const char* name;
  };
  const tcase cases[] = {
      {"KeyA", key_place::a, "A"},
      {"KeyD", key_place::d, "D"},
      {"KeyW", key_place::w, "W"},
      {"KeyS", key_place::s, "S"},
      {"KeyP", key_place::p, "P"},
      {"KeyZ", 29, "Z"},
      {"Digit1", 30, "1"},
      {"Digit0", 39, "0"},
      {"Enter", key_place::enter, "Return"},
      {"Escape", key_place::escape, "Escape"},
      {"Space", key_place::space, "Space"},
      {"F1", 58, "F1"},
      {"F12", key_place::f12, "F12"},
      {"Delete", key_place::delete_key, "Delete"},
      {"ArrowUp", key_place::up, "Up"},
      {"ArrowLeft", key_place::left, "Left"},
      {"NumpadEnter", key_place::keypad_enter, "Keypad Enter"},
      {"Numpad0", 98, "Keypad 0"},
      {"Numpad7", 95, "Keypad 7"},
      {"ShiftLeft", 225, "Left Shift"},
      {"ControlRight", 228, "Right Ctrl"},
      {"Semicolon", 51, ";"},
  };
  for (const tcase& c : cases) {
    EXPECT_EQ(key_place_of_code(c.code), c.place) << c.code;
    EXPECT_EQ(key_place_name(c.place), c.name) << c.code;
  }
}

TEST(key_codes, what_is_no_key_has_no_place) {
  for (const char* code :
       {"", "Key", "KeyAA", "Keya", "Digit", "Digit10", "F0", "F13", "F1x", "Numpad10", "Unidentified"})
    EXPECT_EQ(key_place_of_code(code), key_place::none) << '"' << code << '"';
  EXPECT_EQ(key_place_name(key_place::none), "");
  EXPECT_EQ(key_place_name(key_place::end), "");
}
