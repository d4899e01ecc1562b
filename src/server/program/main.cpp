// zimbozar-board: the world board server. See README.md, "World board".
#include <cstdio>
#include <string>
#include <vector>

#include "game/replay_file.h"
#include "server/board_server.h"

namespace {
const char page_usage[] =
    "  --page DIR                     serve the game's web page from DIR at /play/ (default: the\n"
    "                                 web build's page beside the game's data, when there is one)\n"
    "  --no-page                      serve no page\n"
    "  -h, --help                     show this help and end\n"
    "  --version                      show the board's version and end\n"
    "\n"
    "Exit status: 0 when stopped by SIGTERM or SIGINT or after this help, 1 when the store\n"
    "or the listening address cannot be opened, 2 for a wrong command line.\n";
}  // namespace

int main(int argc, char** argv) {
  tboard_options o;
  // The page's options are taken out here; the rest are the server's.
  std::vector<char*> rest{argv[0]};
  std::string error;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Help and version end the program as soon as they are met, even after a wrong --page, because
    // an error is only reported once the loop is done.
    if (a == "--help" || a == "-h") {
      std::printf("%s%s", board_usage, page_usage);
      return 0;
    }
    if (a == "--version") {
      std::printf("zimbozar-board %s\n", game_version());
      return 0;
    }
    if (a == "--no-page") {
      o.no_page = true;
    } else if (a == "--page" && i + 1 < argc && argv[i + 1][0] != '\0') {
      // The extra step of i keeps the folder from being read again as an option. Whatever text
      // follows --page is taken as the folder, even one that starts with a dash.
      o.page = argv[++i];
    } else if (a == "--page") {
      error = "--page needs a folder";
    } else {
      rest.push_back(argv[i]);
    }
  }
  // rest still begins with argv[0], so the parser gets the usual argv layout. A --page error skips
  // the parser, so that error is the one shown.
  if (error.empty()) parse_board_options(static_cast<int>(rest.size()), rest.data(), o, error);
  if (!error.empty()) {
    std::fprintf(stderr, "zimbozar-board: %s\n%s%s", error.c_str(), board_usage, page_usage);
    return 2;
  }
  return run_board(o);
}
