#include "autopilot_brain.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/world.h"
#include "physics/ball.h"
#include "physics/monkey.h"
#include "physics/rope.h"
#include "platform/headless/headless_platform.h"

namespace {

// What the brain knows of the game, as a player learns it by playing.
constexpr double hook_speed = 20;       // world units per frame
constexpr double hook_reach = 500;      // from the hand, before it turns back
constexpr double hook_radius = 5;
constexpr int hook_flight_frames = 30;  // longer than any flight out
constexpr double hand_drop = 0.6;       // how fast a let-go hand may fall, units per frame squared
constexpr double reach_margin = 20;     // shots are planned this much short of the reach
constexpr double camera_lift = 200;     // the camera looks this far above the centre
constexpr double layout_width = 1024;   // zoom = screen width / 1024
constexpr int left_hand = 15, right_hand = 16;
constexpr double gravity = 0.197;

// Climbing.
constexpr double short_rope = 4;         // the rope counts as pulled in below this
constexpr double worth_letting_go = 60;  // a new grab this much higher is worth a shot
constexpr int stuck_before_swinging = 20;
constexpr int stuck_before_sideways = 400;
constexpr double swing_rope = 120;       // rope length for swinging
constexpr double max_swing_speed = 1e9;   // no push once the swing is this fast
constexpr double goal_rise = 650;        // goals at most this far above the rope's grab
constexpr double goal_side = 700;        // and this far to the side
constexpr int goal_patience = 300;       // frames before another goal is tried
constexpr double seek_gain = 0.04;       // wanted sideways speed per unit of distance
constexpr double seek_speed = 10;        // fastest sideways speed wanted
constexpr double seek_rope = 60;         // rope length while seeking
constexpr double calm_speed = 1000;      // let go for a far shot only when moving slower than this
constexpr double sure_reach = 300;       // a shot this short is sure at any speed
constexpr double rising_speed = 2;       // flying up faster than this: wait for a better shot

// Bananas.
constexpr double hungry_share = 0.55;    // the bar below this share: look for bananas
constexpr double banana_reach = 260;     // a banana this close to the grab is worth a swing

// Game-over screen: keys are thrown away for 40 passes; type after that.
constexpr int game_over_type_at = 45;

double dist(double ax, double ay, double bx, double by) { return std::hypot(ax - bx, ay - by); }

}  // namespace

tautopilot_brain::tautopilot_brain(tworld& world, theadless_platform& hp, tautopilot_options options)
    : w_(world), hp_(hp), opt_(std::move(options)) {}

void tautopilot_brain::after_frame() {
  if (w_.state == state_lost || game_over_passes_ > 0) {
    game_over_frame();
    return;
  }
  if (w_.state != state_playing || !w_.monkey || !w_.rope || !w_.hook) return;
  play_frames_ += 1;
  count_events();
  if (opt_.frame_limit > 0 && play_frames_ >= opt_.frame_limit) {
    if (!escape_sent_) hp_.press(tkey::escape);
    escape_sent_ = true;
    return;
  }
  if (opt_.trace_every > 0 && opt_.trace_every < 5 && w_.hook->state != 0) {
    const auto& h = w_.monkey->balls[w_.rope_hand ? 16 : 16];
    std::fprintf(stderr, "   hook f=%lld st=%d (%.1f,%.1f) hand=(%.1f,%.1f) d=%.1f\n", static_cast<long long>(play_frames_),
                 w_.hook->state, w_.hook->x, w_.hook->y, w_.rope_hand->x, w_.rope_hand->y,
                 dist(w_.hook->x, w_.hook->y, w_.rope_hand->x, w_.rope_hand->y));
    (void)h;
  }
  play_frame();
  if (opt_.trace_every > 0 && play_frames_ % opt_.trace_every == 0) {
    const tvec c = centre();
    std::fprintf(stderr, "f=%lld y=%.0f x=%.0f best=%d energy=%.0f below_water=%.0f att=%d rope=%.0f stuck=%d bananas=%d\n",
                 static_cast<long long>(play_frames_), c.y, c.x, w_.best_height, w_.monkey->energy,
                 c.y - w_.water_y, w_.rope->attached, rope_length(), stuck_frames_, bananas_eaten_);
  }
}

void tautopilot_brain::game_over_frame() {
  if (game_over_passes_ == 0) {
    set_keys(false, false, false, false);
    hp_.set_mouse_down(false);
  }
  game_over_passes_ += 1;
  if (game_over_passes_ == game_over_type_at) hp_.type_text(opt_.name);
  if (game_over_passes_ == game_over_type_at + static_cast<int>(opt_.name.size()) + 3) hp_.press(tkey::enter);
}

