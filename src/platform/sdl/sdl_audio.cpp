// The SDL backend's sound: SDL2_mixer channels behind channel ids. Without
// an audio device every sound loads as null and no channel is handed out,
// so the game plays silently.
#include <SDL_mixer.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/sdl/sdl_platform.h"

namespace {

constexpr int first_channel_count = 16;
constexpr int max_channel_count = 256;  // far more than ever sound at once
constexpr int mix_rate = 44100;         // samples per second
constexpr int mix_buffer = 1024;        // samples: about 23 ms

bool mixer_alive = false;

struct tsdl_sound : tsound {
  Mix_Chunk* chunk = nullptr;
  ~tsdl_sound() override {
    if (chunk && mixer_alive) Mix_FreeChunk(chunk);
  }
};

int mixer_volume(double v) {
  double c = std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0);
  return static_cast<int>(std::lround(c * MIX_MAX_VOLUME));
}

}  // namespace

void tsdl_platform::open_audio() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(mix_rate, MIX_DEFAULT_FORMAT, 2, mix_buffer) != 0) {
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  audio_open_ = true;
  mixer_alive = true;
  mix_.resize(static_cast<size_t>(Mix_AllocateChannels(first_channel_count)));
}

sound_ref tsdl_platform::load_sound(const std::string& path) {
  if (!audio_open_) return nullptr;
  Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
  if (!chunk) return nullptr;
  auto s = std::make_shared<tsdl_sound>();
  s->path = path;
  s->chunk = chunk;
  return s;
}

int tsdl_platform::mix_index(channel_id channel) const {
  if (channel < 0) return -1;
  for (size_t i = 0; i < mix_.size(); ++i) {
    if (mix_[i].owner == channel) return static_cast<int>(i);
  }
  return -1;
}

int tsdl_platform::free_mix_channel() {
  for (size_t i = 0; i < mix_.size(); ++i) {
    // Paused channels count as playing.
    if (!mix_[i].reserved && !Mix_Playing(static_cast<int>(i))) return static_cast<int>(i);
  }
  if (mix_.size() >= static_cast<size_t>(max_channel_count)) return -1;
  int old = static_cast<int>(mix_.size());
  int grown = Mix_AllocateChannels(std::min(max_channel_count, old * 2));
  if (grown <= old) return -1;
  mix_.resize(static_cast<size_t>(grown));
  return old;
}

channel_id tsdl_platform::allocate_channel() {
  if (!audio_open_) return no_channel;
  int i = free_mix_channel();
  if (i < 0) return no_channel;
  channel_id id = next_channel_;
  next_channel_ = next_channel_ == INT_MAX ? 0 : next_channel_ + 1;
  mix_[static_cast<size_t>(i)] = tmix_channel{id, true, 1.0};
  Mix_Volume(i, MIX_MAX_VOLUME);
  return id;
}

void tsdl_platform::cue_sound(const sound_ref& sound, channel_id channel) {
  auto* s = dynamic_cast<tsdl_sound*>(sound.get());
  if (!audio_open_ || !s || !s->chunk || channel < 0) return;
  int i = mix_index(channel);
  if (i < 0) {
    // Its mixer channel went to another sound after this one ended: take a
    // free one.
    i = free_mix_channel();
    if (i < 0) return;
    mix_[static_cast<size_t>(i)] = tmix_channel{channel, false, 1.0};
  }
  tmix_channel& ch = mix_[static_cast<size_t>(i)];
  ch.reserved = false;
  // The mixer marks a channel paused with the tick count, so a pause at tick
  // 0 would not hold; and whatever it mixes between the start and the pause
  // is played at volume 0.
  while (SDL_GetTicks() == 0) SDL_Delay(1);
  Mix_Volume(i, 0);
  if (Mix_PlayChannel(i, s->chunk, 0) < 0) return;
  Mix_Pause(i);
  Mix_Volume(i, mixer_volume(ch.volume));
}

void tsdl_platform::set_channel_volume(channel_id channel, double volume) {
  int i = mix_index(channel);
  if (i < 0) return;
  mix_[static_cast<size_t>(i)].volume = std::isnan(volume) ? 0.0 : std::clamp(volume, 0.0, 1.0);
  Mix_Volume(i, mixer_volume(volume));
}

void tsdl_platform::resume_channel(channel_id channel) {
  int i = mix_index(channel);
  if (i >= 0) Mix_Resume(i);
}

void tsdl_platform::pause_channel(channel_id channel) {
  int i = mix_index(channel);
  if (i >= 0) Mix_Pause(i);
}

bool tsdl_platform::channel_playing(channel_id channel) {
  int i = mix_index(channel);
  return i >= 0 && Mix_Playing(i) != 0;
}

void tsdl_platform::stop_channel(channel_id channel) {
  int i = mix_index(channel);
  if (i >= 0) Mix_HaltChannel(i);
}
