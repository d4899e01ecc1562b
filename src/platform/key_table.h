#pragma once
// The game's keys as the platform keeps them: the live state that key events
// change, and the frame's copy of it that every read of one frame sees.
// Both backends keep their keys here, so the rules below hold alike for the
// real window and for scripted tests.
#include <array>
#include <cstddef>

#include "platform/keys.h"

class tkey_table {
 public:
  // Events. A press counts once, however long it is held: the system's
  // repeats of a held key are no new press, and they never make a key held
  // again after a discard. Only a new press does.
  void key_pressed(tkey key, bool repeat);
  void key_released(tkey key);
  // Held or not without a press (scripted input).
  void hold(tkey key, bool down);

  // The keys as they are now become the frame's: its held keys, and the
  // presses since the last poll together with any no read has taken yet.
  void poll();
  // Every press and every held key is forgotten, the frame's and the live
  // ones: a key still held counts as up until it is pressed again.
  void discard();

  // The frame's presses of the key. Reading takes them, so a press acts in
  // one frame only, but every read within the frame sees the same count.
  int hits(tkey key);
  bool down(tkey key) const;
  // Sets the frame's state of a key in place of the player's (a replay plays
  // a recorded frame this way): held or not, and no presses. The live state
  // is left alone.
  void set_frame_key(tkey key, bool down);
  // Presses that no read has taken yet, the frame's and those still to come.
  int pending_hits(tkey key) const;

 private:
  struct tlive_key {
    int hits = 0;
    bool down = false;
  };
  struct tframe_key {
    int hits = 0;
    bool down = false;
    bool taken = false;  // a read took the hits; the next poll drops them
  };
  static constexpr size_t key_count = static_cast<size_t>(tkey::count);

  std::array<tlive_key, key_count> live_{};
  std::array<tframe_key, key_count> frame_{};
};
