#pragma once
// A short replay of this version on the app's screen, 30 frames of no input
// under a name: it plays as recorded, and since it is no whole game (its end
// state is made up) the replay screen then says it did not end as recorded.
#include <string>

#include "app/app.h"
#include "game/replay_file.h"

namespace app_test {

inline std::string short_replay_bytes(const tapp& app, const std::string& name) {
  treplay r;
  r.difficulty = 1;
  r.screen_width = app.screen_width;
  r.screen_height = app.screen_height;
  r.seed = 77;
  r.game_version = game_version();
  r.name = name;
  for (int i = 0; i < 30; ++i) r.add_frame(treplay_input{0, 512, 384});
  return encode_replay(r);
}

}  // namespace app_test
