// Program entry: the game runs on the SDL backend with the program's own
// folder as the working folder, where it finds media/ and keeps prefs.txt
// and scores.txt.
#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "app/app.h"
#include "platform/sdl/sdl_platform.h"

namespace {

void enter_program_folder() {
  std::error_code ec;
  std::filesystem::path folder;
  if (char* base = SDL_GetBasePath()) {
    folder = base;
    SDL_free(base);
  } else {
    folder = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
  }
  if (!folder.empty()) std::filesystem::current_path(folder, ec);
}

}  // namespace

int main(int, char**) {
  enter_program_folder();
  tsdl_platform platform;
  install_platform(&platform);
  tapp app;
  app.run();
  // run() ends the process itself; should it ever return, end normally.
  platform.end_process(0);
}
