#pragma once
// The drawing state: what the next picture, rectangle or string is drawn
// with. The platform keeps one for both backends, so the window and the
// headless recorder read colour, alpha, scale, rotation and handle the same
// way, and a quad's corners come from one transform.
#include <cstdint>

struct tdraw_state {
  int r = 255, g = 255, b = 255;  // as set; each is clamped to 0..255 when drawn
  int clear_r = 0, clear_g = 0, clear_b = 0;
  double alpha = 1;  // as set; see drawn_alpha()
  // A second alpha over every drawing, kept while the drawings set their own
  // (a body drawn see-through as a whole); 1 draws as set.
  double fade = 1;
  double scale_x = 1, scale_y = 1;
  double rotation = 0;  // degrees, clockwise on the screen (y points down)
  bool alpha_blend = false;

  // The alpha pictures are drawn with: each of alpha and fade clamped to
  // 0..1, not a number as 0, and multiplied.
  double drawn_alpha() const;
  // A colour component or alpha as the byte it is drawn with.
  static uint8_t colour_byte(int v);
  uint8_t alpha_byte() const;
};

// Places the points of a quad given relative to its drawing position: scaled,
// then rotated, then moved to the position.
class tquad_transform {
 public:
  tquad_transform(const tdraw_state& state, double x, double y);
  double x(double lx, double ly) const { return x_ + lx * ix_ + ly * iy_; }
  double y(double lx, double ly) const { return y_ + lx * jx_ + ly * jy_; }
  // The smaller of the two scales, as a length: below 1 the quad shows its
  // texture smaller than its own size (minified).
  double smallest_scale() const { return smallest_; }

 private:
  double x_, y_, ix_, iy_, jx_, jy_, smallest_;
};

// Where an image's handle sits in it: its centre once centred, else the
// top-left corner.
struct timage_handle {
  double x = 0, y = 0;
};
struct timage;
timage_handle image_handle(const timage& image);
