// The SDL backend's application, events, input, clock and dialogs. Drawing
// is in sdl_display.cpp, sound in sdl_audio.cpp.
#include "platform/sdl/sdl_platform.h"

#include <SDL_mixer.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/end_actions.h"

namespace {

// Reading the clock pumps events at most this often, so that a busy wait on
// the clock neither floods the X connection nor lets the queue fill. Events
// change the live input; the game reads the frame's copy, polled once a frame.
constexpr uint64_t pump_interval_us = 1000;

// The most drawing threads Mesa's software renderer is given: on a machine
// of 15 cores under Xvfb the main menu took 0.84 s of CPU per 10 s with two,
// 0.96 s with four and 1.74 s with its default of one a core (BENCHMARKS.md).
constexpr int software_renderer_threads = 4;

// How long a wait for the clock's next tick naps between looks at it, us.
constexpr int tick_nap_us = 100;

// The keys with a meaning of their own, by SDL key code (the key's meaning:
// Enter is Enter and T is T on any layout). They come before the player's
// bindings, so that no binding can take them; every other key goes by its
// place on the keyboard (key_bindings.h), whose numbers are SDL's scancodes.
bool fixed_key_for(SDL_Keycode sym, tkey& key) {
  switch (sym) {
    case SDLK_UP: key = tkey::up; return true;
    case SDLK_DOWN: key = tkey::down; return true;
    case SDLK_LEFT: key = tkey::left; return true;
    case SDLK_RIGHT: key = tkey::right; return true;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: key = tkey::enter; return true;
    case SDLK_SPACE: key = tkey::space; return true;
    case SDLK_ESCAPE: key = tkey::escape; return true;
    case SDLK_t: key = tkey::t; return true;
    default: return false;
  }
}
static_assert(SDL_SCANCODE_A == key_place::a && SDL_SCANCODE_D == key_place::d && SDL_SCANCODE_W == key_place::w &&
                  SDL_SCANCODE_S == key_place::s && SDL_SCANCODE_P == key_place::p && SDL_SCANCODE_T == key_place::t &&
                  SDL_SCANCODE_RETURN == key_place::enter && SDL_SCANCODE_ESCAPE == key_place::escape &&
                  SDL_SCANCODE_BACKSPACE == key_place::backspace && SDL_SCANCODE_SPACE == key_place::space &&
                  SDL_SCANCODE_F12 == key_place::f12 && SDL_SCANCODE_DELETE == key_place::delete_key &&
                  SDL_SCANCODE_RIGHT == key_place::right && SDL_SCANCODE_LEFT == key_place::left &&
                  SDL_SCANCODE_DOWN == key_place::down && SDL_SCANCODE_UP == key_place::up &&
                  SDL_SCANCODE_KP_ENTER == key_place::keypad_enter && SDL_NUM_SCANCODES == key_place::end,
              "key places are SDL's scancodes");

// Typed text arrives as UTF-8; the game's characters are Latin-1 bytes, so
// code points above 255 are dropped.
template <class F>
void for_each_latin1(const char* utf8, F f) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8);
  while (*p) {
    unsigned cp = 0;
    int extra = 0;
    if (*p < 0x80) {
      cp = *p;
    } else if ((*p & 0xe0) == 0xc0) {
      cp = *p & 0x1f;
      extra = 1;
    } else if ((*p & 0xf0) == 0xe0) {
      cp = *p & 0x0f;
      extra = 2;
    } else if ((*p & 0xf8) == 0xf0) {
      cp = *p & 0x07;
      extra = 3;
    } else {
      ++p;
      continue;
    }
    ++p;
    bool ok = true;
    for (int i = 0; i < extra; ++i) {
      if ((*p & 0xc0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (*p & 0x3f);
      ++p;
    }
    if (ok && cp >= 32 && cp <= 255 && cp != 127) f(static_cast<int>(cp));
  }
}

}  // namespace

tsdl_platform::tsdl_platform() {
  // A full-screen window must not minimise itself when a dialog takes the focus.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // Mesa's software renderer (llvmpipe, where there is no GPU driver) starts
  // a drawing thread for every core and wakes them all for every frame; with
  // many cores the waking and waiting cost more than drawing a 2D frame of
  // this size. Unless the player set a number, it draws with at most four
  // (set before the OpenGL driver is loaded; other drivers ignore it).
  if (SDL_GetCPUCount() > software_renderer_threads)
    SDL_setenv("LP_NUM_THREADS", std::to_string(software_renderer_threads).c_str(), 0);
  if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
  }
  video_ok_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  if (!video_ok_) std::fprintf(stderr, "SDL video: %s\n", SDL_GetError());
  gamepads_.start();
  open_audio();
}

