#pragma once
// What the player asked for when starting the game, besides playing: a run
// of the world board to watch, or a run of the daily climb to race as the
// try's ghost. The page reads it from its address (#watch=ID, #race=ID); a
// start without one is none.
#include <cstdint>
#include <string_view>

enum class tstart_kind { none, watch, race };

struct tstart_link {
  tstart_kind kind = tstart_kind::none;
  int64_t run_id = 0;  // the board's id of the run, >= 1
};

// "#watch=12", "watch=12", "#race=7": the link's request; none for anything
// else (another word, an id that is not a whole number from 1 up, a sign,
// spaces, a number past what an id can be).
tstart_link parse_start_link(std::string_view text);
