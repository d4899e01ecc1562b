#pragma once
// A board's address: whether an address the player typed answers as a world
// board's before it is kept (GET /v1/board), and the links to a
// run in the board's web page (/play/#watch=ID, /play/#race=ID) that a
// player shares.
#include <cstdint>
#include <string>

#include "platform/net_request.h"

// The address without its trailing slashes, as the board's calls join it.
std::string board_base(const std::string& address);

// The board as the ONLINE screen names it: the host (with its port) of the
// address, no scheme, path or user part, and a host longer than a screen's
// line cut short with "...". Empty for an empty address.
std::string board_host(const std::string& address);

// What the board is (GET /v1/board): asked of an address before it is kept,
// and before a signed write (the id the game signs for).
tnet_request board_identity(const std::string& address);
// Whether that answer is a world board's (its id, and "game": "zimbozar"):
// empty when it is, else why the address is refused, in capitals as the
// screen shows it.
std::string board_identity_trouble(const tnet_answer& answer);

// The run in the board's page, to watch, or to race in the day's climb.
std::string watch_link(const std::string& board, int64_t run_id);
std::string race_link(const std::string& board, int64_t run_id);
