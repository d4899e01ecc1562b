/* What Mesa's software renderer (llvmpipe, under Xvfb) charges for the
 * pixels the game's screens draw, each case alone in a 1024 x 768 SDL2 +
 * OpenGL 2.1 window drawn as the game's SDL backend draws (client arrays of
 * quads, fixed-function texturing modulated by the vertex colour):
 *   clear           clear and swap only: the bare window's frame
 *   text            116,000 pixels of coverage (one byte a texel) copied 1:1
 *                   with nearest filtering, tinted and blended: about what
 *                   the main menu's kept strings cover
 *   sparks          126 quads 50 pixels wide of a 300-pixel picture with its
 *                   mipmaps, filtered between two levels and blended: the
 *                   sparks of frame 900 of an autopilot game of EASY
 *   sparks_at_size  the same quads from a picture of their own size, filtered
 *                   bilinearly (what drawing them smaller on disk would cost)
 *   water           an opaque one-colour rectangle over half the window
 *   water_depth     the same in a window that also has a depth buffer (what
 *                   SDL asks for unless told otherwise)
 * `fill_cost CASE FRAMES` draws FRAMES frames as fast as it can (each one
 * finished before the next) after 20 to warm up, and prints the process's
 * CPU time (all its threads) and the wall time per frame in milliseconds.
 * bench/fill_cost.sh runs every case and prints the medians. */
#include <SDL.h>
#include <SDL_opengl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <time.h>

#include "gl_window.h"

enum { warm_up_frames = 20, max_quads = 200 };

typedef struct {
  float x, y, u, v;
  unsigned char rgba[4];
} vertex;

static vertex vertices[max_quads * 4];
static int vertex_count;

static double cpu_seconds(void) {
  struct rusage r;
  getrusage(RUSAGE_SELF, &r);
  return (double)(r.ru_utime.tv_sec + r.ru_stime.tv_sec) + (double)(r.ru_utime.tv_usec + r.ru_stime.tv_usec) * 1e-6;
}

static double wall_seconds(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

static void quad(float x, float y, float w, float h, const unsigned char rgba[4]) {
  const float xs[4] = {x, x + w, x + w, x}, ys[4] = {y, y, y + h, y + h};
  const float us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
  for (int i = 0; i < 4; ++i) {
    vertex* v = &vertices[vertex_count++];
    v->x = xs[i];
    v->y = ys[i];
    v->u = us[i];
    v->v = vs[i];
    memcpy(v->rgba, rgba, 4);
  }
}

/* A round glow, opaque in the middle and clear at its edge, like the
 * sparks' and the glyphs' soft edges. */
static unsigned char glow(int x, int y, int w, int h) {
  const float dx = (x - w / 2.0f) / (w / 2.0f), dy = (y - h / 2.0f) / (h / 2.0f);
  const float d = 1 - (dx * dx + dy * dy);
  return d <= 0 ? 0 : (unsigned char)(255 * (d > 1 ? 1 : d));
}

static void coverage_texture(int w, int h) {
  unsigned char* p = malloc((size_t)w * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p[y * w + x] = glow(x, y, w, h);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA8, w, h, 0, GL_ALPHA, GL_UNSIGNED_BYTE, p);
  free(p);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

/* A picture of size w, with every mipmap level down to 1 x 1 when asked. */
static void picture_texture(int w, int mipmaps) {
  unsigned char* p = malloc((size_t)w * w * 4);
  for (int y = 0; y < w; ++y)
    for (int x = 0; x < w; ++x) {
      unsigned char* t = p + 4 * (y * w + x);
      t[0] = 230;
      t[1] = (unsigned char)(x * 7);
      t[2] = (unsigned char)(y * 3);
      t[3] = glow(x, y, w, w);
    }
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, w, 0, GL_RGBA, GL_UNSIGNED_BYTE, p);
  int levels = 0;
  for (int s = w / 2; mipmaps && s >= 1; s /= 2)
    glTexImage2D(GL_TEXTURE_2D, ++levels, GL_RGBA8, s, s, 0, GL_RGBA, GL_UNSIGNED_BYTE, p);
  free(p);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: fill_cost CASE FRAMES\n");
    return 2;
  }
  const char* name = argv[1];
  const int frames = atoi(argv[2]);
  const int with_depth = strcmp(name, "water_depth") == 0;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_GLContext gl = NULL;
  SDL_Window* window = open_bench_window("fill cost", with_depth ? 16 : 0, &gl);
  if (!window) return 1;
  glViewport(0, 0, 1024, 768);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, 1024, 768, 0, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glVertexPointer(2, GL_FLOAT, sizeof(vertex), &vertices[0].x);
  glTexCoordPointer(2, GL_FLOAT, sizeof(vertex), &vertices[0].u);
  glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(vertex), vertices[0].rgba);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  const unsigned char tint[4] = {230, 200, 120, 255}, water[4] = {0, 0, 255, 255};
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  if (strcmp(name, "text") == 0) {
    coverage_texture(512, 57);
    for (int i = 0; i < 4; ++i) quad(256, 100 + i * 120, 512, 57, tint);
  } else if (strcmp(name, "sparks") == 0 || strcmp(name, "sparks_at_size") == 0) {
    const int at_size = strcmp(name, "sparks_at_size") == 0;
    picture_texture(at_size ? 50 : 300, !at_size);
    for (int i = 0; i < 126; ++i) quad((float)((i * 97) % 970) + 0.3f, (float)((i * 53) % 700) + 0.6f, 50, 50, tint);
  } else if (strcmp(name, "water") == 0 || with_depth) {
    quad(0, 384, 1024, 384, water);
  } else if (strcmp(name, "clear") != 0) {
    fprintf(stderr, "fill_cost: no case %s\n", name);
    return 2;
  }
  const int textured = strcmp(name, "text") == 0 || strncmp(name, "sparks", 6) == 0;
  if (textured) {
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
  }
  double cpu0 = 0, wall0 = 0;
  for (int f = 0; f < warm_up_frames + frames; ++f) {
    if (f == warm_up_frames) {
      glFinish();
      cpu0 = cpu_seconds();
      wall0 = wall_seconds();
    }
    SDL_PumpEvents();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    if (vertex_count) glDrawArrays(GL_QUADS, 0, vertex_count);
    SDL_GL_SwapWindow(window);
    glFinish();
  }
  printf("%s cpu_ms_per_frame=%.3f wall_ms_per_frame=%.3f\n", name, (cpu_seconds() - cpu0) * 1e3 / frames,
         (wall_seconds() - wall0) * 1e3 / frames);
  SDL_GL_DeleteContext(gl);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
