// The tutorial's overlay: the recorded pointer in red and the icons of the
// swing and rope keys and the mouse button, lit when they were down in the
// recorded frame. A key icon shows the key the player bound to its action:
// its picture while that key is the picture's letter, else a blank key with
// the key's name on it.
#include <algorithm>
#include <string>
#include <vector>

#include "game/key_label.h"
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
  int x, y;            // centre, on the 800 unit layout
  taction action;      // the key icons' action; taction::count for the button
  const char* letter;  // the key the picture shows
};

// Highest bit first: each bit found is taken off the key value.
constexpr ticon icons[] = {
    {movie_button, &tmedia::img_click, 250, 550, taction::count, ""},
    {movie_key_d, &tmedia::img_d, 300, 500, taction::swing_right, "D"},
    {movie_key_s, &tmedia::img_s, 250, 500, taction::lengthen, "S"},
    {movie_key_a, &tmedia::img_a, 200, 500, taction::swing_left, "A"},
    {movie_key_w, &tmedia::img_w, 250, 450, taction::shorten, "W"},
};

// The blank key's picture is 64 pixels square; its top face, where the name
// goes, is 49 wide and 45 high with its middle 4.5 pixels above the picture's.
constexpr double key_face_width = 42;   // pixels the name may take across
constexpr double key_face_height = 30;  // pixels the name may take up
constexpr double key_face_raise = 4.5;
// The letters' colour on the key pictures.
constexpr int key_letter_r = 43, key_letter_g = 48, key_letter_b = 56;
// A key that is up is drawn faint, and dark letters would vanish into it:
// its name is drawn light instead, and more opaque than the key.
constexpr int unlit_name_grey = 210;
constexpr double unlit_name_alpha = 0.8;

// The blank key at (x, y) with the name on its face, at the icon scale and
// the current alpha; a name of several words takes a line for each, and the
// name shrinks to fit the face. The name reads whether the key is lit or not.
void draw_named_key(const image_ref& key, const std::string& name, double x, double y, double scale, bool lit) {
  platform& p = plat();
  p.draw_image(key, x, y);
  std::vector<std::string> lines;
  for (size_t start = 0; start < name.size();) {
    const size_t end = std::min(name.find(' ', start), name.size());
    if (end > start) lines.push_back(name.substr(start, end - start));
    start = end + 1;
  }
  double widest = 0;
  for (const std::string& line : lines) widest = std::max(widest, p.text_width(line));
  const double line_height = p.text_height(name);
  if (widest <= 0 || line_height <= 0) return;
  const double count = static_cast<double>(lines.size());
  const double s = scale * std::min(key_face_width / widest, key_face_height / (line_height * count));
  p.set_scale(s, s);
  const double key_alpha = p.draw_state().alpha;
  if (lit) {
    p.set_colour(key_letter_r, key_letter_g, key_letter_b);
  } else {
    p.set_colour(unlit_name_grey, unlit_name_grey, unlit_name_grey);
    p.set_alpha(unlit_name_alpha);
  }
  const double top = y - key_face_raise * scale - line_height * s * count / 2;
  for (size_t i = 0; i < lines.size(); ++i)
    p.draw_text(lines[i], x - p.text_width(lines[i]) * s / 2, top + line_height * s * static_cast<double>(i));
  p.set_colour(255, 255, 255);
  p.set_alpha(key_alpha);
  p.set_scale(scale, scale);
}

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
    const double x = double(icon.x * w) / overlay_layout_width;
    const double y = double(icon.y * w) / overlay_layout_width;
    const std::string name = icon.action == taction::count ? icon.letter : key_label(icon.action);
    if (name == icon.letter)
      p.draw_image(media.*icon.image, x, y);
    else
      draw_named_key(media.img_key, name, x, y, large, down);
  }
  p.set_alpha(1);
  p.set_scale(1, 1);
}
