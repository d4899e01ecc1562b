/*
 * Turns browser key codes into keyboard places, and places into the names the screens show. Both
 * directions first try the runs of letters, digits, keypad digits and function keys by arithmetic
 * from shared start values, then search one table for the rest, so a changed run start or table
 * row affects code and name alike. Nothing is kept between calls, and an unknown input yields
 * key_place::none or an empty name.
 */
#include "platform/key_codes.h"

#include <array>

namespace {

// Two codes may share a place, as MetaLeft and OSLeft do at 227. The search by place stops at the
// first such row, so rows that share a place must carry the same name.
struct tnamed_place {
  std::string_view code;
  tkey_place place;
  std::string_view name;
};

// The keys whose places and names do not follow from a run (letters, digits
// and function keys are made below).
constexpr std::array<tnamed_place, 52> named_places{{
    {"Enter", 40, "Return"},
    {"Escape", 41, "Escape"},
    {"Backspace", 42, "Backspace"},
    {"Tab", 43, "Tab"},
    {"Space", 44, "Space"},
    {"Minus", 45, "-"},
    {"Equal", 46, "="},
    {"BracketLeft", 47, "["},
    {"BracketRight", 48, "]"},
    {"Backslash", 49, "\\"},
    {"Semicolon", 51, ";"},
    {"Quote", 52, "'"},
    {"Backquote", 53, "`"},
    {"Comma", 54, ","},
    {"Period", 55, "."},
    {"Slash", 56, "/"},
    {"CapsLock", 57, "CapsLock"},
    {"PrintScreen", 70, "PrintScreen"},
    {"ScrollLock", 71, "ScrollLock"},
    {"Pause", 72, "Pause"},
    {"Insert", 73, "Insert"},
    {"Home", 74, "Home"},
    {"PageUp", 75, "PageUp"},
    {"Delete", 76, "Delete"},
    {"End", 77, "End"},
    {"PageDown", 78, "PageDown"},
    {"ArrowRight", 79, "Right"},
    {"ArrowLeft", 80, "Left"},
    {"ArrowDown", 81, "Down"},
    {"ArrowUp", 82, "Up"},
    {"NumLock", 83, "Numlock"},
    {"NumpadDivide", 84, "Keypad /"},
    {"NumpadMultiply", 85, "Keypad *"},
    {"NumpadSubtract", 86, "Keypad -"},
    {"NumpadAdd", 87, "Keypad +"},
    {"NumpadEnter", 88, "Keypad Enter"},
    {"NumpadDecimal", 99, "Keypad ."},
    {"IntlBackslash", 100, "<"},
    {"ContextMenu", 101, "Application"},
    {"NumpadEqual", 103, "Keypad ="},
    {"ControlLeft", 224, "Left Ctrl"},
    {"ShiftLeft", 225, "Left Shift"},
    {"AltLeft", 226, "Left Alt"},
    {"MetaLeft", 227, "Left GUI"},
    {"ControlRight", 228, "Right Ctrl"},
    {"ShiftRight", 229, "Right Shift"},
    {"AltRight", 230, "Right Alt"},
    {"MetaRight", 231, "Right GUI"},
    {"OSLeft", 227, "Left GUI"},
    {"OSRight", 231, "Right GUI"},
    {"IntlRo", 135, "International 1"},
    {"IntlYen", 137, "International 3"},
}};

constexpr tkey_place first_letter = 4;     // A
constexpr tkey_place first_digit = 30;     // 1 (0 comes after 9)
constexpr tkey_place first_function = 58;  // F1
constexpr tkey_place first_keypad = 89;    // Keypad 1 (Keypad 0 comes after 9)

// substr clamps the length, so a string shorter than the prefix simply compares unequal.
bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// The number after the prefix, or -1 when the rest is not a number.
int number_after(std::string_view s, std::string_view prefix) {
  // At most two characters may follow the prefix, so the result stays within 0 to 99 and cannot
  // overflow. A bare "F" gives -1, as does "NumpadEnter", which then reaches the table.
  if (!starts_with(s, prefix) || s.size() == prefix.size() || s.size() > prefix.size() + 2) return -1;
  int n = 0;
  for (char c : s.substr(prefix.size())) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

}  // namespace

tkey_place key_place_of_code(std::string_view code) {
  // The length test comes first because code[3] is read after it. "KeyQ" gives 4 + 16 = 20.
  if (code.size() == 4 && starts_with(code, "Key") && code[3] >= 'A' && code[3] <= 'Z')
    return first_letter + (code[3] - 'A');
  // Zero closes the run instead of opening it: "Digit1" gives 30, "Digit9" 38 and "Digit0" 39.
  if (const int d = number_after(code, "Digit"); d >= 0 && d <= 9)
    return d == 0 ? first_digit + 9 : first_digit + d - 1;
  if (const int d = number_after(code, "Numpad"); d >= 0 && d <= 9)
    return d == 0 ? first_keypad + 9 : first_keypad + d - 1;
  if (const int f = number_after(code, "F"); f >= 1 && f <= 12) return first_function + f - 1;
  for (const tnamed_place& n : named_places) {
    if (n.code == code) return n.place;
  }
  return key_place::none;
}

std::string key_place_name(tkey_place place) {
  // The inverse of the "Key" case: place 20 gives 'A' + 16, which is "Q".
  if (place >= first_letter && place < first_letter + 26) return std::string(1, static_cast<char>('A' + place - 4));
  if (place >= first_digit && place < first_digit + 10)
    return std::string(1, place == first_digit + 9 ? '0' : static_cast<char>('1' + place - first_digit));
  // Place 69 gives 69 - 58 + 1, so "F12".
  if (place >= first_function && place < first_function + 12) return "F" + std::to_string(place - first_function + 1);
  if (place >= first_keypad && place < first_keypad + 10)
    return std::string("Keypad ") + (place == first_keypad + 9 ? '0' : static_cast<char>('1' + place - first_keypad));
  for (const tnamed_place& n : named_places) {
    if (n.place == place) return std::string(n.name);
  }
  return "";
}
