// The game's version, named once in the build (the newest release of
// CHANGELOG.md).
#include "game/replay_file.h"

#ifndef ZB_GAME_VERSION
#define ZB_GAME_VERSION "unknown"
#endif

const char* game_version() { return ZB_GAME_VERSION; }