void tautopilot_brain::set_keys(bool w, bool a, bool s, bool d) {
  hp_.hold(tkey::w, w);
  hp_.hold(tkey::a, a);
  hp_.hold(tkey::s, s);
  hp_.hold(tkey::d, d);
  if (w) shown_.shortened_frames += attached() ? 1 : 0;
  if (s) shown_.lengthened_frames += attached() ? 1 : 0;
  if (a) shown_.swing_left_frames += 1;
  if (d) shown_.swing_right_frames += 1;
}

// Shots that came back empty, grabs, and bananas eaten since the last frame.
void tautopilot_brain::count_events() {
  const int hs = w_.hook->state;
  if (last_hook_state_ == 1 && hs == 2) misses_ += 1;
  if (last_hook_state_ != 0 && hs == 0 && w_.rope->attached == 1 && last_attached_ == 0) grabs_ += 1;
  last_hook_state_ = hs;
  last_attached_ = w_.rope->attached;
  if (w_.monkey->energy > last_energy_ + 100) bananas_eaten_ += 1;
  last_energy_ = w_.monkey->energy;
}

// ---- observation ----

tautopilot_brain::tvec tautopilot_brain::centre() const {
  tvec c;
  const auto& balls = w_.monkey->balls;
  for (const auto& b : balls) {
    c.x += b->x;
    c.y += b->y;
  }
  if (!balls.empty()) {
    c.x /= balls.size();
    c.y /= balls.size();
  }
  return c;
}

tautopilot_brain::tvec tautopilot_brain::mean_velocity() const {
  tvec v;
  const auto& balls = w_.monkey->balls;
  for (const auto& b : balls) {
    v.x += b->vx;
    v.y += b->vy;
  }
  if (!balls.empty()) {
    v.x /= balls.size();
    v.y /= balls.size();
  }
  return v;
}

tautopilot_brain::tvec tautopilot_brain::hand(int index) const {
  const auto& b = w_.monkey->balls[index];
  return {b->x, b->y};
}

tautopilot_brain::tvec tautopilot_brain::predicted(const tvec& p, const tvec& v) const {
  return {p.x + v.x, p.y + v.y + gravity};
}

double tautopilot_brain::rope_length() const {
  double len = 0;
  for (const auto& l : w_.rope->links) len += l->rest_length;
  return len;
}

tautopilot_brain::tvec tautopilot_brain::anchor() const {
  if (w_.rope->balls.empty()) return centre();
  return {w_.rope->balls[0]->x, w_.rope->balls[0]->y};
}

bool tautopilot_brain::attached() const { return w_.rope->attached != 0; }
int tautopilot_brain::hook_state() const { return w_.hook->state; }
double tautopilot_brain::energy_share() const { return w_.monkey->energy / w_.monkey->max_energy; }

// ---- shots ----

