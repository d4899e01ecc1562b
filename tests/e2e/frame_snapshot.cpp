// frame_snapshot: one frame of the game drawn by the real SDL + OpenGL
// backend, saved as a PNG, for the picture tests and the draw-call figures.
//
//   frame_snapshot SCENE FRAME [--png OUT.png] [--steady-png OUT.png] [--repeat SECONDS]
//                  [--readable text,marker,water,height]
//
// SCENE is menu (the main menu), options, assist (the ASSIST screen), scores (the EASY table with a few
// entries), play (the autopilot's game of EASY on seed 1; its last frames
// show the water high on the screen), tutorial or game_over (the GAME OVER
// screen of a game of EASY, a name typed in). The scene runs on the headless backend, with
// its virtual clock and seeded generator, until FRAME frames have been
// presented; the draw calls of frame FRAME are then made again, with the
// same drawing state, through the SDL backend in a 1024 x 768 window with
// the game's own media. So the picture depends only on the drawer, never on
// the speed of the machine. Prints how many drawing calls the game made
// in the frame and how many OpenGL draw calls they took. --steady-png saves
// the same frame drawn twice more, as it looks when it stays on the screen
// (strings then come from the cache of kept text), and the draw calls are
// those of that frame. --repeat draws the same frame again, presented at 60
// frames per second like a menu, for that many seconds (to measure what
// drawing it costs). --readable plays the scene with READABLE TEXT's options
// on (READABLE TEXT, LINE MARKER, SEE-THROUGH WATER, SHOW HEIGHT).
// Run from the folder that holds media/ (the build folder).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/colours.h"
#include "app/scores.h"
#include "autopilot_session.h"
#include "game/world.h"
#include "physics/sparks_fx.h"
#include "platform/headless/headless_platform.h"
#include "platform/sdl/sdl_platform.h"

