// F12 in the page saves the frame on the canvas as a PNG download named as
// the desktop names its screenshots; a note on the page says so for a
// moment, over the canvas and never in the picture (shell.html). The canvas
// holds the last whole frame presented at every moment, in the pause too,
// so the picture is taken at once, while the key's event still counts as
// the player's own gesture (browsers let downloads through on one).
#include <emscripten.h>

#include <ctime>

#include "platform/screenshot_name.h"
#include "platform/web/web_platform.h"

namespace {

EM_JS(void, page_save_frame, (const char* name), { zimbozarPage.saveFrame(UTF8ToString(name)); });

}  // namespace

void tweb_platform::save_screenshot() {
  if (!display_open_) return;
  const std::time_t now = std::time(nullptr);
  screenshots_this_second_ = now == last_screenshot_time_ ? screenshots_this_second_ + 1 : 1;
  last_screenshot_time_ = now;
  page_save_frame(screenshot_name(now, screenshots_this_second_).c_str());
}
