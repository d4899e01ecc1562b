#include "physics/link.h"

#include <cmath>

#include "platform/degrees.h"
#include "physics/monkey.h"
#include "platform/numbers.h"

namespace {
// Shortest length the solver divides by; coincident ends get no direction.
constexpr double shortest_link = f32(0.00001);
// Share of a link's error corrected per sweep.
constexpr double link_relaxation = f32(0.3);

// The link image is 280 pixels long, so length / 280 spans ball to ball.
constexpr double link_image_scale = f32(0.0035714286);  // 1/280
// The belly images: pancia over 60 pixels, the highlight ball over 140.
constexpr double tummy1_length_scale = f32(0.016666668);   // 1/60
constexpr double tummy1_width_scale = f32(0.33333334);     // 1/3
constexpr double tummy2_length_scale = f32(0.0071428572);  // 1/140
constexpr double tummy2_width_scale = f32(0.005);
// Where along the link the belly images sit: the weights of the two ends.
constexpr double tummy1_weight_a = f32(0.3);
constexpr double tummy1_weight_b = 0.7;
constexpr double tummy2_weight_a = f32(0.4);
constexpr double tummy2_weight_b = 0.6;
// The highlight is drawn smaller than the belly by this factor.
constexpr double highlight_shrink = 1.5;
// Screen dx below which a link counts as vertical.
constexpr double vertical_dx = f32(0.00001);
}  // namespace

void solve_link(tball& a, tball& b, double rest_length) {
  // A ball without a solver mass (masses not prepared) cannot share a push.
  if (!(a.solve_mass > 0) || !(b.solve_mass > 0)) return;
  double dx = b.x - a.x;
  double dy = b.y - a.y;
  double d = std::sqrt(dx * dx + dy * dy);
  if (std::fabs(d) < shortest_link) d = shortest_link;
  double diff = d - rest_length;
  // Each end takes the other's share m_other / (m_a + m_b) of the correction.
  double share_a = diff / (1 + a.solve_mass / b.solve_mass);
  double share_b = diff / (1 + b.solve_mass / a.solve_mass);
  a.push_x += share_a * (dx / d) * link_relaxation;
  a.push_y += share_a * (dy / d) * link_relaxation;
  b.push_x -= share_b * (dx / d) * link_relaxation;
  b.push_y -= share_b * (dy / d) * link_relaxation;
}

void tlink::draw(const tview& view) {
  if (!ball_a || !ball_b) return;
  platform& p = plat();
  ball_a->to_screen(view);
  ball_b->to_screen(view);
  double ax = ball_a->screen_x, ay = ball_a->screen_y;
  double bx = ball_b->screen_x, by = ball_b->screen_y;
  double dx = bx - ax;
  double dy = by - ay;
  double length = std::sqrt(dx * dx + dy * dy);
  if (std::fabs(dx) < vertical_dx) dx = vertical_dx;

  if (name == "tummy1") {
    p.set_rotation(atan2_deg(dy, dx) + 180);
    p.set_scale(length * tummy1_length_scale, view.zoom * tummy1_width_scale);
    p.draw_image(image, ax * tummy1_weight_a + bx * tummy1_weight_b, ay * tummy1_weight_a + by * tummy1_weight_b);
  } else if (name == "tummy2") {
    p.set_rotation(atan2_deg(dy, dx) + 180);
    double sx = length * tummy2_length_scale;
    double sy = rest_length * tummy2_width_scale * view.zoom;
    p.set_scale(sx, sy);
    p.draw_image(image, ax * tummy2_weight_a + bx * tummy2_weight_b, ay * tummy2_weight_a + by * tummy2_weight_b);
    p.set_colour(belly_red, belly_green, belly_blue);
    p.set_scale(sx / highlight_shrink, sy / highlight_shrink);
    p.draw_image(image, (ax + bx) / 2, (ay + by) / 2);
    p.set_colour(monkey_red, monkey_green, monkey_blue);
  } else {
    // atan gives -90..90; turning the steep half round keeps the image's
    // orientation the same as the game always drew it.
    double rotation = atan_deg(dy / dx);
    if (rotation > 45) rotation -= 180;
    p.set_rotation(rotation);
    p.set_scale(length * link_image_scale, thickness * link_image_scale * 2 * view.zoom);
    p.draw_image(image, (ax + bx) / 2, (ay + by) / 2);
  }
  p.set_scale(1, 1);
  p.set_rotation(0);
}
