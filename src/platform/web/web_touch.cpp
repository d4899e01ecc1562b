// The web backend's touch: a finger on the canvas is the pointer while it is
// down (its press and release are the button's, as a click's are), and the
// page's on-screen controls (web_touch.js) press the game's own keys, so a
// touch game is recorded, replayed and verified as any other. Nothing above
// the platform knows a finger is there.
#include <emscripten.h>
#include <emscripten/html5.h>

#include "platform/web/web_platform.h"

namespace {

tweb_platform* touch_platform = nullptr;

// The finger that came down first on the canvas is the pointer; others on
// the canvas are let be (the on-screen controls take their own).
int pointer_finger = -1;

const EmscriptenTouchPoint* finger(const EmscriptenTouchEvent* e, int id) {
  for (int i = 0; i < e->numTouches; ++i)
    if (e->touches[i].identifier == id) return &e->touches[i];
  return nullptr;
}

EM_BOOL on_touch(int type, const EmscriptenTouchEvent* e, void* data) {
  auto* self = static_cast<tweb_platform*>(data);
  if (type == EMSCRIPTEN_EVENT_TOUCHSTART && pointer_finger < 0) {
    for (int i = 0; i < e->numTouches; ++i) {
      if (!e->touches[i].isChanged) continue;
      pointer_finger = e->touches[i].identifier;
      self->touch_event(e->touches[i].clientX, e->touches[i].clientY, true, false);
      break;
    }
  } else if (const EmscriptenTouchPoint* t = pointer_finger >= 0 ? finger(e, pointer_finger) : nullptr) {
    const bool ends = type == EMSCRIPTEN_EVENT_TOUCHEND || type == EMSCRIPTEN_EVENT_TOUCHCANCEL;
    if (ends && !t->isChanged) return EM_TRUE;
    self->touch_event(t->clientX, t->clientY, false, ends);
    if (ends) pointer_finger = -1;
  }
  return EM_TRUE;  // no mouse events made from the touch, no scrolling or zoom
}

// The game's own keys of the on-screen controls (web_touch.js), by name.
bool touch_key_of(int code, tkey& key) {
  switch (code) {
    case 'A': key = tkey::a; return true;
    case 'D': key = tkey::d; return true;
    case 'W': key = tkey::w; return true;
    case 'S': key = tkey::s; return true;
    case 'P': key = tkey::p; return true;
    default: return false;
  }
}

constexpr const char* canvas = "#canvas";

}  // namespace

// Called by the page's on-screen controls: a game key down or up.
extern "C" EMSCRIPTEN_KEEPALIVE void zb_touch_key(int code, int down) {
  tkey key;
  if (!touch_platform || !touch_key_of(code, key)) return;
  touch_platform->game_key_event(key, down != 0);
}

// Called by the page's name field: one typed character (Latin-1).
extern "C" EMSCRIPTEN_KEEPALIVE void zb_type_char(int c) {
  if (touch_platform) touch_platform->typed_char_event(c);
}

void tweb_platform::listen_to_touch() {
  touch_platform = this;
  emscripten_set_touchstart_callback(canvas, this, true, on_touch);
  emscripten_set_touchmove_callback(canvas, this, true, on_touch);
  emscripten_set_touchend_callback(canvas, this, true, on_touch);
  emscripten_set_touchcancel_callback(canvas, this, true, on_touch);
}

void tweb_platform::touch_event(double client_x, double client_y, bool down, bool up) {
  // The page counts the fingers that came down as the pointer (for the tests).
  if (down) EM_ASM({ zimbozarPage.touch.pointerDowns += 1; });
  move_pointer_to(client_x, client_y);
  if (down) input().set_button(true);
  if (up) input().set_button(false);
}

void tweb_platform::game_key_event(tkey key, bool down) {
  if (down) {
    input().keys.key_pressed(key, false);
    input().note_press();
  } else {
    input().keys.key_released(key);
  }
}

void tweb_platform::typed_char_event(int c) {
  if (c > 0 && c < 256) input().type_char(c);
}

// The field's rows as shares of the canvas's height (none: GAME OVER's name).
EM_JS(void, page_ask_text, (int asked, double top, double height), {
  if (zimbozarPage.askText) zimbozarPage.askText(!!asked, top, height);
});

void tweb_platform::ask_text(bool asked, int top, int height) {
  const double rows = canvas_h_ > 0 ? canvas_h_ : 1;
  page_ask_text(asked ? 1 : 0, height > 0 ? top / rows : 0, height > 0 ? height / rows : 0);
}

// Called by the page when the phone turns to portrait: the play waits as for
// a lost focus; turned back, it goes on as after a key.
extern "C" EMSCRIPTEN_KEEPALIVE void zb_page_turned(int portrait) {
  if (!touch_platform) return;
  if (portrait)
    touch_platform->focus_lost();
  else
    touch_platform->press_noted();
}

void tweb_platform::press_noted() { input().note_press(); }
