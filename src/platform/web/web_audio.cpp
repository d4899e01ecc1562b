#include "platform/web/web_audio.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#define STB_VORBIS_NO_PUSHDATA_API
#include <stb_vorbis.h>

namespace {

// Sounds at once: the music, the ambience and a handful of effects.
constexpr int source_count = 16;
// A sound file larger than this is not one of ours (guards the read).
constexpr size_t max_sound_bytes = 64u * 1024 * 1024;

// Owns its buffer, so a load that fails after creating one releases it along with the object.
struct tweb_sound : tsound {
  ALuint buffer = 0;
  ~tweb_sound() override {
    if (buffer) alDeleteBuffers(1, &buffer);
  }
};

uint32_t little_u32(const std::string& b, size_t at) {
  // Each byte becomes unsigned first, since a plain char may be negative and would fill the upper
  // bits with ones. The bytes 44 AC 00 00 give 0xAC44, a rate of 44100.
  return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}
uint16_t little_u16(const std::string& b, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}

// A PCM WAV file (8 or 16 bits, mono or stereo) into an OpenAL buffer;
// false for anything else. Every chunk is checked to lie inside the file.
bool wav_into(const std::string& bytes, ALuint buffer) {
  if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) return false;
  int channels = 0, rate = 0, bits = 0;
  size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const std::string id = bytes.substr(at, 4);
    const size_t size = little_u32(bytes, at + 4);
    const size_t body = at + 8;
    // Subtracting cannot wrap, because the loop has checked that body lies within the file; body +
    // size could wrap where size_t has 32 bits.
    if (size > bytes.size() - body) return false;
    if (id == "fmt " && size >= 16) {
      if (little_u16(bytes, body) != 1) return false;  // PCM only
      channels = little_u16(bytes, body + 2);
      rate = static_cast<int>(little_u32(bytes, body + 4));
      bits = little_u16(bytes, body + 14);
    } else if (id == "data") {
      // The zeros set at the start also fail here, so a data chunk that comes before the format
      // chunk is refused.
      if ((channels != 1 && channels != 2) || (bits != 8 && bits != 16) || rate <= 0) return false;
      const ALenum format = channels == 1 ? (bits == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16)
                                          : (bits == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16);
      alBufferData(buffer, format, bytes.data() + body, static_cast<ALsizei>(size), rate);
      return alGetError() == AL_NO_ERROR;
    }
    // Chunks start at even offsets, so an odd size is followed by a padding byte: a body at 20 of
    // size 5 puts the next chunk at 26.
    at = body + size + (size & 1);
  }
  return false;
}

bool ogg_into(const std::string& bytes, ALuint buffer) {
  int channels = 0, rate = 0;
  short* samples = nullptr;
  const int frames = stb_vorbis_decode_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                              static_cast<int>(bytes.size()), &channels, &rate, &samples);
  if (frames <= 0 || !samples || (channels != 1 && channels != 2)) {
    std::free(samples);
    return false;
  }
  // A frame holds one sample for each channel, so 1000 stereo frames are 4000 bytes. OpenAL copies
  // them, which lets the decoder's memory be freed right after.
  alBufferData(buffer, channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, samples,
               static_cast<ALsizei>(static_cast<size_t>(frames) * channels * sizeof(short)), rate);
  std::free(samples);
  return alGetError() == AL_NO_ERROR;
}

}  // namespace

tweb_audio::tweb_audio() = default;

// The browser's first AudioContext in a page costs tens of milliseconds (a
// hundred or more on a slow machine) on the page's main thread: the page
// has it made just after the player's click, once the game first waits
// (for the first-run question's answer, else in the splash, after its first
// frame), instead of in the game's start before its first frame. That is
// within the click's activation, so the browser lets it play at once; one
// that starts suspended all the same is resumed by Emscripten's OpenAL on
// the next key or click.
bool tweb_audio::ready() {
  if (context_) return true;
  if (tried_) return false;
  tried_ = true;
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) return false;
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (!context || !alcMakeContextCurrent(context)) {
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    return false;
  }
  device_ = device;
  context_ = context;
  sources_.resize(source_count);
  for (tsource& s : sources_) alGenSources(1, &s.id);
  return true;
}

