// The web backend's input: keys by place and by meaning, the pointer in
// canvas pixels, the page losing the focus or being hidden, and the game
// controllers read once per frame (web_gamepad.cpp).
#include <emscripten/html5.h>

#include <cstring>

#include "platform/key_codes.h"
#include "platform/web/web_platform.h"

namespace {

// The keys with a meaning of their own, by the key's meaning (KeyboardEvent.key),
// as the desktop goes by SDL's key symbols.
bool fixed_key_for(const char* key, const char* code, tkey& k) {
  const std::string_view name(key);
  if (name == "ArrowUp")
    k = tkey::up;
  else if (name == "ArrowDown")
    k = tkey::down;
  else if (name == "ArrowLeft")
    k = tkey::left;
  else if (name == "ArrowRight")
    k = tkey::right;
  else if (name == "Enter")
    k = tkey::enter;
  else if (name == " " || std::strcmp(code, "Space") == 0)
    k = tkey::space;
  else if (name == "Escape")
    k = tkey::escape;
  else if (name == "t" || name == "T")
    k = tkey::t;
  else
    return false;
  return true;
}

// A typed character: the key's text when it is one Latin-1 character.
int typed_char(const char* key) {
  const auto* p = reinterpret_cast<const unsigned char*>(key);
  if (p[0] >= 0x20 && p[0] < 0x7f && p[1] == 0) return p[0];
  if ((p[0] == 0xc2 || p[0] == 0xc3) && (p[1] & 0xc0) == 0x80 && p[2] == 0) return ((p[0] & 0x1f) << 6) | (p[1] & 0x3f);
  return 0;
}

tweb_platform* self(void* data) { return static_cast<tweb_platform*>(data); }

EM_BOOL on_key(int type, const EmscriptenKeyboardEvent* e, void* data) {
  // Keys with Ctrl or Meta stay the browser's (reload, copy, ...).
  if (e->ctrlKey || e->metaKey) return EM_FALSE;
  self(data)->key_event(e->key, e->code, type == EMSCRIPTEN_EVENT_KEYDOWN, e->repeat != 0);
  return EM_TRUE;  // no scrolling by arrows or Space, no browser shortcut on F-keys
}

EM_BOOL on_mouse(int type, const EmscriptenMouseEvent* e, void* data) {
  self(data)->pointer_event(e->targetX, e->targetY, e->button, type == EMSCRIPTEN_EVENT_MOUSEDOWN,
                            type == EMSCRIPTEN_EVENT_MOUSEUP);
  return type != EMSCRIPTEN_EVENT_MOUSEMOVE;
}

EM_BOOL on_blur(int, const EmscriptenFocusEvent*, void* data) {
  self(data)->focus_lost();
  return EM_FALSE;
}

EM_BOOL on_visibility(int, const EmscriptenVisibilityChangeEvent* e, void* data) {
  if (e->hidden) self(data)->focus_lost();
  return EM_FALSE;
}

constexpr const char* canvas = "#canvas";

}  // namespace

void tweb_platform::listen_to_events() {
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, on_key);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, on_key);
  emscripten_set_mousedown_callback(canvas, this, true, on_mouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, on_mouse);
  emscripten_set_mousemove_callback(canvas, this, true, on_mouse);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, on_blur);
  emscripten_set_visibilitychange_callback(this, true, on_visibility);
}

void tweb_platform::key_event(const char* key, const char* code, bool down, bool repeat) {
  tkey k;
  const bool fixed = fixed_key_for(key, code, k);
  if (down) {
    if (fixed)
      input().keys.key_pressed(k, repeat);
    else
      input().place_pressed(key_place_of_code(code), repeat);
    if (!repeat) input().note_press();
    if (!repeat && std::strcmp(key, "F12") == 0) save_screenshot();
    const int typed = typed_char(key);
    if (typed) input().type_char(typed);
    if (std::strcmp(key, "Backspace") == 0) input().type_char(8);
    if (std::strcmp(key, "Delete") == 0) input().type_char(127);
  } else if (fixed) {
    input().keys.key_released(k);
  } else {
    input().place_released(key_place_of_code(code));
  }
}

void tweb_platform::pointer_event(double css_x, double css_y, int button, bool down, bool up) {
  double css_w = 0, css_h = 0;
  emscripten_get_element_css_size(canvas, &css_w, &css_h);
  if (css_w > 0 && css_h > 0 && canvas_w_ > 0) {
    input().move_pointer(static_cast<int>(css_x * canvas_w_ / css_w), static_cast<int>(css_y * canvas_h_ / css_h));
  }
  if (button == 0 && (down || up)) input().set_button(down);
}

void tweb_platform::focus_lost() {
  // Keys held when the focus went get no release: let them all go.
  focus_lost_ = true;
  input().discard();
  input().set_button(false);
}

bool tweb_platform::take_focus_lost() {
  const bool lost = focus_lost_;
  focus_lost_ = false;
  return lost;
}

// The events arrive while the browser has its turn (at each present); they
// are already in the live input. The game controllers are read now.
void tweb_platform::gather_input() { gamepads_.update(input()); }