// The pointer for a shot at the target and where the hook would first touch
// a grab ball, reckoned for the next frame: the camera will sit on the centre
// as it is now, the hand will have moved on by its velocity.
tautopilot_brain::tshot tautopilot_brain::plan_shot(const tvec& target) const {
  tshot shot;
  const double sw = w_.screen_width, sh = w_.screen_height;
  const double zoom = sw / layout_width;
  const tvec c = centre();
  const double cam_x = c.x, cam_y = c.y - camera_lift;
  auto to_screen = [&](const tvec& p) {
    return tvec{sw / 2 + (p.x - cam_x) * zoom, sh / 2 + (p.y - cam_y) * zoom};
  };
  const tvec v = mean_velocity();
  const tvec c_next = predicted(c, v);
  const double centre_sx = to_screen(c_next).x;
  const tvec ts = to_screen(target);

  int index = ts.x > centre_sx ? right_hand : left_hand;
  tvec h_next, hs;
  for (int attempt = 0; attempt < 2; ++attempt) {
    const auto& hb = w_.monkey->balls[index];
    h_next = predicted({hb->x, hb->y}, {hb->vx, hb->vy});
    hs = to_screen(h_next);
    double dx = ts.x - hs.x, dy = ts.y - hs.y;
    // A pointer stays on the screen: aim along the same line from the hand.
    double t = 1;
    if (hs.x + dx * t > sw - 1) t = (sw - 1 - hs.x) / dx;
    if (hs.x + dx * t < 0) t = (0 - hs.x) / dx;
    if (hs.y + dy * t > sh - 1) t = (sh - 1 - hs.y) / dy;
    if (hs.y + dy * t < 0) t = (0 - hs.y) / dy;
    t = std::max(t, 0.0);
    shot.pointer_x = static_cast<int>(std::lround(hs.x + dx * t));
    shot.pointer_y = static_cast<int>(std::lround(hs.y + dy * t));
    const int chosen = shot.pointer_x > centre_sx ? right_hand : left_hand;
    if (chosen == index) break;
    index = chosen;
  }
  const double dx = shot.pointer_x - hs.x, dy = shot.pointer_y - hs.y;
  const double d = std::hypot(dx, dy);
  if (!(d > 0)) return shot;
  const tvec dir{dx / d, dy / d};
  // The hook must hit the same ball even if the hand is a little off where
  // it is expected, so the shot does not hang on a lucky graze.
  const tvec offsets[] = {{0, 0}, {-8, 0}, {8, 0}, {0, -8}, {0, 8}};
  for (const tvec& o : offsets) {
    const tvec from{h_next.x + o.x, h_next.y + o.y};
    const trace_result r = trace_hook(from, dir, v);
    if (!r.hit || (shot.ball && r.ball != shot.ball)) {
      shot.hit = false;
      return shot;
    }
    if (!shot.ball) {
      shot.ball = r.ball;
      shot.grab = r.grab;
      shot.hit = true;
    }
  }
  shot.reach = dist(shot.grab.x, shot.grab.y, h_next.x, h_next.y);
  return shot;
}

// The hook's flight from the hand along dir, step by step, until it touches a
// visible grab ball or gets too far from the hand, which falls freely with
// velocity v once the rope is let go.
tautopilot_brain::trace_result tautopilot_brain::trace_hook(const tvec& from, const tvec& dir, const tvec& v) const {
  trace_result r;
  for (int n = 1; n <= hook_flight_frames; ++n) {
    const double px = from.x + hook_speed * dir.x * n, py = from.y + hook_speed * dir.y * n;
    double best = 1e18;
    for (const auto& m : w_.visible_mainballs) {
      const double dd = dist(px, py, m->x, m->y);
      if (dd < m->radius + hook_radius && dd < best) {
        best = dd;
        r.hit = true;
        r.grab = {px, py};
        r.ball = m.get();
      }
    }
    if (r.hit) return r;
    // The hand may fly on as it moves now, or be stopped short by a grab
    // ball it bumps into: the shot must be in reach either way.
    // Once let go, the body's stretched links spring back and the hand drops
    // faster than gravity alone would take it.
    const double hx = from.x + v.x * n, hy = from.y + v.y * n + 0.5 * gravity * n * n;
    const double drop_y = from.y + std::max(v.y, 0.0) * n + 0.5 * hand_drop * n * n;
    const double far = std::max({dist(px, py, hx, hy), dist(px, py, from.x, from.y), dist(px, py, hx, drop_y)});
    if (far > hook_reach - reach_margin) break;
  }
  return r;
}

double tautopilot_brain::banana_bonus(const tvec& grab) const {
  if (energy_share() > hungry_share) return 0;
  double bonus = 0;
  for (const auto& b : w_.visible_bananas) {
    if (b->state != 2) continue;
    const double d = dist(b->x, b->y, grab.x, grab.y);
    if (d < banana_reach) bonus = std::max(bonus, (banana_reach - d) * (1 - energy_share()) * 2);
  }
  return bonus;
}

// The best grab reachable from here, aiming at the centres of the visible
// grab balls: the highest, with a bonus for bananas when hungry. With
// need_higher only grabs above above_y count.
bool tautopilot_brain::best_shot(tshot& out, double above_y, bool need_higher) const {
  bool found = false;
  double best_score = -1e18;
  for (const auto& m : w_.visible_mainballs) {
    if (m->y > w_.water_y) continue;
    const tshot s = plan_shot({m->x, m->y});
    if (!s.hit) continue;
    if (need_higher && s.grab.y >= above_y) continue;
    const double score = -s.grab.y + banana_bonus(s.grab);
    if (score > best_score) {
      best_score = score;
      out = s;
      found = true;
    }
  }
  return found;
}

