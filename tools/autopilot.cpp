// The autopilot: plays a real game on the headless backend with the game's
// own play loop, using only what a player has (pointer, left button, W A S D),
// and prints how high it got.
//
//   autopilot --difficulty D --seed S --frames N [--record] [--tutorial] [--trace K]
//             [--reaction-ms R] [--aim-noise P] [--min-interval-ms M] [--anticipate]
//             [--assist all|NAME,...] [--replay FILE] [--name NAME] [--wait-frames W] [--ending] [--hash]
//
// The game ends after N frames (Esc) or when the monkey drowns (a name is
// typed at the game-over screen). Prints best_height=H frames=F drowned=0|1
// on the standard output and what the player did on the standard error.
// --record plays as if T were held, writing media/moviefile.zbm in the
// working folder; --tutorial plays the lessons of the tutorial movie first
// and ends the game once they are all shown; --trace K prints a line about
// the game every K frames.
//
// The limits of a person, all off by default: --reaction-ms R delays every
// decided input by R ms of the game's clock; --aim-noise P shakes each shot's
// pointer by Gaussian noise of P screen pixels (one standard deviation, each
// axis, seeded by the game's seed); --min-interval-ms M allows one new
// decision per M ms; --anticipate plans on a copy of the world played R ms
// ahead. With any of them the time the monkey survived is printed as well,
// as survived_s=T on a second line.
//
// --wait-frames W touches nothing for the first W play frames, as a player
// who looks before climbing.
//
// --ending prints how the game ended on the standard error: whether the rope
// held, the banana energy, how long and how far the monkey was free after
// its last hold, and the shots and misses since.
//
// --hash prints the state hash of the world as play left it (hash=0x...),
// so two builds of the game can be compared on the same seeded game.
//
// --replay FILE keeps the game as a replay file (the name written in it is
// the one typed at the game-over screen, or none when the game ended on Esc).
// --name NAME is the name typed at the game-over screen, and the name the
// replay keeps however the game ended (so tests can play as many players).
//
// --assist plays with ASSIST options: speed (GAME SPEED 50 %), speedP (P %,
// any speed on offer: speed75, speed40), guide (AIM GUIDE: a shot is fired
// only once the guide lights a grab ball), magnet (HOOK MAGNET), or all (the
// slowest GAME SPEED, 40 %, the guide and the magnet).
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

#include "app/app.h"
#include "autopilot_session.h"
#include "game/replay_file.h"
#include "game/world_hash.h"
#include "game/world.h"
#include "physics/ball.h"
#include "physics/monkey.h"
#include "physics/rope.h"
#include "platform/folders.h"
#include "platform/headless/headless_platform.h"

namespace {

constexpr int slowest_game_speed = game_speeds[std::size(game_speeds) - 1];

void usage() {
  std::fprintf(stderr,
               "usage: autopilot --difficulty D --seed S --frames N [--record] [--tutorial] [--trace K]\n"
               "                 [--reaction-ms R] [--aim-noise P] [--min-interval-ms M] [--anticipate]\n"
               "                 [--assist all|speed,speed75,speed40,guide,magnet] [--replay FILE] [--name NAME]\n"
               "                 [--wait-frames W] [--ending] [--hash]\n");
  std::exit(2);
}

long long number_after(int& i, int argc, char** argv) {
  if (i + 1 >= argc) usage();
  char* end = nullptr;
  const long long v = std::strtoll(argv[++i], &end, 10);
  if (!end || *end != '\0') usage();
  return v;
}

double real_after(int& i, int argc, char** argv) {
  if (i + 1 >= argc) usage();
  char* end = nullptr;
  const double v = std::strtod(argv[++i], &end);
  if (!end || *end != '\0' || !(v >= 0) || v > 1e6) usage();
  return v;
}

// The ASSIST options named in a comma-separated list.
tassists assists_named(const std::string& list) {
  tassists a;
  size_t start = 0;
  for (;;) {
    const size_t comma = list.find(',', start);
    const std::string name = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (name == "all") {
      a.game_speed = slowest_game_speed;
      a.aim_guide = a.hook_magnet = true;
    } else if (name == "speed") {
      a.game_speed = 50;
    } else if (name.rfind("speed", 0) == 0 && game_speed_on_offer(std::atoi(name.c_str() + 5)) &&
               name == "speed" + std::to_string(std::atoi(name.c_str() + 5))) {
      a.game_speed = std::atoi(name.c_str() + 5);
    } else if (name == "guide") {
      a.aim_guide = true;
    } else if (name == "magnet") {
      a.hook_magnet = true;
    } else {
      usage();
    }
    if (comma == std::string::npos) return a;
    start = comma + 1;
  }
}

// How the last hold ended, for finding out what drowns a monkey: watched
// from outside the brain, frame by frame.
struct tending {
  int64_t frame = 0;
  int64_t last_held = 0;  // the last frame the rope held
  double held_y = 0;      // the monkey's centre then
  int shots_since = 0, misses_since = 0;
  int last_hook = 0;
  bool held_now = false;
  float energy = 0;
  int64_t hungry_frames = 0;  // frames the bar was too low to fire

