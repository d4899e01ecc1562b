/*
 * Maps the game's actions to keyboard places and a pressed place back to its game key. Only the
 * places can be rebound; the game key of an action stays fixed. Places with a fixed meaning are
 * kept out both when binding and when looking up.
 */
#include "platform/key_bindings.h"

namespace {

size_t action_index(taction action) { return static_cast<size_t>(action); }
// A negative value turns into a huge size_t, so one comparison covers both ends.
bool valid_action(taction action) { return action_index(action) < action_count; }

struct taction_keys {
  tkey key;
  tkey_place place;
};

// In the order of taction.
constexpr taction_keys action_keys[action_count] = {
    {tkey::a, key_place::a}, {tkey::d, key_place::d}, {tkey::w, key_place::w},
    {tkey::s, key_place::s}, {tkey::p, key_place::p},
};

constexpr tkey_place fixed_places[] = {
    key_place::up,    key_place::down,         key_place::left,      key_place::right,
    key_place::enter, key_place::keypad_enter, key_place::space,     key_place::escape,
    key_place::t,     key_place::f12,          key_place::backspace, key_place::delete_key,
};

}  // namespace

tkey action_key(taction action) { return valid_action(action) ? action_keys[action_index(action)].key : tkey::count; }

tkey_place default_place(taction action) {
  return valid_action(action) ? action_keys[action_index(action)].place : key_place::none;
}

bool fixed_place(tkey_place place) {
  // Places out of range count as fixed, which makes bind refuse them.
  if (place <= key_place::none || place >= key_place::end) return true;
  for (tkey_place fixed : fixed_places)
    if (place == fixed) return true;
  return false;
}

std::string numbered_key_name(tkey_place place) { return "KEY " + std::to_string(place); }

tkey_bindings::tkey_bindings() {
  for (size_t i = 0; i < action_count; ++i) places_[i] = action_keys[i].place;
}

tkey_place tkey_bindings::place(taction action) const {
  return valid_action(action) ? places_[action_index(action)] : key_place::none;
}

bool tkey_bindings::bind(taction action, tkey_place place) {
  if (!valid_action(action) || fixed_place(place)) return false;
  tkey_place& mine = places_[action_index(action)];
  // Swaps rather than doubles up. With actions on A and D, binding the first to D moves the second
  // to A. This must come before mine is overwritten, as the old place is what gets handed over.
  for (tkey_place& other : places_)
    if (other == place) other = mine;
  mine = place;
  return true;
}

tkey tkey_bindings::game_key(tkey_place place) const {
  for (size_t i = 0; i < action_count; ++i)
    if (places_[i] == place && !fixed_place(place)) return action_keys[i].key;
  return tkey::count;
}