bool tautopilot_brain::nearest_banana(tvec& out, double range) const {
  const tvec a = anchor();
  double best = range;
  bool found = false;
  for (const auto& b : w_.visible_bananas) {
    if (b->state != 2) continue;
    const double d = dist(b->x, b->y, a.x, a.y);
    if (d < best) {
      best = d;
      out = {b->x, b->y};
      found = true;
    }
  }
  return found;
}

// ---- clicks ----

// Letting go and firing take three frames: button down lets go, up, down
// fires (a shot and a release each need a fresh press).
void tautopilot_brain::start_release_and_fire(const tshot& shot) {
  pending_ = shot;
  click_ = tclick::release_down;
  click_step();
}

void tautopilot_brain::fire(const tshot& shot) {
  pending_ = shot;
  click_ = tclick::fire_down;
  click_step();
}

void tautopilot_brain::click_step() {
  switch (click_) {
    case tclick::release_down:
      if (mouse_down_) {  // the button must have been up first
        hp_.set_mouse_down(mouse_down_ = false);
        return;
      }
      hp_.set_mouse_down(mouse_down_ = true);
      click_ = tclick::release_up;
      return;
    case tclick::release_up:
      hp_.set_mouse_down(mouse_down_ = false);
      click_ = tclick::fire_down;
      return;
    case tclick::fire_down: {
      if (mouse_down_) {
        hp_.set_mouse_down(mouse_down_ = false);
        return;
      }
      // Aim again from where the monkey is now.
      tshot again = plan_shot({pending_.ball ? pending_.ball->x : pending_.grab.x,
                               pending_.ball ? pending_.ball->y : pending_.grab.y});
      if (!again.hit) {
        tshot other;
        if (!best_shot(other, 0, false)) {
          // Nothing sure from here: wait, and fire once something is.
          click_ = tclick::none;
          return;
        }
        again = other;
      }
      hp_.set_mouse(again.pointer_x, again.pointer_y);
      hp_.set_mouse_down(mouse_down_ = true);
      if (opt_.trace_every > 0) {
        const tvec c = centre();
        std::fprintf(stderr, "  fire f=%lld c=(%.0f,%.0f) ptr=(%d,%d) hit=%d grab=(%.0f,%.0f) vy=%.1f\n",
                     static_cast<long long>(play_frames_), c.x, c.y, again.pointer_x, again.pointer_y,
                     again.hit ? 1 : 0, again.grab.x, again.grab.y, mean_velocity().y);
      }
      shots_ += 1;
      click_ = tclick::fire_up;
      return;
    }
    case tclick::fire_up:
      hp_.set_mouse_down(mouse_down_ = false);
      click_ = tclick::none;
      return;
    case tclick::none:
      return;
  }
}

// ---- play ----

void tautopilot_brain::play_frame() {
  if (click_ != tclick::none) {
    set_keys(false, false, false, false);
    click_step();
    return;
  }
  if (mouse_down_) hp_.set_mouse_down(mouse_down_ = false);
  if (opt_.tutorial && tutorial_lesson()) return;
  if (hook_state() != 0) {
    set_keys(false, false, false, false);
    return;
  }
  if (attached())
    hang();
  else
    fall();
}

void tautopilot_brain::fall() {
  tshot shot;
  const bool rising = mean_velocity().y < -rising_speed;
  if (best_shot(shot, 0, false) && (!rising || shot.grab.y < last_anchor_y_ - worth_letting_go)) {
    set_keys(false, false, false, false);
    fire(shot);
    return;
  }
  // Nothing in reach: drift towards the nearest grab ball above the water.
  const tvec c = centre();
  double best = 1e18, bx = c.x;
  for (const auto& m : w_.visible_mainballs) {
    const double d = dist(m->x, m->y, c.x, c.y);
    if (d < best) {
      best = d;
      bx = m->x;
    }
  }
  set_keys(false, bx < c.x, false, bx > c.x);
}

void tautopilot_brain::swing_towards(double target_x) {
  const tvec c = centre();
  set_keys(false, target_x < c.x - 10, false, target_x > c.x + 10);
}

// Push in the direction the monkey already moves, so each swing goes a
// little higher; the rope stretches under hard pushing, so the swing is kept
// gentle enough for the shots to stay sure.
void tautopilot_brain::pump_swing() {
  const tvec v = mean_velocity();
  const tvec a = anchor();
  const tvec c = centre();
  if (std::fabs(v.x) < 0.3) swing_dir_ = c.x < a.x ? 1 : -1;
  else swing_dir_ = v.x > 0 ? 1 : -1;
  const bool push = std::fabs(v.x) < max_swing_speed;
  const double len = rope_length();
  const bool longer = len < swing_rope - 5;
  const bool shorter = len > swing_rope + 5;
  set_keys(shorter, push && swing_dir_ < 0, longer, push && swing_dir_ > 0);
}

