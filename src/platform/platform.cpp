#include "platform/platform.h"

namespace {
platform* installed = nullptr;
}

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
  if (ch == no_channel) return;
  p.cue_sound(sound, ch);
  p.set_channel_volume(ch, volume);
  p.resume_channel(ch);
}
