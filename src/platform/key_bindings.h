#pragma once
// The player's own keys: which key of the keyboard swings left and right,
// shortens and lengthens the rope and pauses. A key is named by its place on
// the keyboard (its USB usage number, which is also SDL's scancode), so a
// binding keeps its place whatever the layout: the default swing and rope
// keys are W, A, S and D on a QWERTY keyboard and Z, Q, S and D on an AZERTY
// one. The game goes on reading its own keys (tkey::a, d, w, s, p); the
// platform turns a bound key into the game key it drives before the frame's
// input is taken. The menu keys, T and F12 keep their meaning and cannot be
// bound, so no binding can lock a player out of the menus.
#include <array>
#include <cstddef>
#include <string>

#include "platform/keys.h"

// A key's place on the keyboard; 0 is none.
using tkey_place = int;

// Places named by the game.
namespace key_place {
constexpr tkey_place none = 0;
constexpr tkey_place a = 4;
constexpr tkey_place d = 7;
constexpr tkey_place p = 19;
constexpr tkey_place s = 22;
constexpr tkey_place t = 23;
constexpr tkey_place w = 26;
constexpr tkey_place enter = 40;
constexpr tkey_place escape = 41;
constexpr tkey_place backspace = 42;
constexpr tkey_place space = 44;
constexpr tkey_place f12 = 69;
constexpr tkey_place delete_key = 76;
constexpr tkey_place right = 79;
constexpr tkey_place left = 80;
constexpr tkey_place down = 81;
constexpr tkey_place up = 82;
constexpr tkey_place keypad_enter = 88;
// Places run from 1 to below this.
constexpr tkey_place end = 512;
}  // namespace key_place

// The actions a player can give a key, in the order the CONTROLS screen
// lists them.
enum class taction { swing_left, swing_right, shorten, lengthen, pause, count };
constexpr size_t action_count = static_cast<size_t>(taction::count);

// The game key an action drives: tkey::a, d, w, s or p.
tkey action_key(taction action);
// Where the action's key sits until the player binds another.
tkey_place default_place(taction action);

// True for a place that keeps a meaning of its own (the arrows, Enter, Space,
// Esc, T, F12, Backspace, Delete) and for places that are no key at all.
bool fixed_place(tkey_place place);

// What a key is called when the layout gives it no name: "KEY 100".
std::string numbered_key_name(tkey_place place);

class tkey_bindings {
 public:
  // Every action on its default key.
  tkey_bindings();

  tkey_place place(taction action) const;

  // Gives the action the key. The action that had that key takes this
  // action's old one, so every action keeps a key and no key drives two.
  // False, and nothing changes, for a fixed place.
  bool bind(taction action, tkey_place place);

  // The game key a place drives, or tkey::count when it drives none.
  tkey game_key(tkey_place place) const;

  bool operator==(const tkey_bindings& other) const { return places_ == other.places_; }
  bool operator!=(const tkey_bindings& other) const { return !(*this == other); }

 private:
  std::array<tkey_place, action_count> places_{};
};
