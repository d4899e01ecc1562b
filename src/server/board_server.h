#pragma once
// The board as a running server: its options, and the HTTP listener that
// turns each request into a trequest, hands it to handle_request and sends
// the answer back. The listener carries bytes; it decides nothing.
#include <string>
#include <vector>

#include "server/board_listener.h"
#include "server/store.h"

struct tboard_options {
  std::string host = "127.0.0.1";
  int port = 8765;
  std::string data = "board-data";
  std::string db;            // empty: sqlite:DATA/board.sqlite
  std::string game_data;     // the folder that holds media/; empty: found as the game finds it
  int workers = 0;           // 0: one per core
  int runs_per_minute = 10;  // per key; an address may send six times as many
  int queue = 0;             // replays waiting for a worker; 0: eight per worker
  int connections_per_address = tlistener_limits{}.connections_per_address;
  std::vector<std::string> allowed_origins;
  std::vector<std::string> trusted_proxies;        // --trusted-proxy, repeatable
  int db_connections = default_store_connections;  // the store's pool
  std::string page;      // the game's web page served at /play/ (--page); empty: found beside the data
  bool no_page = false;  // --no-page: none served
  // Tests only: a file whose whole number of ms the board's clock runs ahead
  // of the system's (read at every look at the clock; a missing or unreadable
  // file is 0), so a test can move the clock a day's tries are timed on.
  std::string test_clock;
};

// Reads the command line; false (with the reason in error) when it is wrong.
bool parse_board_options(int argc, char** argv, tboard_options& o, std::string& error);
extern const char board_usage[];

// Opens the store, takes the secret from it (or gives it the data folder's,
// or a new one) and serves until SIGINT or SIGTERM, then answers what it has
// (taking no new runs) and stops. The exit status.
int run_board(const tboard_options& o);
