// Plays a replay file on the headless backend, as fast as it goes, and says
// whether it ends as the recorded game ended:
//
//   replay-check FILE
//
// prints frames=N height=H hash=0x... match=1|0 and exits 0 on a match, 1
// when the replay plays but ends elsewhere, 2 when the file cannot be used
// (the reason goes to the standard error).
#include <cstdio>
#include <string>

#include "app/app.h"
#include "game/replay_file.h"
#include "game/replay_world.h"
#include "platform/folders.h"
#include "platform/headless/headless_platform.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: replay-check FILE\n");
    return 2;
  }
  treplay replay;
  const treplay_error e = read_replay_file(argv[1], replay);
  if (e != treplay_error::none) {
    std::fprintf(stderr, "replay-check: %s: %s\n", argv[1], replay_error_text(e));
    return 2;
  }
  theadless_platform hp;
  hp.folders().data = tool_data_folder();
  install_platform(&hp);
  treplay_outcome out;
  {
    tapp app;
    app.open_display(0, 3, false);
    treplay_world world(replay, treplay_view::checked);
    app.setup_world(world, replay.difficulty);
    out = world.run();
  }
  install_platform(nullptr);
  std::printf("frames=%u height=%d hash=0x%016llx match=%d\n", out.frames, out.height,
              static_cast<unsigned long long>(out.hash), out.match ? 1 : 0);
  return out.match ? 0 : 1;
}
