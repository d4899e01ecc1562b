// The game music: one channel, restarted whenever it ends, so it loops.
#include "game/world.h"
#include "platform/platform.h"

void tworld::start_music(const sound_ref& sound, channel_id channel, double volume) {
  if (channel == no_channel) return;
  platform& p = plat();
  // Cued first and resumed last, so the volume is already set when the sound begins.
  p.cue_sound(sound, channel);
  p.set_channel_volume(channel, volume);
  p.resume_channel(channel);
}

// play_frame calls this on each frame while music is on; a channel that has ended starts again.
void tworld::keep_music_playing(channel_id channel, const sound_ref& sound, double volume) {
  if (channel == no_channel) return;
  if (!plat().channel_playing(channel)) start_music(sound, channel, volume);
}

void tworld::stop_music(channel_id channel) {
  if (channel != no_channel) plat().stop_channel(channel);
}
