#include "platform/platform.h"

namespace {
platform* installed = nullptr;
}

platform& plat() { return *installed; }

void install_platform(platform* p) { installed = p; }

void play_sound(const sound_ref& sound, double volume) {
  if (!sound) return;
  platform& p = plat();
  channel_id ch = p.allocate_channel();
  if (ch == no_channel) return;
  p.cue_sound(sound, ch);
  p.set_channel_volume(ch, volume);
  p.resume_channel(ch);
}
