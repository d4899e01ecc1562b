/* The least an Emscripten WebGL 2 page does: the yardstick of the page's
 * start-up and CPU figures (bench/web_page_figures.sh). It clears its
 * 1024 x 768 canvas in a colour that changes each frame, 60 frames a second,
 * with the game's context (WebGL 2, no alpha, depth or antialiasing, the
 * drawing buffer preserved). ?loop=sleep (the default) paces the frames as
 * the game's web backend paces its menus: ASYNCIFY's emscripten_sleep for
 * whole milliseconds while more than one is left, then the frame, then
 * emscripten_sleep(0) to hand the browser its turn; ?loop=raf draws from
 * requestAnimationFrame instead (emscripten_set_main_loop), the usual way of
 * a page that needs no ASYNCIFY. The page counts the frames it drew in
 * floorPage.frames (floor_shell.html). */
#include <GLES3/gl3.h>
#include <emscripten.h>
#include <emscripten/html5.h>

static const double frame_ms = 1000.0 / 60.0;
static int frames;

static void draw(void) {
  const float t = (float)(frames % 120) / 120.0f;
  glClearColor(t, 0.3f, 1.0f - t, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  frames += 1;
  EM_ASM({ floorPage.frames += 1; });
}

int main(void) {
  emscripten_set_canvas_element_size("#canvas", 1024, 768);
  EmscriptenWebGLContextAttributes a;
  emscripten_webgl_init_context_attributes(&a);
  a.majorVersion = 2;
  a.alpha = 0;
  a.depth = 0;
  a.antialias = 0;
  a.preserveDrawingBuffer = 1;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE gl = emscripten_webgl_create_context("#canvas", &a);
  if (gl <= 0 || emscripten_webgl_make_context_current(gl) != EMSCRIPTEN_RESULT_SUCCESS) return 1;
  glViewport(0, 0, 1024, 768);

  if (EM_ASM_INT({ return location.search.indexOf('loop=raf') >= 0; })) {
    emscripten_set_main_loop(draw, 0, 1);
    return 0;
  }
  double due = emscripten_get_now();
  for (;;) {
    for (;;) {
      const double remaining = due - emscripten_get_now();
      if (remaining <= 1) break;
      emscripten_sleep((unsigned)(remaining - 1));
    }
    draw();
    emscripten_sleep(0);
    /* A frame apart; more than a frame behind, the schedule starts again. */
    due += frame_ms;
    if (emscripten_get_now() > due + frame_ms) due = emscripten_get_now();
  }
}
