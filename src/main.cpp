// Program entry: the game runs on the SDL backend. The media are found beside
// the program, or in ../share/zimbozar for an installed game, or where
// ZIMBOZAR_DATA_DIR says; the player's files stay beside a portable copy and
// go to the per-user data folder otherwise. --help and --version answer
// before anything else, so they need no display and write nothing.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/command_line.h"
#include "platform/folders.h"
#include "platform/sdl/sdl_platform.h"

namespace {

constexpr const char app_folder_name[] = "zimbozar";

// Video comes up first, before any sound or file: without a display the game
// would run unseen (SDL's stand-in drivers draw into nothing), so it stops.
bool real_display() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

// $XDG_DATA_HOME/zimbozar (normally ~/.local/share/zimbozar), made when missing;
// empty when there is no such folder.
std::filesystem::path per_user_folder() {
  std::filesystem::path folder;
  if (char* path = SDL_GetPrefPath(nullptr, app_folder_name)) {
    folder = path;
    SDL_free(path);
  }
  return folder;
}

}  // namespace

int main(int argc, char** argv) {
  const auto env = [](const char* name) {
    const char* value = std::getenv(name);
    return std::string(value ? value : "");
  };
  const tcommand_line_answer answer =
      answer_command_line(std::vector<std::string>(argv + std::min(argc, 1), argv + argc),
                          per_user_folder_name(env("XDG_DATA_HOME"), env("HOME")));
  if (!answer.play) {
    std::fputs(answer.out.c_str(), stdout);
    std::fputs(answer.err.c_str(), stderr);
    return answer.status;
  }
  if (!real_display()) {
    std::fprintf(stderr,
                 "zimbozar: no display is available (no X server and no Wayland compositor could be reached: %s); "
                 "start the game from a desktop session\n",
                 SDL_GetError());
    SDL_Quit();
    return 1;
  }
  tsdl_platform platform;
  const char* data_override = std::getenv(data_folder_variable);
  platform.folders() = find_folders(program_folder(), data_override ? data_override : "", per_user_folder);
  platform.set_screenshot_folder(platform.folders().user_file("screenshots"));
  platform.add_controller_mappings(platform.folders().user_file("gamecontrollerdb.txt"));
  install_platform(&platform);
  tapp app;
  app.run();
  // run() ends the process itself; should it ever return, end normally.
  platform.end_process(0);
}