tsdl_platform::~tsdl_platform() {
  if (audio_open_) {
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    Mix_Quit();
  }
  gamepads_.stop();
  if (gl_) SDL_GL_DeleteContext(gl_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_Quit();
}

// ---- network ----

std::optional<tnet_answer> tsdl_platform::take_answer(net_ticket ticket) {
  if (ticket == no_net_ticket) return platform::take_answer(ticket);
  return network_.take(ticket);
}

// ---- application ----

void tsdl_platform::set_title(const std::string& title) {
  title_ = title;
  if (window_) SDL_SetWindowTitle(window_, title_.c_str());
}

bool tsdl_platform::take_quit_request() {
  pump_events_now();
  bool q = quit_requested_;
  quit_requested_ = false;
  return q;
}

void tsdl_platform::end_process(int status) {
  preload_.wait();
  run_end_actions();
  std::fflush(stdout);
  std::fflush(stderr);
  if (audio_open_) {
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    audio_open_ = false;
  }
  SDL_Quit();
  std::exit(status);
}

// ---- events and input ----

void tsdl_platform::pump_events() {
  if (now_us() - last_pump_us_ >= pump_interval_us) pump_events_now();
}

void tsdl_platform::pump_events_now() {
  last_pump_us_ = now_us();
  SDL_Event e;
  while (SDL_PollEvent(&e)) handle_event(e);
}

void tsdl_platform::gather_input() { pump_events_now(); }

void tsdl_platform::handle_event(const SDL_Event& e) {
  if (gamepads_.handle_event(e, input())) return;
  tkey key;
  switch (e.type) {
    case SDL_QUIT: quit_requested_ = true; break;
    case SDL_KEYDOWN:
      // The system's repeats of a held key are no new press (the key table
      // ignores them, so a discarded key stays up while held).
      if (fixed_key_for(e.key.keysym.sym, key))
        input().keys.key_pressed(key, e.key.repeat != 0);
      else
        input().place_pressed(e.key.keysym.scancode, e.key.repeat != 0);
      if (e.key.repeat == 0) input().note_press();
      if (e.key.keysym.sym == SDLK_F12 && e.key.repeat == 0) screenshot_asked_ = true;
      // Editing keys are typed characters too (held, they repeat).
      if (e.key.keysym.sym == SDLK_BACKSPACE) input().type_char(8);
      if (e.key.keysym.sym == SDLK_DELETE) input().type_char(127);
      break;
    case SDL_KEYUP:
      if (fixed_key_for(e.key.keysym.sym, key))
        input().keys.key_released(key);
      else
        input().place_released(e.key.keysym.scancode);
      break;
    case SDL_TEXTINPUT: for_each_latin1(e.text.text, [this](int c) { input().type_char(c); }); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT) input().set_button(e.type == SDL_MOUSEBUTTONDOWN);
      [[fallthrough]];
    case SDL_MOUSEMOTION: {
      int wx = e.type == SDL_MOUSEMOTION ? e.motion.x : e.button.x;
      int wy = e.type == SDL_MOUSEMOTION ? e.motion.y : e.button.y;
      // Window points -> drawable pixels -> canvas pixels (the canvas may be
      // scaled and letterboxed in a full-screen window).
      double px = wx * static_cast<double>(drawable_w_) / window_w_;
      double py = wy * static_cast<double>(drawable_h_) / window_h_;
      // view_y_ counts from the bottom of the drawable, as OpenGL does.
      double top = drawable_h_ - view_y_ - view_h_;
      input().move_pointer(static_cast<int>(std::floor((px - view_x_) * canvas_w_ / view_w_)),
                           static_cast<int>(std::floor((py - top) * canvas_h_ / view_h_)));
      break;
    }
    case SDL_WINDOWEVENT:
      // Any news of the window (shown, exposed, resized, moved, the focus
      // come or gone): the next frame is drawn afresh, even one that repeats
      // the last.
      shown_valid_ = false;
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
        keep_readable_size();
        update_viewport();
      }
      switch (e.window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: redraw_needed_ = true; break;
        default: break;
      }
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
        // Keys held when the focus went get no release: let them all go.
        focus_lost_ = true;
        input().discard();
        input().set_button(false);
      }
      break;
    default: break;
  }
}

bool tsdl_platform::take_focus_lost() {
  pump_events_now();
  const bool lost = focus_lost_;
  focus_lost_ = false;
  return lost;
}

