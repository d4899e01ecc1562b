/*
 * Implements the part of the platform that does not depend on a backend: the per-thread current
 * instance, the stored drawing state, the once-a-frame input and the defaults for calendar, seed
 * bits and network. The drawing setters draw nothing; they only record values that a backend reads
 * through draw_state(). Input reads go through poll_if_new_frame, so the first one after
 * frame_presented() clears input_polled_ gathers events and the later ones share that result.
 */
#include "platform/platform.h"

#include <chrono>
#include <random>

namespace {
// Each thread has its own: the board server replays games on several worker
// threads at once, each on a headless platform of its own.
thread_local platform* installed = nullptr;
}  // namespace

// A new thread starts with a null pointer, so install_platform must run on the same thread before
// the first call here.
platform& plat() { return *installed; }

void install_platform(platform* p) { installed = p; }

void platform::set_clear_colour(int r, int g, int b) {
  draw_.clear_r = r;
  draw_.clear_g = g;
  draw_.clear_b = b;
}

void platform::set_colour(int r, int g, int b) {
  draw_.r = r;
  draw_.g = g;
  draw_.b = b;
}

void platform::get_colour(int& r, int& g, int& b) const {
  r = draw_.r;
  g = draw_.g;
  b = draw_.b;
}

void platform::set_alpha(double alpha) { draw_.alpha = alpha; }

void platform::set_fade(double fade) { draw_.fade = fade; }

void platform::set_scale(double sx, double sy) {
  draw_.scale_x = sx;
  draw_.scale_y = sy;
}

void platform::set_rotation(double degrees) { draw_.rotation = degrees; }

void platform::set_alpha_blend() { draw_.alpha_blend = true; }

void platform::centre_handle(const image_ref& image) {
  if (image) image->centred = true;
}

void play_sound(const sound_ref& sound, double volume) {
  if (!sound) return;
  platform& p = plat();
  channel_id ch = p.allocate_channel();
  // With no free channel the sound is dropped rather than queued.
  if (ch == no_channel) return;
  // Cueing leaves the channel paused, so the volume is already set when resume makes the sound
  // audible.
  p.cue_sound(sound, ch);
  p.set_channel_volume(ch, volume);
  p.resume_channel(ch);
}

// ---- input ----

void platform::poll_input() {
  gather_input();
  input_.poll();
  input_polled_ = true;
}

void platform::poll_if_new_frame() {
  if (!input_polled_) poll_input();
}

int platform::key_hits(tkey key) {
  poll_if_new_frame();
  return input_.keys.hits(key);
}

bool platform::key_down(tkey key) {
  poll_if_new_frame();
  return input_.keys.down(key);
}

int platform::next_char() {
  poll_if_new_frame();
  return input_.next_char();
}

void platform::flush_keys() {
  // What arrived until now goes too; the frame reads the emptied input.
  gather_input();
  input_.discard();
  input_.poll();
  // Without this mark the next read in the same frame would gather and poll again, letting newer
  // events into a frame just emptied.
  input_polled_ = true;
}

void platform::set_key_bindings(const tkey_bindings& bindings) {
  // Setting the same bindings again must not let go of the keys the player is holding.
  if (bindings == input_.bindings) return;
  input_.bindings = bindings;
  flush_keys();
}

tkey_place platform::bindable_press() {
  poll_if_new_frame();
  return input_.bindable_press();
}

void platform::replace_frame_input(const tkey_set& held, int x, int y, bool button) {
  // Polling comes first: otherwise a later read in this frame would poll after the values below
  // were set.
  poll_if_new_frame();
  for (size_t i = 0; i < held.size(); ++i) input_.keys.set_frame_key(static_cast<tkey>(i), held[i]);
  input_.set_frame_pointer(x, y, button);
}

void platform::hold_key_this_frame(tkey key) {
  poll_if_new_frame();
  input_.keys.set_frame_key(key, true);
}

bool platform::any_press() {
  poll_if_new_frame();
  return input_.presses() > 0;
}

bool platform::mouse_down() {
  poll_if_new_frame();
  return input_.button();
}

bool platform::pointer_button_down() {
  poll_if_new_frame();
  return input_.pointer_button();
}

int platform::mouse_x() {
  poll_if_new_frame();
  return input_.pointer_x();
}

int platform::mouse_y() {
  poll_if_new_frame();
  return input_.pointer_y();
}

bool platform::controller_aims() {
  poll_if_new_frame();
  return input_.controller_aims();
}

double platform::aim_stick_x() {
  poll_if_new_frame();
  return input_.aim_stick_x();
}

double platform::aim_stick_y() {
  poll_if_new_frame();
  return input_.aim_stick_y();
}

void platform::place_pointer(int x, int y) {
  poll_if_new_frame();
  input_.place_pointer(x, y);
}

// ---- calendar and network ----

int64_t platform::utc_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

uint64_t platform::wide_seed_bits() {
  // /dev/urandom on the desktop, the browser's crypto.getRandomValues in the page.
  std::random_device system;
  // The first draw is widened before the shift, since shifting a 32-bit value by 32 is undefined;
  // the two draws fill the high and low halves.
  const uint64_t random = (uint64_t{system()} << 32) ^ system();
  return random ^ static_cast<uint64_t>(utc_ms());
}

std::optional<tnet_answer> platform::take_answer(net_ticket ticket) {
  // The default start_request hands out only no_net_ticket, which fails at once here; tnet_answer
  // already starts as unreachable. Another ticket gets nullopt, meaning no answer yet.
  if (ticket != no_net_ticket) return std::nullopt;
  tnet_answer a;
  a.error = "no network";
  return a;
}
