#pragma once
// The one line that says what ONLINE is doing with the player's runs, as GAME
// OVER, SCORES and the WORLD tables show it: runs going, waiting for the board
// (and why), the last one sent (and the name it went up under) or refused
// (and why). Empty when there is nothing to say.
#include <string>

#include "app/outbox.h"

std::string outbox_note(const toutbox_state& state);
