// What the page's address and its site tell the game at start-up: the
// run a link asks to watch or race (#watch=ID, #race=ID), and whether the
// site that served the page is a world board (then the page speaks to it).
#include <emscripten.h>

#include <string>

#include "platform/web/web_platform.h"

namespace {

// The longest text taken from the page: more than any link of ours or a
// board's address.
constexpr int text_limit = 256;

EM_JS(void, page_hash, (char* out, int size), { stringToUTF8(zimbozarOnline.startLink(), out, size); });

// The board's address, empty when the site is none; asked while CLICK TO
// PLAY showed, so this waits at most for what is left of a short time-out.
EM_ASYNC_JS(void, page_board, (char* out, int size),
            { stringToUTF8(await zimbozarOnline.askServingBoard(), out, size); });

template <typename Read>
std::string taken(Read read) {
  char text[text_limit] = {};
  read(text, text_limit);
  return text;
}

}  // namespace

tstart_link tweb_platform::start_link() { return parse_start_link(taken(page_hash)); }

std::string tweb_platform::serving_board() { return taken(page_board); }
