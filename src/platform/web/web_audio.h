#pragma once
// The web page's sound: OpenAL (Emscripten's, over Web Audio) sources as the
// game's channels, WAV read here and OGG decoded by stb_vorbis. The browser
// lets the sound start only after a key or click: the page's start screen
// asks for that click before the game begins (shell.html). The audio
// context is made after the click, when the game first waits, not in the
// game's start. Without a sound device every call is silence, as on the
// desktop.
#include <string>
#include <vector>

#include "platform/platform.h"

class tweb_audio {
 public:
  tweb_audio();
  ~tweb_audio();
  tweb_audio(const tweb_audio&) = delete;
  tweb_audio& operator=(const tweb_audio&) = delete;

  // Makes the audio context and the sources the first time (the page asks
  // for it just after the player's click, shell.html; else the first sound
  // loaded does); false without a sound device.
  bool ready();
  sound_ref load(const std::string& path);
  channel_id allocate();
  void cue(const sound_ref& sound, channel_id channel);
  void set_volume(channel_id channel, double volume);
  void resume(channel_id channel);
  void pause(channel_id channel);
  bool playing(channel_id channel);
  void stop(channel_id channel);

 private:
  // One source and the channel id that holds it; an id is handed out once,
  // so an old id never stops or restarts another sound.
  struct tsource {
    unsigned id = 0;
    channel_id owner = no_channel;
    bool reserved = false;  // allocated, not yet started: not free though silent
  };
  tsource* source_of(channel_id channel);

  void* device_ = nullptr;
  void* context_ = nullptr;
  bool tried_ = false;  // the context was asked for once, made or not
  std::vector<tsource> sources_;
  channel_id next_channel_ = 0;
};
