// zimbozar-board: the world board server. See README.md, "World board".
#include <cstdio>
#include <string>

#include "server/board_server.h"

int main(int argc, char** argv) {
  tboard_options o;
  std::string error;
  if (!parse_board_options(argc, argv, o, error)) {
    std::fprintf(stderr, "zimbozar-board: %s\n%s", error.c_str(), board_usage);
    return 2;
  }
  return run_board(o);
}
