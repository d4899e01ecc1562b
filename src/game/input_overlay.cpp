// The tutorial's overlay: the recorded pointer in red and the W, A, S, D and
// mouse-button icons, lit when their key was down in the recorded frame.
#include "game/world.h"
#include "platform/numbers.h"
#include "platform/platform.h"

namespace {

// The overlay is laid out on a screen 800 units wide; the recorded pointer
// was taken on a 1024 pixel wide game screen.
constexpr double overlay_layout_width = 800;
constexpr double pointer_layout_width = 1024;
constexpr double pointer_scale = 0.2;
constexpr double icon_scale = 0.7;
constexpr double lit_alpha = 1.0;
constexpr double unlit_alpha = 0.3;

struct ticon {
  int bit;  // the input bit of the movie
  image_ref tmedia::*image;
  int x, y;  // centre, on the 800 unit layout
};

// Highest bit first: each bit found is taken off the key value.
constexpr ticon icons[] = {
    {movie_button, &tmedia::img_click, 250, 550}, {movie_key_d, &tmedia::img_d, 300, 500},
    {movie_key_s, &tmedia::img_s, 250, 500},      {movie_key_a, &tmedia::img_a, 200, 500},
    {movie_key_w, &tmedia::img_w, 250, 450},
};

}  // namespace

void tworld::draw_input_overlay() {
  const bool recorded = movie && frame >= 0 && frame < static_cast<int>(movie->keys.size());
  const ref<txyr> pointer =
      recorded && frame < static_cast<int>(movie->pointer.size()) ? movie->pointer[frame] : nullptr;
  // The pointer values were whole pixels of a 1024 pixel wide screen.
  const int w = screen_width;
  const double px = pointer ? static_cast<int>(pointer->x) : 0;
  const double py = pointer ? static_cast<int>(pointer->y) : 0;
  draw_input_icons(recorded ? movie->keys[frame] : 0, pointer != nullptr, px * w / pointer_layout_width,
                   py * w / pointer_layout_width);
}

void tworld::draw_input_icons(int keys, bool pointer_shown, double pointer_x, double pointer_y) {
  platform& p = plat();
  const int w = screen_width;

  p.set_colour(255, 0, 0);
  const double small = pointer_scale * w / overlay_layout_width;
  p.set_scale(small, small);
  if (pointer_shown) {
    p.draw_image(media.img_mouse, pointer_x, pointer_y);
  }

  const double large = icon_scale * w / overlay_layout_width;
  p.set_scale(large, large);
  p.set_colour(255, 255, 255);
  for (const ticon& icon : icons) {
    const bool down = keys >= icon.bit;
    if (down) keys -= icon.bit;
    p.set_alpha(down ? lit_alpha : unlit_alpha);
    p.draw_image(media.*icon.image, double(icon.x * w) / overlay_layout_width,
                 double(icon.y * w) / overlay_layout_width);
  }
  p.set_alpha(1);
  p.set_scale(1, 1);
}
