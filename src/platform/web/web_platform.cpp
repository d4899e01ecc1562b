// The web backend's application, clock, questions and the end of the game.
#include "platform/web/web_platform.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>

#include "platform/end_actions.h"
#include "platform/key_codes.h"
#include "platform/web/web_audio.h"

namespace {

// The page's question box (shell.html): a line of text and its buttons; the
// answer is the index of the button taken, by click or key. Waits, handing
// the browser its turns, until the player answers.
EM_JS(int, page_question, (const char* text, const char* buttons), {
  return Asyncify.handleSleep(
      function(wake) { zimbozarPage.ask(UTF8ToString(text), UTF8ToString(buttons).split('|'), wake); });
});

EM_JS(void, page_title, (const char* title), { document.title = UTF8ToString(title); });

EM_JS(void, page_open, (const char* url), { window.open(UTF8ToString(url), '_blank', 'noopener'); });
// The Clipboard API needs a secure page (https or localhost) and the
// player's key press just before; where it refuses, the link stays on screen.
EM_JS(void, page_copy, (const char* text), {
  const t = UTF8ToString(text);
  if (navigator.clipboard && navigator.clipboard.writeText)
    navigator.clipboard.writeText(t).catch(function(e) { console.warn('copy refused: ' + e); });
});

// The page after the game: what the player can do next.
EM_JS(void, page_ended, (int status), { zimbozarPage.ended(status); });

// The page's sound, for the page to have it made (zb_open_audio).
tweb_audio* page_audio = nullptr;

}  // namespace

// Called by the page (shell.html) just after the player's click, once the
// game waits; the audio is otherwise made with the first sound loaded.
extern "C" EMSCRIPTEN_KEEPALIVE void zb_open_audio() {
  if (page_audio) page_audio->ready();
}

tweb_platform::tweb_platform() : audio_(std::make_unique<tweb_audio>()) {
  folders() = {data_folder, player_folder};
  listen_to_events();
  keep_player_files();
  page_audio = audio_.get();
}

tweb_platform::~tweb_platform() { page_audio = nullptr; }

void tweb_platform::set_title(const std::string& title) {
  title_ = title;
  page_title(title.c_str());
}

bool tweb_platform::take_quit_request() {
  const bool q = quit_requested_;
  quit_requested_ = false;
  return q;
}

void tweb_platform::end_process(int status) {
  run_end_actions();
  close_display();
  page_ended(status);
  emscripten_force_exit(status);
  __builtin_unreachable();
}

std::string tweb_platform::key_name(tkey_place place) {
  std::string name = key_place_name(place);
  return name.empty() ? "Key " + std::to_string(place) : name;
}

// ---- questions ----

void tweb_platform::notify(const std::string& text) { page_question(text.c_str(), "OK"); }

bool tweb_platform::confirm(const std::string& text) { return page_question(text.c_str(), "OK|Cancel") == 0; }

int tweb_platform::proceed(const std::string& text) {
  switch (page_question(text.c_str(), "Yes|No|Cancel")) {
    case 0: return 1;
    case 1: return 0;
    default: return -1;
  }
}

void tweb_platform::open_url(const std::string& url) { page_open(url.c_str()); }
void tweb_platform::copy_text(const std::string& text) { page_copy(text.c_str()); }

// ---- clock ----

double tweb_platform::now_ms() const { return emscripten_get_now(); }

int tweb_platform::millisecs() { return static_cast<int>(static_cast<long long>(now_ms()) & 0x7fffffff); }

void tweb_platform::sleep_ms(int ms) { emscripten_sleep(ms > 0 ? static_cast<unsigned>(ms) : 0); }

void tweb_platform::wait_until_ms(int target) {
  // The browser's timers wake a millisecond or more late: sleep until about
  // two before, then look at the clock in turns of nothing.
  for (;;) {
    const int remaining = target - millisecs();
    if (remaining <= 0) return;
    emscripten_sleep(remaining > 2 ? static_cast<unsigned>(remaining - 2) : 0);
  }
}

// ---- sound: the OpenAL side is web_audio.cpp ----

sound_ref tweb_platform::load_sound(const std::string& path) { return audio_->load(path); }
channel_id tweb_platform::allocate_channel() { return audio_->allocate(); }
void tweb_platform::cue_sound(const sound_ref& sound, channel_id channel) { audio_->cue(sound, channel); }
void tweb_platform::set_channel_volume(channel_id channel, double volume) { audio_->set_volume(channel, volume); }
void tweb_platform::resume_channel(channel_id channel) { audio_->resume(channel); }
void tweb_platform::pause_channel(channel_id channel) { audio_->pause(channel); }
bool tweb_platform::channel_playing(channel_id channel) { return audio_->playing(channel); }
void tweb_platform::stop_channel(channel_id channel) { audio_->stop(channel); }
