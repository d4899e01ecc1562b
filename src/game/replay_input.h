#pragma once
// One play frame's input as the frame used it, the unit a replay records:
// the game's keys that a play frame reads, held or not, the mouse button and
// the pointer in screen pixels. Whatever device the player used (keyboard,
// pad, keys bound elsewhere), the platform has turned it into these by the
// time the frame reads them, so a replay plays the same on any of them.
#include <cstdint>

// The bits of treplay_input::bits. They are part of the replay file: a bit
// keeps its meaning for good, new ones take the free bits above.
constexpr uint32_t replay_up = 1u << 0;
constexpr uint32_t replay_down = 1u << 1;
constexpr uint32_t replay_left = 1u << 2;
constexpr uint32_t replay_right = 1u << 3;
constexpr uint32_t replay_w = 1u << 4;
constexpr uint32_t replay_a = 1u << 5;
constexpr uint32_t replay_s = 1u << 6;
constexpr uint32_t replay_d = 1u << 7;
constexpr uint32_t replay_escape = 1u << 8;
constexpr uint32_t replay_button = 1u << 9;
// The button as the frame saw it before the pause (P, or the window losing
// the focus), which takes the input anew in the middle of a frame; the same
// as replay_button in every frame that did not pause.
constexpr uint32_t replay_button_before_pause = 1u << 10;
constexpr uint32_t replay_known_bits = (1u << 11) - 1;

struct treplay_input {
  uint32_t bits = 0;
  int32_t x = 0;  // pointer, screen pixels
  int32_t y = 0;

  bool operator==(const treplay_input&) const = default;
};

// The frame's input as the platform has it now; before_pause is the button
// the frame saw before its pause.
treplay_input read_frame_input(bool button_before_pause);

// Makes the recorded input the frame's, for the rest of the frame: before
// the pause point with the button the recorded frame saw there, after it
// with the recorded button.
void play_frame_input(const treplay_input& input, bool before_pause);

// The movie's input bits (W, A, S, D and the button) the overlay lights for
// a recorded frame; the arrow keys light the letter of the same meaning.
int overlay_bits(const treplay_input& input);
