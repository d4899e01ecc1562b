/* The window of the benchmarks' own programs (bare_window.c, fill_cost.c):
 * 1024 x 768, an OpenGL 2.1 compatibility context, double-buffered, swaps
 * without waiting for the vertical blank. With depth_bits below 0 the depth
 * and stencil buffers are SDL's defaults, as a plain SDL program gets them;
 * otherwise depth_bits of depth and no stencil. SDL_Init must have run.
 * Returns the window and sets *gl, or returns NULL. */
#ifndef ZB_BENCH_GL_WINDOW_H
#define ZB_BENCH_GL_WINDOW_H
#include <SDL.h>

static SDL_Window* open_bench_window(const char* title, int depth_bits, SDL_GLContext* gl) {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  if (depth_bits >= 0) {
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depth_bits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  }
  SDL_Window* window =
      SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1024, 768, SDL_WINDOW_OPENGL);
  if (!window) return NULL;
  *gl = SDL_GL_CreateContext(window);
  if (!*gl) {
    SDL_DestroyWindow(window);
    return NULL;
  }
  SDL_GL_SetSwapInterval(0);
  return window;
}
#endif
