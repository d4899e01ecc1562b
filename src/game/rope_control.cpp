// The rope and the hook: a click fires the hook from the hand on the
// pointer's side; a hook that touches a grab ball strings a ten-ball rope
// from there to the hand; another click lets go. W and S change the rope's
// length. The rope needs banana energy.
#include <algorithm>
#include <cmath>
#include <string>

#include "game/aim_guide.h"
#include "game/world.h"
#include "physics/ball.h"
#include "physics/collision.h"
#include "physics/grip.h"
#include "physics/label.h"
#include "physics/link.h"
#include "physics/monkey.h"
#include "physics/rope.h"
#include "physics/sparks_fx.h"
#include "platform/platform.h"
#include "platform/portable_math.h"
#include "platform/volume.h"
#include "world/assists.h"
#include "world/feet.h"

namespace {

// The hook, world units and frames.
constexpr double hook_mass = 1.0;
constexpr int hook_return_steps = 25;  // the return takes 26 frames
constexpr int hook_grey = 160;
// Energy the rope needs: to fire, and to keep holding on.
constexpr double energy_to_fire = f32(0.00001);
constexpr double energy_to_hold = f32(0.0001);
// W and S change every rope link by this much per frame (times the time
// scale), within these limits, world units.
constexpr double rope_length_step = f32(0.6);
constexpr double rope_link_shortest = 0.1;
constexpr double rope_link_longest = 50;
constexpr int grab_spark_count = 10;
constexpr double grab_spark_speed_share = 5;  // sparks fly at the hook's velocity / 5
// The shot and grab sounds play at this share of the sound volume.
constexpr double rope_sound_share = f32(0.7);

void play_rope_sound(const tworld& w, const sound_ref& sound) {
  if (w.sound_volume > 0) play_sound(sound, volume_of_tenths(w.sound_volume) * rope_sound_share);
}

bool left_button() { return plat().mouse_down(); }

// The hand a click fires from: the one on the pointer's side of the
// monkey's centre as the screen shows it.
size_t hand_for_pointer(const tworld& w, double centre_x, int pointer_x) {
  const double centre_screen_x = world_to_screen(centre_x, w.camera_x, w.zoom, w.screen_width);
  return pointer_x > centre_screen_x ? monkey_right_hand : monkey_left_hand;
}

// The line from the hand to the pointer, screen pixels.
struct tshot_line {
  double dx = 0, dy = 0, d = 0;
};

tshot_line line_to_pointer(const tview& view, const tball& hand, int pointer_x, int pointer_y) {
  const double hook_screen_x = world_to_screen(hand.x, view.camera_x, view.zoom, view.screen_width);
  const double hook_screen_y = world_to_screen(hand.y, view.camera_y, view.zoom, view.screen_height);
  tshot_line l;
  l.dx = pointer_x - hook_screen_x;
  l.dy = pointer_y - hook_screen_y;
  l.d = std::sqrt(l.dx * l.dx + l.dy * l.dy);
  return l;
}

// Whether the hook catches the grab ball: touching it, or passing close by
// with the hook magnet on.
bool hook_catches(const tworld& w, const tball& hook, const tball& ball) {
  if (balls_touch(hook, ball)) return true;
  return w.assists.hook_magnet && magnet_catches(hook.x, hook.y, hook.radius, ball.x, ball.y, ball.radius);
}

// Fires the hook from the hand on the pointer's side towards the pointer. A
// pointer exactly on the hook's screen position gives no direction: the
// click is then taken but nothing is fired.
void fire_hook(tworld& w) {
  platform& p = plat();
  const tview view = w.view();
  w.monkey->update_centre();
  const size_t hand_index = hand_for_pointer(w, w.monkey->centre_x, p.mouse_x());
  if (w.monkey->balls.size() <= hand_index) return;
  const ref<tball>& hand = w.monkey->balls[hand_index];

  thook& hook = *w.hook;
  const tshot_line line = line_to_pointer(view, *hand, p.mouse_x(), p.mouse_y());
  const double dx = line.dx, dy = line.dy, d = line.d;
  w.button_released = 0;
  if (!(d > 0.0)) return;

  play_rope_sound(w, w.media.snd_shot);
  hook.state = 1;
  w.rope_hand = hand;
  hook.x = hand->x;
  hook.y = hand->y;
  hook.to_screen(view);
  hook.radius = hook_radius;
  hook.image = w.media.img_ball;
  hook.old_x = hook.x;
  hook.old_y = hook.y;
  hook.mass = hook_mass;
  hook.vx = hook_speed * dx / d;
  hook.vy = hook_speed * dy / d;
  w.hook_line->ball_a = w.rope_hand;
  w.hook_line->ball_b = w.hook;
  w.hook_line->image = w.media.img_rect;
  w.hook_line->thickness = rope_thickness;
}

// Each returning frame keeps n / (n + 1) of the gap to the hand, so the last
// one (n = 0) lands exactly on it.
void return_hook(tworld& w) {
  thook& hook = *w.hook;
  const double hx = w.rope_hand->x, hy = w.rope_hand->y;
  const int n = hook.return_steps;
  hook.x = hx + (hook.x - hx) * n / (n + 1);
  hook.y = hy + (hook.y - hy) * n / (n + 1);
  hook.return_steps = n - 1;
  if (hook.return_steps < 0) hook.state = 0;
}

void fly_hook(tworld& w) {
  thook& hook = *w.hook;
  hook.x += hook.vx;
  hook.y += hook.vy;
  const double dx = hook.x - w.rope_hand->x, dy = hook.y - w.rope_hand->y;
  if (std::sqrt(dx * dx + dy * dy) > hook_reach) {
    hook.state = 2;
    hook.return_steps = hook_return_steps;
  }
}

void draw_hook(tworld& w) {
  const tview view = w.view();
  plat().set_colour(hook_grey, hook_grey, hook_grey);
  w.hook->draw(view);
  w.hook_line->draw(view);
}

void put_on_edge(tball& hook, const tball& ball) {
  const double dx = hook.x - ball.x, dy = hook.y - ball.y;
  const double d = std::sqrt(dx * dx + dy * dy);
  if (!(d > 0.0)) return;
  hook.x = ball.x + dx / d * ball.radius;
  hook.y = ball.y + dy / d * ball.radius;
}

// Every visible grab ball the hook touches (or, with the magnet, passes
// close to) is a grab; several in one frame repeat it at the same hook
// position.
void grab_touched_balls(tworld& w) {
  for (size_t i = 0; i < w.visible_mainballs.size(); ++i) {
    const ref<tmainball> ball = w.visible_mainballs[i];
    if (!hook_catches(w, *w.hook, *ball)) continue;
    // The magnet draws the hook onto the ball's edge.
    if (!balls_touch(*w.hook, *ball)) put_on_edge(*w.hook, *ball);
    play_rope_sound(w, w.media.snd_hit);
    const int feet = grab_height_feet(ball->y);
    if (feet > w.best_height) w.best_height = feet;
    auto label = std::make_shared<tlabel>();
    label->init(ball->x, ball->y, std::to_string(feet) + "ft!");
    w.labels.push_back(label);
    w.hook->state = 0;
    w.attach_rope(w.hook->x, w.hook->y, w.rope_hand->x, w.rope_hand->y);
  }
}

void let_go_if_asked(tworld& w) {
  if (w.rope->attached != 1) return;
  const bool clicked = w.button_released == 1 && left_button();
  if (clicked || w.monkey->energy < energy_to_hold) {
    w.button_released = 0;
    w.rope->attached = 0;
  }
}

void change_rope_links(tworld& w, double change) {
  for (const auto& link : w.rope->links)
    link->rest_length = std::min(std::max(link->rest_length + change, rope_link_shortest), rope_link_longest);
}

}  // namespace

