// The player's folder in the page: /player, an IndexedDB-backed folder
// (IDBFS) that the page fills from the browser's storage before the game
// starts (web_page.js) and writes back after every crash-safe save, so
// settings, scores and replays survive a reload and a closed tab.
#include <emscripten.h>
#include <sys/stat.h>

#include <string>

#include "platform/file_replace.h"
#include "platform/web/web_platform.h"

namespace {

// Writes the folder back; a save while one is on its way is taken by a
// second write once the first is done.
EM_JS(void, write_player_folder_back, (), { zimbozarPage.keepPlayerFiles(); });

void player_file_replaced(const std::string& path) {
  if (path.rfind(tweb_platform::player_folder, 0) == 0) write_player_folder_back();
}

}  // namespace

void tweb_platform::keep_player_files() {
  // Emscripten starts with a mask of 0777, so a file made with the mask's
  // mode (replace_file's) could not be read again: the desktop's usual one.
  umask(022);
  set_file_replaced_hook(player_file_replaced);
}
