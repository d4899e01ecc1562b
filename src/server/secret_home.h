#pragma once
// Where the board's secret lives: in the store, so every server sharing it
// hands out the same daily seeds. Made once by whichever server starts first
// (insert if absent, then read: two starting at once agree); a data folder
// from before, with its `secret` file, gives that secret to the store on its
// first start, so a running board keeps its seeds. The store is then the one
// to back up.
#include <filesystem>
#include <string>

#include "server/store.h"

struct tsecret_found {
  std::string secret;   // empty on failure
  std::string error;    // why, when it failed (never the secret)
  std::string warning;  // a secret file that the store's secret overrules
};

tsecret_found board_secret(tstore& store, const std::filesystem::path& data);
