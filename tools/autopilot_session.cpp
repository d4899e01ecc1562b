/*
 * Plays one seeded game from set-up to outcome. The generator is seeded before the world is set
 * up, the brain is then driven from the platform's frame callback while world.play runs, and the
 * figures are read from world and brain before their block ends.
 */
#include "autopilot_session.h"

#include "app/app.h"
#include "game/replay_file.h"
#include "game/world.h"
#include "platform/headless/headless_platform.h"

tautopilot_outcome play_autopilot_game(theadless_platform& hp, tapp& app, const tautopilot_game& game) {
  hp.rng().seed(game.seed);
  tautopilot_outcome out;
  {
    tworld world;
    app.setup_world(world, game.difficulty);
    world.assists = game.assists;
    if (game.replay) world.replay_recording = std::make_unique<treplay>();
    tautopilot_brain brain(world, hp, game.options);
    int64_t first_frame_us = -1, last_play_us = 0;
    hp.on_frame = [&](theadless_platform& p, int64_t) {
      if (world.state == state_playing) {
        if (first_frame_us < 0) first_frame_us = p.now_us();
        last_play_us = p.now_us();
      }
      if (game.watch) game.watch(world);
      brain.after_frame();
      if (game.after_brain) game.after_brain();
    };
    out.result = world.play(game.record);
    // Without a frame in the playing state this is 0; a first frame at 5,000 and a last at 905,000
    // give 900,000.
    out.play_us = first_frame_us < 0 ? 0 : last_play_us - first_frame_us;
    // The callback refers to world and brain, locals of this block, so it is dropped before they
    // are.
    hp.on_frame = nullptr;
    if (game.at_end) game.at_end(world);
    if (game.replay) *game.replay = *world.replay_recording;
    out.best_height = world.best_height;
    out.start_height = brain.start_height();
    out.frames = world.frame;
    out.drowned = brain.saw_game_over();
    out.shots = brain.shots();
    out.misses = brain.misses();
    out.grabs = brain.grabs();
    out.bananas = brain.bananas_eaten();
    out.shown = brain.shown();
  }
  // Nothing of the game stays held into whatever comes next.
  for (tkey k : {tkey::w, tkey::a, tkey::s, tkey::d, tkey::escape, tkey::enter}) hp.release(k);
  hp.set_mouse_down(false);
  hp.flush_keys();
  return out;
}