  void watch(const tworld& w) {
    if (w.state != state_playing || !w.monkey || !w.rope || !w.hook) return;
    frame += 1;
    held_now = w.rope->attached != 0;
    energy = w.monkey->energy;
    if (energy < 0.001f) hungry_frames += 1;
    if (held_now) {
      last_held = frame;
      held_y = w.monkey->centre_y;
      shots_since = misses_since = 0;
    }
    const int h = w.hook->state;
    if (last_hook == 0 && h == 1) shots_since += 1;
    if (last_hook == 1 && h == 2) misses_since += 1;
    last_hook = h;
  }
  void print(const tworld& w) const {
    std::fprintf(stderr,
                 "end: held=%d energy=%.0f hungry_frames=%lld free_frames=%lld fall=%.0f shots_since_hold=%d "
                 "misses_since_hold=%d\n",
                 held_now ? 1 : 0, energy, static_cast<long long>(hungry_frames),
                 static_cast<long long>(frame - last_held), w.monkey ? w.monkey->centre_y - held_y : 0.0, shots_since,
                 misses_since);
  }
};

}  // namespace

int main(int argc, char** argv) {
  tautopilot_game game;
  long long frames = 20000;
  std::string replay_path;
  std::string name;
  bool print_ending = false;
  bool print_hash = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--difficulty")
      game.difficulty = static_cast<int>(number_after(i, argc, argv));
    else if (a == "--seed")
      game.seed = static_cast<int32_t>(number_after(i, argc, argv));
    else if (a == "--frames")
      frames = number_after(i, argc, argv);
    else if (a == "--record")
      game.record = true;
    else if (a == "--tutorial")
      game.options.tutorial = true;
    else if (a == "--trace")
      game.options.trace_every = static_cast<int>(number_after(i, argc, argv));
    else if (a == "--reaction-ms")
      game.options.limits.reaction_ms = static_cast<int>(number_after(i, argc, argv));
    else if (a == "--aim-noise")
      game.options.limits.aim_noise = real_after(i, argc, argv);
    else if (a == "--min-interval-ms")
      game.options.limits.min_interval_ms = static_cast<int>(number_after(i, argc, argv));
    else if (a == "--ending")
      print_ending = true;
    else if (a == "--hash")
      print_hash = true;
    else if (a == "--anticipate")
      game.options.limits.anticipate = true;
    else if (a == "--wait-frames")
      game.options.wait_frames = number_after(i, argc, argv);
    else if (a == "--replay") {
      if (i + 1 >= argc) usage();
      replay_path = argv[++i];
    } else if (a == "--name") {
      if (i + 1 >= argc) usage();
      name = argv[++i];
      if (name.empty() || name.size() > replay_text_limit) usage();
      game.options.name = name;
    } else if (a == "--assist") {
      if (i + 1 >= argc) usage();
      game.assists = assists_named(argv[++i]);
    } else
      usage();
  }
  const thuman_limits& limits = game.options.limits;
  if (limits.reaction_ms < 0 || limits.reaction_ms > 10000 || limits.min_interval_ms < 0 ||
      limits.min_interval_ms > 10000)
    usage();
  game.options.noise_seed = static_cast<uint32_t>(game.seed);
  if (game.difficulty < 0 || game.difficulty > 3 || frames < 2) usage();
  game.options.frame_limit = frames;

  theadless_platform hp;
  hp.folders().data = tool_data_folder();
  install_platform(&hp);
  tapp app;
  app.open_display(0, 3, false);  // a 1024 x 768 window
  treplay replay;
  if (!replay_path.empty()) game.replay = &replay;
  tending ending;
  uint64_t end_hash = 0;
  if (print_ending) game.watch = [&](const tworld& w) { ending.watch(w); };
  game.at_end = [&](const tworld& w) {
    if (print_ending) ending.print(w);
    end_hash = hash_world(w);
  };
  tautopilot_outcome out = play_autopilot_game(hp, app, game);
  if (!name.empty()) replay.name = name;
  if (!replay_path.empty() && !write_replay_file(replay_path, replay)) {
    std::fprintf(stderr, "autopilot: the replay could not be written to %s\n", replay_path.c_str());
    install_platform(nullptr);
    return 1;
  }
  std::printf("best_height=%d frames=%lld drowned=%d\n", out.best_height, static_cast<long long>(out.frames),
              out.drowned ? 1 : 0);
  if (limits.any() || game.assists.any()) std::printf("survived_s=%.2f\n", out.play_us / 1e6);
  if (print_hash) std::printf("hash=0x%016llx\n", static_cast<unsigned long long>(end_hash));
  std::fprintf(stderr, "start_height=%d shots=%d misses=%d grabs=%d bananas=%d shown: misses=%d W=%d S=%d A=%d D=%d\n",
               out.start_height, out.shots, out.misses, out.grabs, out.bananas, out.shown.misses,
               out.shown.shortened_frames, out.shown.lengthened_frames, out.shown.swing_left_frames,
               out.shown.swing_right_frames);
  install_platform(nullptr);
  return 0;
}
