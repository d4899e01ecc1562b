/* The least an SDL2 + OpenGL program does: open a 1024 x 768 window with an
 * OpenGL 2.1 context, clear it and swap. The yardstick for the game's own
 * start-up time (bench/startup.sh: one frame, then it ends) and for its CPU
 * use (bench/cpu_ratio.sh: `bare_window SECONDS` clears and presents 60
 * frames per second for that long, paced as the game paces its frames: asleep
 * for whole milliseconds while more than one is left, then naps of 0.1 ms
 * until the frame is due; the events are read once a frame). */
#include <SDL.h>
#include <SDL_opengl.h>
#include <stdlib.h>
#include <unistd.h>

#include "gl_window.h"

static const double frame_us = 1e6 / 60.0;
static const double tick_nap_us = 100;

static double now_us(void) { return (double)SDL_GetPerformanceCounter() * 1e6 / (double)SDL_GetPerformanceFrequency(); }

int main(int argc, char** argv) {
  double seconds = argc > 1 ? atof(argv[1]) : 0;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_GLContext gl = NULL;
  SDL_Window* window = open_bench_window("bare", -1, &gl);
  if (!window) return 1;
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  SDL_GL_SwapWindow(window);
  if (seconds <= 0) {
    SDL_Delay(200);
  } else {
    double start = now_us(), deadline = start;
    while (now_us() - start < seconds * 1e6) {
      deadline += frame_us;
      for (;;) {
        double remaining = deadline - now_us();
        if (remaining <= 0) break;
        usleep((useconds_t)(remaining > 1000 ? remaining - 1000 : tick_nap_us));
      }
      SDL_PumpEvents();
      glClear(GL_COLOR_BUFFER_BIT);
      SDL_GL_SwapWindow(window);
    }
  }
  SDL_GL_DeleteContext(gl);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
