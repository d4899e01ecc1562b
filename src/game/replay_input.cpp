/*
 * Turns the platform's keys, button and pointer into a replay's input bits and back, both ways
 * through one key table, and maps those bits to the movie's icons.
 */
#include "game/replay_input.h"

#include "game/movie_records.h"
#include "platform/platform.h"

namespace {

struct tkey_bit {
  tkey key;
  uint32_t bit;
};

// A key missing here is neither recorded nor held on playback, since both loops walk this table.
constexpr tkey_bit recorded_keys[] = {
    {tkey::up, replay_up},       {tkey::down, replay_down}, {tkey::left, replay_left},
    {tkey::right, replay_right}, {tkey::w, replay_w},       {tkey::a, replay_a},
    {tkey::s, replay_s},         {tkey::d, replay_d},       {tkey::escape, replay_escape},
};

}  // namespace

treplay_input read_frame_input(bool button_before_pause) {
  platform& p = plat();
  treplay_input in;
  for (const tkey_bit& k : recorded_keys)
    if (p.key_down(k.key)) in.bits |= k.bit;
  if (p.mouse_down()) in.bits |= replay_button;
  if (button_before_pause) in.bits |= replay_button_before_pause;
  in.x = p.mouse_x();
  in.y = p.mouse_y();
  return in;
}

void play_frame_input(const treplay_input& input, bool before_pause) {
  tkey_set held;
  for (const tkey_bit& k : recorded_keys)
    if (input.bits & k.bit) held.set(static_cast<size_t>(k.key));
  // With only bit 10 set, the button is down before the pause point and up after it.
  const uint32_t button = before_pause ? replay_button_before_pause : replay_button;
  plat().replace_frame_input(held, input.x, input.y, (input.bits & button) != 0);
}

int overlay_bits(const treplay_input& input) {
  const uint32_t b = input.bits;
  int bits = 0;
  // Each pair is one test, so W and up held together add movie_key_w once, not twice.
  if (b & (replay_w | replay_up)) bits += movie_key_w;
  if (b & (replay_a | replay_left)) bits += movie_key_a;
  if (b & (replay_s | replay_down)) bits += movie_key_s;
  if (b & (replay_d | replay_right)) bits += movie_key_d;
  if (b & replay_button) bits += movie_button;
  return bits;
}