tweb_audio::~tweb_audio() {
  // Sources belong to the context, so they go while it is still current, then the context, then
  // its device.
  for (tsource& s : sources_) alDeleteSources(1, &s.id);
  if (context_) {
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(context_));
  }
  if (device_) alcCloseDevice(static_cast<ALCdevice*>(device_));
}

sound_ref tweb_audio::load(const std::string& path) {
  if (!ready()) return nullptr;
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.empty() || bytes.size() > max_sound_bytes) return nullptr;
  auto sound = std::make_shared<tweb_sound>();
  sound->path = path;
  alGenBuffers(1, &sound->buffer);
  const bool ogg = bytes.compare(0, 4, "OggS") == 0;
  if (!(ogg ? ogg_into(bytes, sound->buffer) : wav_into(bytes, sound->buffer))) {
    std::fprintf(stderr, "%s: not a sound the page can play\n", path.c_str());
    return nullptr;
  }
  return sound;
}

tweb_audio::tsource* tweb_audio::source_of(channel_id channel) {
  // Stopped sources carry no_channel as their owner, so without this test the search could return
  // one of them.
  if (channel == no_channel) return nullptr;
  for (tsource& s : sources_) {
    if (s.owner == channel) return &s;
  }
  return nullptr;
}

channel_id tweb_audio::allocate() {
  if (!ready()) return no_channel;
  for (tsource& s : sources_) {
    if (s.reserved) continue;
    ALint state = AL_STOPPED;
    alGetSourcei(s.id, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING || state == AL_PAUSED) continue;
    s.owner = next_channel_++;
    s.reserved = true;
    return s.owner;
  }
  return no_channel;
}

void tweb_audio::cue(const sound_ref& sound, channel_id channel) {
  auto* snd = dynamic_cast<tweb_sound*>(sound.get());
  tsource* s = source_of(channel);
  if (!snd || !s) return;
  // OpenAL refuses a new buffer on a source that is playing or paused, so it is stopped first. The
  // gain goes back to full below, so a volume has to be set after cueing.
  alSourceStop(s->id);
  alSourcei(s->id, AL_BUFFER, static_cast<ALint>(snd->buffer));
  alSourcef(s->id, AL_GAIN, 1.0f);
  s->reserved = true;  // cued paused: it counts as playing until it ends
}

void tweb_audio::set_volume(channel_id channel, double volume) {
  if (tsource* s = source_of(channel))
    alSourcef(s->id, AL_GAIN, static_cast<float>(volume < 0 ? 0 : volume > 1 ? 1 : volume));
}

void tweb_audio::resume(channel_id channel) {
  tsource* s = source_of(channel);
  if (!s) return;
  ALint state = AL_STOPPED;
  alGetSourcei(s->id, AL_SOURCE_STATE, &state);
  // Starts a cued sound or continues a paused one. A playing source is left alone, since playing
  // it again would restart it from the beginning, and a sound that has ended is not replayed.
  if (state == AL_PAUSED || (state != AL_PLAYING && s->reserved)) alSourcePlay(s->id);
  s->reserved = false;
}

void tweb_audio::pause(channel_id channel) {
  if (tsource* s = source_of(channel)) alSourcePause(s->id);
}

bool tweb_audio::playing(channel_id channel) {
  tsource* s = source_of(channel);
  if (!s) return false;
  // A cued sound counts as playing before it starts, so waiting for its end does not finish too
  // early.
  if (s->reserved) return true;
  ALint state = AL_STOPPED;
  alGetSourcei(s->id, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING || state == AL_PAUSED;
}

void tweb_audio::stop(channel_id channel) {
  tsource* s = source_of(channel);
  if (!s) return;
  alSourceStop(s->id);
  s->reserved = false;
  // The channel number is dead from here on; playing the sound again takes a new allocation.
  s->owner = no_channel;
}
