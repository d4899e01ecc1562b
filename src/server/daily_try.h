#pragma once
// A try at the daily climb, timed by the board: POST /v1/daily/start hands
// out a try (a random token kept with its key, day and start), and the run
// that names it (POST /v1/runs?try=TOKEN) must arrive in the try's window:
// no sooner than the run takes to play at the game's pace, and no later than
// that plus its recorded pauses and a grace. So a daily climb can be neither
// played faster than real time nor in slow motion, and a try is used once.
#include <cstdint>
#include <string>
#include <string_view>

// The start may be this much late against the run, ms: the one check's two
// ends are the board's own clock, so only clocks of servers behind one
// balancer (kept within well under a second of each other) and a player's
// clock running fast can make an honest run look quick; a second and a
// hundredth of the run's length cover both.
constexpr int64_t daily_try_early_allowance_ms = 1000;
constexpr int64_t daily_try_early_allowance_per_cent = 1;
// After its last frame a run still shows GAME OVER, takes its name and waits
// in the outbox for the board (which, unreachable, is tried again after 5,
// 10, 20 and 40 s): three minutes cover that, and are all a run played in
// slow motion can gain.
constexpr int64_t daily_try_grace_ms = 3 * 60000;
// Pauses count towards the window up to this much in all: a try paused
// longer is refused (a pause could otherwise stand for a slowed game).
constexpr uint64_t daily_try_pause_limit_ms = 10 * 60000;
// Tries one key may start in a day: plenty for a day's play, a bound on the
// store.
constexpr int daily_tries_per_day = 300;
// Random bytes in a token (written as twice as many hex digits).
constexpr size_t daily_try_token_bytes = 16;

struct ttry_window {
  int64_t earliest_ms = 0;  // the run may arrive from then
  int64_t latest_ms = 0;    // until then
};

// The window of a run of frames, with pauses of paused_ms in all, on a try
// started at started_ms.
ttry_window daily_try_window(int64_t started_ms, uint32_t frames, uint64_t paused_ms);

// A new try's token: random bytes from the system, in hex.
std::string new_daily_try_token();
// True for text that could be a token (hex of the right length), so nothing
// else reaches the store.
bool daily_try_token_shaped(std::string_view text);
