/* Preloaded into a program under test: notes the wall-clock time of its
 * first buffer swap (its first presented frame) in the file named by
 * ZB_FIRST_FRAME_FILE, in nanoseconds since the epoch, then lets the swap
 * go on as usual. Used by bench/startup.sh; the program is not changed. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static int noted = 0;

void SDL_GL_SwapWindow(void* window) {
  static void (*real_swap)(void*) = NULL;
  if (!real_swap) real_swap = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
  if (!noted) {
    noted = 1;
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    const char* path = getenv("ZB_FIRST_FRAME_FILE");
    if (path) {
      char tmp[4096];
      snprintf(tmp, sizeof tmp, "%s.tmp", path);
      FILE* f = fopen(tmp, "w");
      if (f) {
        fprintf(f, "%lld\n", (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec);
        fclose(f);
        rename(tmp, path);
      }
    }
  }
  if (real_swap) real_swap(window);
}
