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

// JavaScript, which clang-format would part (=== into == =).
// clang-format off
EM_JS(int, name_field_focused, (), {
  var f = document.activeElement;
  return f && f.id === 'name-field' ? 1 : 0;
});
// clang-format on

tweb_platform* self(void* data) { return static_cast<tweb_platform*>(data); }

EM_BOOL on_key(int type, const EmscriptenKeyboardEvent* e, void* data) {
  // Keys with Ctrl or Meta stay the browser's (reload, copy, ...).
  if (e->ctrlKey || e->metaKey) return EM_FALSE;
  self(data)->key_event(e->key, e->code, type == EMSCRIPTEN_EVENT_KEYDOWN, e->repeat != 0);
  // The page's name field takes its keys as a field does (web_touch.js).
  if (name_field_focused()) return EM_FALSE;
  return EM_TRUE;  // no scrolling by arrows or Space, no browser shortcut on F-keys
}

// The release is heard on the window (a button let go beside the canvas still
// ends the click), whose targetX/Y are the window's: every event goes by its
// place in the window (clientX/Y) and the canvas's place there.
EM_BOOL on_mouse(int type, const EmscriptenMouseEvent* e, void* data) {
  self(data)->pointer_event(e->clientX, e->clientY, e->button, type == EMSCRIPTEN_EVENT_MOUSEDOWN,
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
  // Without capture: only the window's own blur (the page losing the focus)
  // is heard, not that of an element inside it (the canvas giving the focus
  // to the page's body on a click beside it, a hidden question's button).
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, false, on_blur);
  emscripten_set_visibilitychange_callback(this, true, on_visibility);
  listen_to_touch();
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
    // The page's name field types what its keys make (web_touch.cpp).
    const int typed = name_field_focused() ? 0 : typed_char(key);
    if (typed) input().type_char(typed);
    if (std::strcmp(key, "Backspace") == 0) input().type_char(8);
    if (std::strcmp(key, "Delete") == 0) input().type_char(127);
  } else if (fixed) {
    input().keys.key_released(k);
  } else {
    input().place_released(key_place_of_code(code));
  }
}

// The canvas's place in the page's window, CSS pixels.
EM_JS(void, canvas_place, (double* left, double* top, double* width, double* height), {
  var r = document.getElementById('canvas').getBoundingClientRect();
  HEAPF64[left >> 3] = r.left;
  HEAPF64[top >> 3] = r.top;
  HEAPF64[width >> 3] = r.width;
  HEAPF64[height >> 3] = r.height;
});

void tweb_platform::move_pointer_to(double client_x, double client_y) {
  double left = 0, top = 0, css_w = 0, css_h = 0;
  canvas_place(&left, &top, &css_w, &css_h);
  if (css_w > 0 && css_h > 0 && canvas_w_ > 0) {
    input().move_pointer(static_cast<int>((client_x - left) * canvas_w_ / css_w),
                         static_cast<int>((client_y - top) * canvas_h_ / css_h));
  }
}

void tweb_platform::pointer_event(double client_x, double client_y, int button, bool down, bool up) {
  move_pointer_to(client_x, client_y);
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

// A controller in use hides the on-screen controls, as a key or the mouse
// does (web_touch.js).
EM_JS(void, page_controller_used, (), {
  if (zimbozarPage.controllerUsed) zimbozarPage.controllerUsed();
});

// The events arrive while the browser has its turn (at each present); they
// are already in the live input. The game controllers are read now.
void tweb_platform::gather_input() {
  if (gamepads_.update(input())) page_controller_used();
}
