// The aim guide and the ASSIST mark (a corner note), drawn in the play frame when the ASSIST
// options ask for them. Drawing only: nothing here changes the game.
#include "game/aim_guide.h"
#include "game/corner_note.h"
#include "game/world.h"
#include "physics/ball.h"
#include "platform/platform.h"

namespace {

// The guide: a faint dot at each frame's hook position, and the grab ball
// the shot would catch drawn again in a pale glow over its orange.
constexpr double guide_dot = 4;  // pixels on a screen 1024 wide
constexpr double guide_alpha = 0.35;
constexpr int guide_grey = 255;
constexpr double glow_alpha = 0.75;
constexpr int glow_red = 255, glow_green = 244, glow_blue = 170;
constexpr double layout_width = 1024;  // the guide's dot is laid out on a screen this wide

const char* const mark_text = "ASSIST";

}  // namespace

void draw_aim_guide(tworld& w) {
  platform& p = plat();
  const taim_guide g = aim_guide(w, p.mouse_x(), p.mouse_y());
  if (!g.shown) return;
  const tview view = w.view();
  const double dot = guide_dot * w.screen_width / layout_width;
  p.set_scale(1, 1);
  p.set_alpha(guide_alpha);
  p.set_colour(guide_grey, guide_grey, guide_grey);
  for (const auto& pt : g.path) {
    const double sx = world_to_screen(pt.x, view.camera_x, view.zoom, view.screen_width);
    const double sy = world_to_screen(pt.y, view.camera_y, view.zoom, view.screen_height);
    p.draw_rect(sx - dot / 2, sy - dot / 2, dot, dot);
  }
  if (g.caught) {
    p.set_alpha(glow_alpha);
    p.set_colour(glow_red, glow_green, glow_blue);
    g.caught->draw(view);  // leaves alpha 1 and scale 1
  }
  p.set_alpha(1);
  p.set_colour(255, 255, 255);
}

void draw_assist_mark(tworld& w) { draw_corner_note(w, mark_text, tcorner::left); }