std::string tsdl_platform::key_name(tkey_place place) {
  const bool known = place > key_place::none && place < key_place::end;
  const char* name = known ? SDL_GetKeyName(SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(place))) : "";
  std::string latin1;
  for_each_latin1(name, [&latin1](int c) { latin1 += static_cast<char>(c); });
  return latin1.empty() ? numbered_key_name(place) : latin1;
}

// ---- clock ----

uint64_t tsdl_platform::now_us() const {
  static const uint64_t frequency = SDL_GetPerformanceFrequency();
  uint64_t c = SDL_GetPerformanceCounter();
  return (c / frequency) * 1000000 + (c % frequency) * 1000000 / frequency;
}

int tsdl_platform::millisecs() {
  pump_events();
  return static_cast<int>(SDL_GetTicks());
}

void tsdl_platform::sleep_ms(int ms) {
  if (ms > 0) SDL_Delay(static_cast<Uint32>(ms));
  pump_events();
}

void tsdl_platform::sleep_until_us(double due_us) {
  // As wait_until_ms, on the microsecond clock: no spinning, so a paced
  // frame costs no more than its drawing.
  for (;;) {
    const double left = due_us - static_cast<double>(now_us());
    if (left <= 0) break;
    const double nap = left > 1000 ? left - 1000 : tick_nap_us;
    std::this_thread::sleep_for(std::chrono::microseconds(static_cast<int64_t>(nap)));
  }
  pump_events();
}

void tsdl_platform::wait_until_ms(int target) {
  // Whole milliseconds asleep while more than one is left, then short naps
  // until the tick: the wait ends a fraction of a ms after it without
  // keeping a core busy.
  for (;;) {
    const auto left = static_cast<int32_t>(static_cast<uint32_t>(target) - SDL_GetTicks());
    if (left <= 0) break;
    if (left > 1)
      SDL_Delay(static_cast<Uint32>(left - 1));
    else
      std::this_thread::sleep_for(std::chrono::microseconds(tick_nap_us));
  }
  pump_events();
}

// ---- dialogs ----

int tsdl_platform::message_box(Uint32 flags, const std::string& text,
                               const std::vector<std::pair<int, std::string>>& buttons, int return_button,
                               int escape_button, int failed_answer) {
  std::vector<SDL_MessageBoxButtonData> data;
  for (const auto& [id, label] : buttons) {
    Uint32 bflags = 0;
    if (id == return_button) bflags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    if (id == escape_button) bflags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    data.push_back({bflags, id, label.c_str()});
  }
  SDL_MessageBoxData box{};
  box.flags = flags;
  box.window = display_open_ ? window_ : nullptr;
  box.title = title_.c_str();
  box.message = text.c_str();
  box.numbuttons = static_cast<int>(data.size());
  box.buttons = data.data();
  int chosen = -1;
  if (SDL_ShowMessageBox(&box, &chosen) < 0) {
    // No dialog can be shown (no display): say what was asked and take the
    // answer that keeps data.
    std::fprintf(stderr, "%s: %s (no dialog could be shown: %s)\n", title_.c_str(), text.c_str(), SDL_GetError());
    return failed_answer;
  }
  // Keys pressed to answer the box must not reach the game as well, and the
  // focus the box took was not the player leaving the game.
  flush_keys();
  focus_lost_ = false;
  // Closing the box's window answers like Escape.
  return chosen < 0 ? escape_button : chosen;
}

void tsdl_platform::notify(const std::string& text) {
  message_box(SDL_MESSAGEBOX_INFORMATION, text, {{1, "OK"}}, 1, 1, 1);
}

bool tsdl_platform::confirm(const std::string& text) {
  return message_box(SDL_MESSAGEBOX_INFORMATION, text, {{1, "OK"}, {0, "Cancel"}}, 1, 0, 0) == 1;
}

int tsdl_platform::proceed(const std::string& text) {
  return message_box(SDL_MESSAGEBOX_INFORMATION, text, {{1, "Yes"}, {0, "No"}, {-1, "Cancel"}}, 1, -1, 0);
}

void tsdl_platform::copy_text(const std::string& text) {
  if (SDL_SetClipboardText(text.c_str()) != 0) std::fprintf(stderr, "could not copy the text: %s\n", SDL_GetError());
}

void tsdl_platform::open_url(const std::string& url) {
  // A failure (no browser) is not the game's concern.
  if (SDL_OpenURL(url.c_str()) != 0) std::fprintf(stderr, "could not open %s: %s\n", url.c_str(), SDL_GetError());
}
