/*
 * Keeps two copies of the key states: events change live_, poll() carries it into frame_, and
 * hits() and down() read frame_ alone, so an event arriving in mid-frame stays unseen until the
 * next poll.
 */
#include "platform/key_table.h"

namespace {

size_t key_index(tkey key) { return static_cast<size_t>(key); }
bool valid_key(tkey key) { return key_index(key) < key_index(tkey::count); }

}  // namespace

void tkey_table::key_pressed(tkey key, bool repeat) {
  if (!valid_key(key) || repeat) return;
  tlive_key& k = live_[key_index(key)];
  ++k.hits;
  k.down = true;
}

void tkey_table::key_released(tkey key) {
  if (valid_key(key)) live_[key_index(key)].down = false;
}

void tkey_table::hold(tkey key, bool down) {
  if (valid_key(key)) live_[key_index(key)].down = down;
}

void tkey_table::poll() {
  for (size_t i = 0; i < key_count; ++i) {
    tframe_key& f = frame_[i];
    // Only hits that were read are dropped. Two unread presses and one new one make 3; had the two
    // been read, the count would be 1.
    if (f.taken) f.hits = 0;
    f.hits += live_[i].hits;
    f.down = live_[i].down;
    f.taken = false;
    live_[i].hits = 0;
  }
}

void tkey_table::discard() {
  live_.fill(tlive_key{});
  frame_.fill(tframe_key{});
}

int tkey_table::hits(tkey key) {
  if (!valid_key(key)) return 0;
  tframe_key& f = frame_[key_index(key)];
  f.taken = true;
  return f.hits;
}

void tkey_table::set_frame_key(tkey key, bool down) {
  if (!valid_key(key)) return;
  frame_[key_index(key)] = tframe_key{0, down, false};
}

bool tkey_table::down(tkey key) const { return valid_key(key) && frame_[key_index(key)].down; }

int tkey_table::pending_hits(tkey key) const {
  if (!valid_key(key)) return 0;
  const tframe_key& f = frame_[key_index(key)];
  // Taken hits are left out because the next poll drops them.
  return (f.taken ? 0 : f.hits) + live_[key_index(key)].hits;
}