namespace {

constexpr int snapshot_seed = 1;
constexpr int snapshot_difficulty = 1;  // EASY
constexpr int resolution_1024 = 3;
// The game-over scene: the height reached, and the name typed once the
// screen takes keys (it throws them away for its first 40 frames).
constexpr int game_over_height = 364;
constexpr int64_t game_over_typed_at = 45;
const char* const game_over_name = "ZIMBO";

[[noreturn]] void usage() {
  std::fprintf(stderr,
               "usage: frame_snapshot menu|options|assist|scores|play|tutorial|game_over FRAME [--png OUT.png] "
               "[--repeat SECONDS]\n"
               "                      [--readable text,marker,water,height]\n");
  std::exit(2);
}

// Runs the scene headless and returns the frame presented as number `frame`
// (0 is the first): its calls, and where the game said the water covers.
// The options named in a list such as "marker,height"; false for a name of none.
bool parse_readable(const std::string& list, treadable& out) {
  size_t start = 0;
  while (start <= list.size()) {
    const size_t comma = std::min(list.find(',', start), list.size());
    const std::string name = list.substr(start, comma - start);
    if (name == "text")
      out.text = true;
    else if (name == "marker")
      out.line_marker = true;
    else if (name == "water")
      out.see_through_water = true;
    else if (name == "height")
      out.show_height = true;
    else
      return false;
    start = comma + 1;
  }
  return true;
}

tframe headless_frame(const std::string& scene, int64_t frame, const treadable& readable) {
  theadless_platform hp;
  install_platform(&hp);
  hp.rng().seed(snapshot_seed);
  tapp app;
  app.open_display(0, resolution_1024, false);
  app.readable = readable;
  hp.set_frame_limit(frame);
  try {
    if (scene == "menu") {
      app.main_menu(1);
    } else if (scene == "options") {
      app.show_options();
    } else if (scene == "assist") {
      app.show_assists();
    } else if (scene == "scores") {
      reset_color_steps(app.menu_color_step);  // as the main menu leaves them
      fill_default_scores(app.score_tables[0]);
      for (const auto& [name, height] : {std::pair{"ZIMBO", 593}, {"KONG", 364}, {"BANANA JOE", 151}})
        insert_score(name, height, app.score_tables[0]);
      app.show_scores(0);
    } else if (scene == "play") {
      tautopilot_game game;
      game.difficulty = snapshot_difficulty;
      game.seed = snapshot_seed;
      play_autopilot_game(hp, app, game);
    } else if (scene == "tutorial") {
      auto world = std::make_unique<tworld>();
      app.setup_world(*world, snapshot_difficulty);
      world->play_tutorial();
    } else if (scene == "game_over") {
      auto world = std::make_unique<tworld>();
      app.setup_world(*world, snapshot_difficulty);
      colour_drift_init(world->spark_colour, world->spark_colour_step);
      world->final_height = game_over_height;
      hp.on_frame = [](theadless_platform& p, int64_t presented) {
        if (presented == game_over_typed_at) p.type_text(game_over_name);
      };
      world->game_over_screen();
    } else {
      usage();
    }
  } catch (const theadless_limit&) {
  }
  hp.on_frame = nullptr;
  install_platform(nullptr);
  if (hp.frames_presented() != frame + 1 || hp.last_frame().index != frame) {
    std::fprintf(stderr, "the %s scene ended after %lld frames, before frame %lld\n", scene.c_str(),
                 static_cast<long long>(hp.frames_presented()), static_cast<long long>(frame));
    std::exit(1);
  }
  return hp.last_frame();
}

// The same calls through the real backend, with the images the app loads.
void replay(tsdl_platform& sp, const tapp& app, const tframe& frame) {
  const std::vector<tdraw_call>& calls = frame.calls;
  size_t next_cover = 0;
  auto covers_before = [&](size_t call) {
    for (; next_cover < frame.covers.size() && frame.covers[next_cover].first <= call; ++next_cover)
      sp.set_covered_below(frame.covers[next_cover].second);
  };
  std::map<std::string, image_ref> images;
  for (const image_ref& img :
       {app.media.img_pancia, app.media.img_mainball, app.media.img_ball, app.media.img_rect, app.media.img_logo,
        app.media.img_banana, app.media.img_star, app.media.img_click, app.media.img_mouse, app.media.img_w,
        app.media.img_a, app.media.img_s, app.media.img_d, app.media.img_face})
    if (img) images[img->path] = img;
  for (size_t i = 0; i < calls.size(); ++i) {
    covers_before(i);
    const tdraw_call& c = calls[i];
    if (c.kind == tdraw_kind::clear) {
      sp.set_clear_colour(c.r, c.g, c.b);
      sp.clear_screen();
      continue;
    }
    sp.set_colour(c.r, c.g, c.b);
    sp.set_alpha(c.alpha);
    sp.set_scale(c.scale_x, c.scale_y);
    sp.set_rotation(c.rotation);
    switch (c.kind) {
      case tdraw_kind::image: {
        auto it = images.find(c.image_path);
        if (it == images.end() || it->second->centred != c.centred) {
          std::fprintf(stderr, "no image %s as the game drew it\n", c.image_path.c_str());
          std::exit(1);
        }
        sp.draw_image(it->second, c.x, c.y);
        break;
      }
      case tdraw_kind::rect: sp.draw_rect(c.x, c.y, c.w, c.h); break;
      case tdraw_kind::text: sp.draw_text(c.text, c.x, c.y); break;
      case tdraw_kind::clear: break;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) usage();
  const std::string scene = argv[1];
  char* end = nullptr;
  const long long frame = std::strtoll(argv[2], &end, 10);
  if (!end || *end != '\0' || frame < 0) usage();
  std::string png, steady_png;
  double repeat_s = 0;
  treadable readable;
  for (int i = 3; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--png" && i + 1 < argc)
      png = argv[++i];
    else if (a == "--steady-png" && i + 1 < argc)
      steady_png = argv[++i];
    else if (a == "--repeat" && i + 1 < argc)
      repeat_s = std::atof(argv[++i]);
    else if (a == "--readable" && i + 1 < argc) {
      if (!parse_readable(argv[++i], readable)) usage();
    } else
      usage();
  }

  const tframe drawn = headless_frame(scene, frame, readable);

  tsdl_platform sp;
  install_platform(&sp);
  tapp app;
  app.open_display(0, resolution_1024, false);
  replay(sp, app, drawn);
  if (!png.empty() && !sp.save_canvas_png(png)) return 1;
  sp.flip(false);
  if (!steady_png.empty()) {
    constexpr int steady_after = 2;  // frames drawn again: the second copies kept strings
    for (int i = 1; i <= steady_after; ++i) {
      replay(sp, app, drawn);
      if (i == steady_after && !sp.save_canvas_png(steady_png)) return 1;
      sp.flip(false);
    }
  }
  std::printf("scene=%s frame=%lld game_draws=%zu draw_calls=%d kept_text=%d\n", scene.c_str(), frame,
              drawn.calls.size(), sp.draw_calls_last_frame(), sp.kept_text_last_frame());
  const int start = sp.millisecs();
  while (sp.millisecs() - start < repeat_s * 1000) {
    replay(sp, app, drawn);
    sp.present_paced();
  }
  install_platform(nullptr);
  return 0;
}