void tautopilot_brain::hang() {
  const tvec a = anchor();
  if (std::fabs(a.y - last_anchor_y_) > 1) {
    last_anchor_y_ = a.y;
    stuck_frames_ = 0;
  }
  tshot shot;
  const tvec v = mean_velocity();
  const double speed = std::hypot(v.x, v.y);
  if (best_shot(shot, a.y - worth_letting_go, true) && (speed < calm_speed || shot.reach < sure_reach)) {
    set_keys(false, false, false, false);
    start_release_and_fire(shot);
    return;
  }
  // Hungry: a banana within the rope's reach is worth a swing.
  tvec banana;
  if (energy_share() < hungry_share && nearest_banana(banana, banana_reach) && stuck_frames_ < 300) {
    stuck_frames_ += 1;
    const double want = std::max(5.0, dist(banana.x, banana.y, a.x, a.y) - 40);
    const double len = rope_length();
    const tvec c = centre();
    set_keys(len > want + 3, banana.x < c.x - 5, len < want - 3, banana.x > c.x + 5);
    return;
  }
  if (rope_length() > short_rope && stuck_frames_ < stuck_before_swinging) {
    set_keys(true, false, false, false);
    return;
  }
  stuck_frames_ += 1;
  if (stuck_frames_ > stuck_before_sideways && best_shot(shot, a.y + 150, true) &&
      dist(shot.grab.x, shot.grab.y, a.x, a.y) > 150) {
    set_keys(false, false, false, false);
    stuck_frames_ = 0;
    start_release_and_fire(shot);
    return;
  }
  pump_swing();
  if (opt_.trace_every == 3 && stuck_frames_ % 50 == 1) {
    const tvec c = centre();
    std::fprintf(stderr, "  STUCK f=%lld anchor=(%.0f,%.0f) centre=(%.0f,%.0f)\n", static_cast<long long>(play_frames_), a.x, a.y, c.x, c.y);
    for (const auto& m : w_.visible_mainballs) {
      if (m->y > a.y) continue;
      const tshot sh = plan_shot({m->x, m->y});
      std::fprintf(stderr, "     ball rel=(%.0f,%.0f) r=%.0f hit=%d grab_rel=(%.0f,%.0f)\n", m->x - a.x, m->y - a.y, m->radius, sh.hit ? 1 : 0, sh.grab.x - a.x, sh.grab.y - a.y);
    }
  }
  if (opt_.trace_every > 0 && opt_.trace_every < 3) {
    const tvec c = centre(), v = mean_velocity();
    std::fprintf(stderr, "   swing f=%lld rel=(%.0f,%.0f) v=(%.1f,%.1f) rope=%.0f\n", static_cast<long long>(play_frames_), c.x - a.x, c.y - a.y, v.x, v.y, rope_length());
  }
}

// A grab ball above the one the rope hangs from, nearest to the side: the
// monkey flies sideways on the stretchy rope to get its hand under it, and a
// shot is taken as soon as one is sure.
bool tautopilot_brain::seek_goal() {
  const tvec a = anchor();
  const tvec c = centre();
  const tmainball* goal = nullptr;
  double best = 1e18;
  for (const auto& m : w_.visible_mainballs) {
    if (m.get() == given_up_) continue;
    if (m->y + m->radius > a.y - worth_letting_go || m->y < a.y - goal_rise) continue;
    if (std::fabs(m->x - a.x) > goal_side) continue;
    const double cost = std::fabs(m->x - a.x) + 0.3 * (m->y - a.y);
    if (cost < best) {
      best = cost;
      goal = m.get();
    }
  }
  if (!goal) return false;
  if (goal != goal_) {
    goal_ = goal;
    goal_frames_ = 0;
  }
  if (++goal_frames_ > goal_patience) {
    given_up_ = goal_;
    goal_ = nullptr;
    return false;
  }
  const tvec v = mean_velocity();
  const double want_vx = std::clamp((goal->x - c.x) * seek_gain, -seek_speed, seek_speed);
  const double len = rope_length();
  set_keys(len > seek_rope + 3, v.x > want_vx + 0.5, len < seek_rope - 3, v.x < want_vx - 0.5);
  return true;
}

bool tautopilot_brain::tutorial_lesson() { return false; }