taim_guide aim_guide(const tworld& w, int pointer_x, int pointer_y) {
  taim_guide g;
  if (!w.monkey || !w.rope || !w.hook || w.rope->attached != 0 || w.hook->state != 0) return g;
  if (!(w.monkey->energy > energy_to_fire) || w.monkey->balls.size() <= monkey_right_hand) return g;
  // The monkey's centre as a shot reckons it (tbody::update_centre).
  double sx = 0;
  for (const auto& b : w.monkey->balls) sx += b->x;
  const double centre_x = sx / static_cast<double>(w.monkey->balls.size());
  const tball& hand = *w.monkey->balls[hand_for_pointer(w, centre_x, pointer_x)];
  const tshot_line line = line_to_pointer(w.view(), hand, pointer_x, pointer_y);
  if (!(line.d > 0.0)) return g;
  g.shown = true;
  g.hand_x = hand.x;
  g.hand_y = hand.y;
  // The hook's flight frame by frame, the hand held where it is.
  thook probe;
  probe.radius = hook_radius;
  probe.x = hand.x;
  probe.y = hand.y;
  probe.vx = hook_speed * line.dx / line.d;
  probe.vy = hook_speed * line.dy / line.d;
  for (;;) {
    probe.x += probe.vx;
    probe.y += probe.vy;
    g.path.push_back({probe.x, probe.y});
    for (const auto& ball : w.visible_mainballs) {
      if (hook_catches(w, probe, *ball)) {
        g.caught = ball;
        return g;
      }
    }
    if (portable::hypot(probe.x - hand.x, probe.y - hand.y) > hook_reach) return g;
  }
}

void tworld::update_rope() {
  if (button_released == 1 && rope->attached == 0 && left_button() && hook->state == 0 &&
      monkey->energy > energy_to_fire)
    fire_hook(*this);

  const int moving_state = hook->state;
  if (hook->state == 2) return_hook(*this);
  if (hook->state == 1) fly_hook(*this);
  if (moving_state > 0) draw_hook(*this);

  if (hook->state > 0) grab_touched_balls(*this);
  let_go_if_asked(*this);
}

void tworld::adjust_rope_length() {
  if (rope->attached == 0) return;
  const double step = rope_length_step * time_scale;
  platform& p = plat();
  if (p.key_down(tkey::up) || p.key_down(tkey::w)) change_rope_links(*this, -step);
  if (p.key_down(tkey::down) || p.key_down(tkey::s)) change_rope_links(*this, step);
}

void tworld::attach_rope(double grab_x, double grab_y, double end_x, double end_y) {
  if (!rope_hand) return;  // a monkey without hands cannot hang from a rope
  rope->build(grab_x, grab_y, end_x, end_y, rope_thickness, rope_ball_count, media.img_ball, media.img_rect);
  rope_grip->build(rope_thickness, grip_rest_length, rope_hand, rope->balls.back(), media.img_rect);
  spark_burst(hook->x, hook->y, hook->vx / grab_spark_speed_share, hook->vy / grab_spark_speed_share, grab_spark_count,
              media.img_star, sparks, 0, spark_colour, spark_colour_step);
  rope->attached = 1;
}
