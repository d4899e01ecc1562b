// The media the first menu does not need come after it: the page's
// zimbozarLater (later_media.js) fetches them into the file system once the
// app says the first menu is on the screen, and answers how far each has come.
#include <emscripten.h>

#include "platform/web/web_platform.h"

int tweb_platform::media_percent(const std::string& path) {
  return EM_ASM_INT({ return zimbozarLater.percent(UTF8ToString($0)); }, path.c_str());
}

void tweb_platform::fetch_later_media() {
  EM_ASM({ zimbozarLater.start(); });
}
