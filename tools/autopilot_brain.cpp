#include "autopilot_brain.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "game/aim_guide.h"
#include "game/world.h"
#include "lookahead.h"
#include "physics/ball.h"
#include "physics/monkey.h"
#include "physics/rope.h"
#include "platform/headless/headless_platform.h"
#include "platform/portable_math.h"

namespace {

// What the brain knows of the game, as a player learns it by playing.
constexpr int hook_flight_frames = 30;  // longer than any flight out
constexpr double camera_lift = 200;     // the camera looks this far above the centre
constexpr double layout_width = 1024;   // zoom = screen width / 1024
constexpr double gravity = 0.197;       // per frame, per frame
constexpr int fresh_fade = 59;          // an eaten banana's countdown in the frame it was eaten

// Aiming.
constexpr double aim_sides[] = {0.0, -0.5, 0.5};  // aim points across a ball, in radii
constexpr double reach_margin = 20;               // shots are planned this much short of the reach
constexpr double hand_jitter = 8;                 // a shot must hit with the hand this far off
constexpr double long_shot = 330;                 // shots longer than this count as less sure
constexpr double long_shot_cost = 0.5;            // height given up per unit of extra length

// Climbing.
constexpr double short_rope = 4;         // the rope counts as pulled in below this
constexpr double worth_letting_go = 60;  // a new grab this much higher is worth a shot
constexpr int stuck_before_swinging = 20;
constexpr int stuck_before_sideways = 400;
constexpr double sideways_drop = 150;  // a sideways grab may be this much lower
constexpr double sideways_distance = 150;
constexpr double pull_swing_speed = 3;  // while pulling in, push along a swing faster than this
constexpr double swing_rope = 120;      // rope length for swinging
constexpr double rising_speed = 2;      // flying up faster than this: wait for a better shot

// Bananas.
constexpr double hungry_share = 0.55;  // the bar below this share: look for bananas
constexpr double banana_reach = 260;   // a banana this close to the grab is worth a swing
constexpr int banana_patience = 300;   // frames spent swinging for one banana

// Tutorial lessons, frames.
constexpr int lesson_settle = 30;
constexpr int lesson_lengthen = 45;
constexpr int lesson_shorten = 60;
constexpr int lesson_swing_half = 25;  // each push of the swing lesson
constexpr int lesson_swing_pushes = 4;
constexpr int lesson_pause = 20;
constexpr double miss_clearance = 40;  // a shot meant to miss passes balls this far off
constexpr int tutorial_bananas = 2;
constexpr int tutorial_closing_frames = 45;  // shown after the last lesson is learnt

// Game-over screen: keys are thrown away for 40 passes; type after that.
constexpr int game_over_type_at = 45;

double dist(double ax, double ay, double bx, double by) { return portable::hypot(ax - bx, ay - by); }

}  // namespace

tautopilot_brain::tautopilot_brain(tworld& world, theadless_platform& hp, tautopilot_options options)
    : game_(world),
      hp_(hp),
      opt_(std::move(options)),
      seen_(&world),
      line_(static_cast<int64_t>(opt_.limits.reaction_ms) * 1000),
      noise_(opt_.limits.aim_noise, opt_.noise_seed) {
  if (opt_.limits.anticipate) lookahead_ = std::make_unique<tlookahead>();
}

tautopilot_brain::~tautopilot_brain() = default;

void tautopilot_brain::after_frame() {
  if (game_.state == state_lost || game_over_passes_ > 0) {
    game_over_frame();
    return;
  }
  if (game_.state != state_playing || !game_.monkey || !game_.rope || !game_.hook) return;
  if (game_.monkey->balls.size() <= monkey_right_hand) return;
  play_frames_ += 1;
  if (play_frames_ == 1) start_height_ = static_cast<int>(std::floor(5 - anchor().y / 70));
  count_events();
  // Esc held now is seen by the next frame, the last one.
  if ((opt_.frame_limit > 0 && play_frames_ + 1 >= opt_.frame_limit) || finished_) {
    if (!escape_sent_) hp_.press(tkey::escape);
    escape_sent_ = true;
    return;
  }
  if (play_frames_ <= opt_.wait_frames) return;
  if (opt_.limits.any()) {
    limited_frame();
  } else {
    play_frame();
    send(want_);
  }
  if (opt_.trace_every > 0 && play_frames_ % opt_.trace_every == 0) {
    const tvec c = centre();
    std::fprintf(stderr, "f=%lld y=%.0f x=%.0f best=%d energy=%.0f above_water=%.0f attached=%d rope=%.0f stuck=%d\n",
                 static_cast<long long>(play_frames_), c.y, c.x, w().best_height, w().monkey->energy, w().water_y - c.y,
                 w().rope->attached, rope_length(), stuck_frames_);
  }
}

// A frame with the limits of a person: a new plan only once the least time
// between decisions has passed, and, reacting late without looking ahead,
// only once the last press has reached the game and its effect shows (so a
// second click never lands on a grab the first one made). The plan is made
// on the world as it is now, or as it will be when the plan reaches the
// game; it reaches the game after the reaction time.
void tautopilot_brain::limited_frame() {
  const int64_t now = hp_.now_us();
  if (last_frame_us_ >= 0 && now > last_frame_us_) frame_us_ = now - last_frame_us_;
  last_frame_us_ = now;
  may_aim_ = last_plan_us_ < 0 || now - last_plan_us_ >= static_cast<int64_t>(opt_.limits.min_interval_ms) * 1000;
  may_plan_ = may_aim_ && (opt_.limits.anticipate || !line_.press_pending());
  if (may_aim_ && lookahead_) seen_ = &lookahead_->ahead(game_, hp_, inputs_before_next_decision(now));
  decided_ = false;
  play_frame();
  seen_ = &game_;
  if (decided_) last_plan_us_ = now;
  line_.decide(now, want_);
  send(line_.reach_game(now));
}

// The inputs the game will have, frame by frame, until a decision made now
// reaches it: what is already on its way, in the order the game takes it.
std::vector<tcontrols> tautopilot_brain::inputs_before_next_decision(int64_t now) const {
  constexpr size_t most_frames = 600;
  tdelay_line line = line_;
  std::vector<tcontrols> inputs;
  for (int64_t t = now; inputs.size() < most_frames; t += frame_us_) {
    if (line.pending().empty() && t >= now + line.delay_us()) break;
    inputs.push_back(line.reach_game(t));
  }
  return inputs;
}

void tautopilot_brain::send(const tcontrols& c) {
  sent_ = c;
  hp_.hold(tkey::w, c.w);
  hp_.hold(tkey::a, c.a);
  hp_.hold(tkey::s, c.s);
  hp_.hold(tkey::d, c.d);
  hp_.set_mouse(c.pointer_x, c.pointer_y);
  hp_.set_mouse_down(c.button);
}

void tautopilot_brain::game_over_frame() {
  if (game_over_passes_ == 0) {
    set_keys(false, false, false, false);
    want_.button = mouse_down_ = false;
    line_ = tdelay_line(line_.delay_us());
    send(want_);
  }
  game_over_passes_ += 1;
  if (game_over_passes_ == game_over_type_at) hp_.type_text(opt_.name);
  // One typed character is read per pass; Enter once all are in.
  if (game_over_passes_ == game_over_type_at + static_cast<int>(opt_.name.size()) + 2) hp_.press(tkey::enter);
}

void tautopilot_brain::set_keys(bool w, bool a, bool s, bool d) {
  want_.w = w;
  want_.a = a;
  want_.s = s;
  want_.d = d;
  if (attached()) {
    shown_.shortened_frames += w && !s ? 1 : 0;
    shown_.lengthened_frames += s && !w ? 1 : 0;
  }
  shown_.swing_left_frames += a && !d ? 1 : 0;
  shown_.swing_right_frames += d && !a ? 1 : 0;
}

// Shots that came back empty, grabs and bananas eaten, from what the last
// frame left on the screen.
void tautopilot_brain::count_events() {
  const int hs = game_.hook->state;
  if (last_hook_state_ == 1 && hs == 2) misses_ += 1;
  if (hs == 0 && last_hook_state_ != 0 && game_.rope->attached == 1 && last_attached_ == 0) grabs_ += 1;
  last_hook_state_ = hs;
  last_attached_ = game_.rope->attached;
  for (const auto& b : game_.visible_bananas) {
    if (b->state == banana_eaten && b->fade_left == fresh_fade) bananas_eaten_ += 1;
  }
}

// ---- observation ----

tautopilot_brain::tvec tautopilot_brain::centre() const {
  tvec c;
  const auto& balls = w().monkey->balls;
  for (const auto& b : balls) {
    c.x += b->x;
    c.y += b->y;
  }
  c.x /= balls.size();
  c.y /= balls.size();
  return c;
}

tautopilot_brain::tvec tautopilot_brain::mean_velocity() const {
  tvec v;
  const auto& balls = w().monkey->balls;
  for (const auto& b : balls) {
    v.x += b->vx;
    v.y += b->vy;
  }
  v.x /= balls.size();
  v.y /= balls.size();
  return v;
}

// Where a ball will be after the next step, falling freely.
tautopilot_brain::tvec tautopilot_brain::predicted(const tvec& p, const tvec& v) const {
  return {p.x + v.x, p.y + v.y + gravity};
}

double tautopilot_brain::rope_length() const {
  double len = 0;
  for (const auto& l : w().rope->links) len += l->rest_length;
  return len;
}

tautopilot_brain::tvec tautopilot_brain::anchor() const {
  if (w().rope->balls.empty()) return centre();
  return {w().rope->balls[0]->x, w().rope->balls[0]->y};
}

bool tautopilot_brain::attached() const { return w().rope->attached != 0; }
int tautopilot_brain::hook_state() const { return w().hook->state; }
double tautopilot_brain::energy_share() const { return w().monkey->energy / w().monkey->max_energy; }

bool tautopilot_brain::hungry() const {
  if (opt_.tutorial && bananas_eaten_ < tutorial_bananas) return true;
  return energy_share() < hungry_share;
}

// ---- shots ----

// The pointer for a shot at the target, reckoned for the next frame: the
// camera will sit on the centre as it is now and the hand will have moved on
// by its velocity. The hook leaves from the hand on the pointer's side.
tautopilot_brain::tshot tautopilot_brain::aim_at(const tvec& target, tvec& from, tvec& dir) const {
  tshot shot;
  shot.aim = target;
  const double sw = w().screen_width, sh = w().screen_height;
  const double zoom = sw / layout_width;
  const tvec c = centre();
  const double cam_x = c.x, cam_y = c.y - camera_lift;
  auto to_screen = [&](const tvec& p) { return tvec{sw / 2 + (p.x - cam_x) * zoom, sh / 2 + (p.y - cam_y) * zoom}; };
  const double centre_sx = to_screen(predicted(c, mean_velocity())).x;
  const tvec ts = to_screen(target);

  int index = ts.x > centre_sx ? monkey_right_hand : monkey_left_hand;
  tvec hs;
  for (int attempt = 0; attempt < 2; ++attempt) {
    const auto& hb = w().monkey->balls[index];
    from = predicted({hb->x, hb->y}, {hb->vx, hb->vy});
    hs = to_screen(from);
    const double dx = ts.x - hs.x, dy = ts.y - hs.y;
    // The pointer stays on the screen: aim along the same line from the hand.
    double t = 1;
    if (hs.x + dx * t > sw - 1) t = (sw - 1 - hs.x) / dx;
    if (hs.x + dx * t < 0) t = (0 - hs.x) / dx;
    if (hs.y + dy * t > sh - 1) t = (sh - 1 - hs.y) / dy;
    if (hs.y + dy * t < 0) t = (0 - hs.y) / dy;
    t = std::max(t, 0.0);
    shot.pointer_x = static_cast<int>(std::lround(hs.x + dx * t));
    shot.pointer_y = static_cast<int>(std::lround(hs.y + dy * t));
    const int chosen = shot.pointer_x > centre_sx ? monkey_right_hand : monkey_left_hand;
    if (chosen == index) break;
    index = chosen;
  }
  const double dx = shot.pointer_x - hs.x, dy = shot.pointer_y - hs.y;
  const double d = portable::hypot(dx, dy);
  dir = d > 0 ? tvec{dx / d, dy / d} : tvec{0, 0};
  return shot;
}

// A shot at the target and where it would first touch a grab ball. It must
// hit the same ball with the hand a little off where it is expected, so a
// shot never hangs on a lucky graze.
tautopilot_brain::tshot tautopilot_brain::plan_shot(const tvec& target) const {
  tvec from, dir;
  tshot shot = aim_at(target, from, dir);
  if (dir.x == 0 && dir.y == 0) return shot;
  const tvec v = mean_velocity();
  const tvec offsets[] = {{0, 0}, {-hand_jitter, 0}, {hand_jitter, 0}, {0, -hand_jitter}, {0, hand_jitter}};
  for (const tvec& o : offsets) {
    const ttrace r = trace_hook({from.x + o.x, from.y + o.y}, dir, v);
    if (!r.hit || (shot.ball && r.ball != shot.ball)) {
      shot.hit = false;
      shot.ball = nullptr;
      return shot;
    }
    if (!shot.ball) {
      shot.ball = r.ball;
      shot.grab = r.grab;
      shot.hit = true;
    }
  }
  shot.reach = dist(shot.grab.x, shot.grab.y, from.x, from.y);
  return shot;
}

// The hook's flight from the hand along dir, step by step, until it touches
// a visible grab ball or gets too far from the hand. The hand may fly on as
// it moves now (falling freely once the rope is let go) or be stopped short
// by a grab ball it bumps into: the grab must be in reach either way.
tautopilot_brain::ttrace tautopilot_brain::trace_hook(const tvec& from, const tvec& dir, const tvec& v) const {
  ttrace r;
  // The hook magnet catches balls the hook only passes close to.
  const double catch_margin = w().assists.hook_magnet ? magnet_reach : 0.0;
  for (int n = 1; n <= hook_flight_frames; ++n) {
    const double px = from.x + hook_speed * dir.x * n, py = from.y + hook_speed * dir.y * n;
    double best = 1e18;
    for (const auto& m : w().visible_mainballs) {
      const double dd = dist(px, py, m->x, m->y);
      if (dd < m->radius + hook_radius + catch_margin && dd < best) {
        best = dd;
        r.hit = true;
        r.grab = {px, py};
        r.ball = m.get();
      }
    }
    if (r.hit) return r;
    const double hx = from.x + v.x * n, hy = from.y + v.y * n + 0.5 * gravity * n * n;
    const double far = std::max(dist(px, py, hx, hy), dist(px, py, from.x, from.y));
    if (far > hook_reach - reach_margin) break;
  }
  return r;
}

double tautopilot_brain::banana_bonus(const tvec& grab) const {
  if (!hungry()) return 0;
  const double need = opt_.tutorial ? 1.0 : 1 - energy_share();
  double bonus = 0;
  for (const auto& b : w().visible_bananas) {
    if (b->state != banana_hanging) continue;
    const double d = dist(b->x, b->y, grab.x, grab.y);
    if (d < banana_reach) bonus = std::max(bonus, (banana_reach - d) * need * 2);
  }
  return bonus;
}

// The best grab reachable from here, aiming at the visible grab balls: the
// highest, less a little for long shots, plus a bonus for bananas when
// hungry. With need_higher only grabs above above_y count.
bool tautopilot_brain::best_shot(tshot& out, double above_y, bool need_higher) const {
  bool found = false;
  double best_score = -1e18;
  const tvec c = centre();
  for (const auto& m : w().visible_mainballs) {
    if (m->y > w().water_y) continue;
    // The centre, and either side of it across the line of the shot, so a
    // ball half hidden behind another can still be hit.
    const double dx = m->x - c.x, dy = m->y - c.y;
    const double d = portable::hypot(dx, dy);
    if (!(d > 0)) continue;
    const tvec across{-dy / d, dx / d};
    for (double side : aim_sides) {
      const tshot s = plan_shot({m->x + across.x * side * m->radius, m->y + across.y * side * m->radius});
      if (!s.hit) continue;
      if (need_higher && s.grab.y >= above_y) continue;
      const double score = -s.grab.y - long_shot_cost * std::max(0.0, s.reach - long_shot) + banana_bonus(s.grab);
      if (score > best_score) {
        best_score = score;
        out = s;
        found = true;
      }
    }
  }
  return found;
}

// A shot that touches nothing on its way out and back: the upward direction
// that keeps farthest from every visible grab ball.
bool tautopilot_brain::plan_miss(tshot& out) const {
  const tvec c = centre();
  double best_clearance = miss_clearance;
  bool found = false;
  for (int deg = -160; deg <= -20; deg += 5) {
    const double rad = deg * std::numbers::pi / 180.0;
    tvec from, dir;
    const tshot s = aim_at({c.x + portable::cos(rad) * 600, c.y + portable::sin(rad) * 600}, from, dir);
    if (dir.x == 0 && dir.y == 0) continue;
    double clearance = 1e18;
    for (int n = 1; n <= hook_flight_frames; ++n) {
      const double px = from.x + hook_speed * dir.x * n, py = from.y + hook_speed * dir.y * n;
      for (const auto& m : w().visible_mainballs) {
        clearance = std::min(clearance, dist(px, py, m->x, m->y) - m->radius - hook_radius);
      }
      if (dist(px, py, from.x, from.y) > hook_reach + hook_speed) break;
    }
    if (clearance > best_clearance) {
      best_clearance = clearance;
      out = s;
      out.miss = true;
      found = true;
    }
  }
  return found;
}

bool tautopilot_brain::nearest_banana(tvec& out, double range) const {
  const tvec a = anchor();
  double best = range;
  bool found = false;
  for (const auto& b : w().visible_bananas) {
    if (b->state != banana_hanging) continue;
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
        want_.button = mouse_down_ = false;
        return;
      }
      want_.button = mouse_down_ = true;
      click_ = tclick::release_up;
      return;
    case tclick::release_up:
      want_.button = mouse_down_ = false;
      click_ = tclick::fire_down;
      return;
    case tclick::fire_down: {
      if (mouse_down_) {
        want_.button = mouse_down_ = false;
        return;
      }
      // Aim again from where the monkey is now, when there is time to.
      tshot again;
      if (!may_aim_) {
        again = pending_;
      } else if (pending_.miss) {
        if (!plan_miss(again)) again = pending_;
      } else {
        again = plan_shot(pending_.aim);
        if (!again.hit && !best_shot(again, 0, false)) {
          // Nothing sure from here: wait, and fire once something is.
          click_ = tclick::none;
          return;
        }
      }
      if (may_aim_) decided_ = true;
      noise_.shake(again.pointer_x, again.pointer_y, game_.screen_width, game_.screen_height);
      if (!guide_agrees(again)) {
        // The guide lights nothing worth it: aim again at the next decision.
        pending_ = again;
        return;
      }
      want_.pointer_x = again.pointer_x;
      want_.pointer_y = again.pointer_y;
      want_.button = mouse_down_ = true;
      if (opt_.trace_every > 0) {
        const tvec c = centre();
        std::fprintf(stderr, "  fire f=%lld centre=(%.0f,%.0f) pointer=(%d,%d) hit=%d grab=(%.0f,%.0f)\n",
                     static_cast<long long>(play_frames_), c.x, c.y, again.pointer_x, again.pointer_y,
                     again.hit ? 1 : 0, again.grab.x, again.grab.y);
      }
      shots_ += 1;
      click_ = tclick::fire_up;
      return;
    }
    case tclick::fire_up:
      want_.button = mouse_down_ = false;
      click_ = tclick::none;
      return;
    case tclick::none: return;
  }
}

// With the AIM GUIDE on, a shot is fired only once the guide, as the game
// draws it for the pointer, lights the grab ball aimed at or a higher one.
bool tautopilot_brain::guide_agrees(const tshot& shot) const {
  if (!w().assists.aim_guide || shot.miss || !shot.ball) return true;
  const taim_guide g = aim_guide(w(), shot.pointer_x, shot.pointer_y);
  if (!g.shown) return false;  // V
  return g.caught && (g.caught.get() == shot.ball || g.caught->y <= shot.ball->y);
}

// ---- play ----

void tautopilot_brain::play_frame() {
  if (click_ != tclick::none) {
    set_keys(false, false, false, false);
    click_step();
    return;
  }
  if (mouse_down_) want_.button = mouse_down_ = false;
  if (!may_plan_) return;  // the keys stay as they are
  decided_ = true;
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

// Free: fire at the best grab in reach, unless the monkey is still flying up
// and nothing beats the grab it came from.
void tautopilot_brain::fall() {
  tshot shot;
  const bool rising = mean_velocity().y < -rising_speed;
  if (best_shot(shot, 0, false) && (!rising || shot.grab.y < last_anchor_y_ - worth_letting_go)) {
    set_keys(false, false, false, false);
    fire(shot);
    return;
  }
  // Nothing in reach: drift towards the nearest grab ball.
  const tvec c = centre();
  double best = 1e18, bx = c.x;
  for (const auto& m : w().visible_mainballs) {
    const double d = dist(m->x, m->y, c.x, c.y);
    if (d < best) {
      best = d;
      bx = m->x;
    }
  }
  set_keys(false, bx<c.x, false, bx> c.x);
}

// Push in the direction the monkey already moves, so each swing goes wider
// and the hand sweeps past more grab balls.
void tautopilot_brain::pump_swing() {
  const tvec v = mean_velocity();
  const tvec a = anchor();
  const tvec c = centre();
  if (std::fabs(v.x) < 0.3)
    swing_dir_ = c.x < a.x ? 1 : -1;
  else
    swing_dir_ = v.x > 0 ? 1 : -1;
  const double len = rope_length();
  set_keys(len > swing_rope + 5, swing_dir_ < 0, len<swing_rope - 5, swing_dir_> 0);
}

// Hanging: let go for a higher grab as soon as one is sure; else, when
// hungry, swing through a banana near the rope; else pull in with W, keeping
// any swing going; with nothing higher in reach, swing; after a long while
// take a grab to the side.
void tautopilot_brain::hang() {
  const tvec a = anchor();
  if (std::fabs(a.y - last_anchor_y_) > 1) {
    last_anchor_y_ = a.y;
    stuck_frames_ = 0;
  }
  tshot shot;
  if (best_shot(shot, a.y - worth_letting_go, true)) {
    set_keys(false, false, false, false);
    start_release_and_fire(shot);
    return;
  }
  tvec banana;
  if (hungry() && nearest_banana(banana, banana_reach) && stuck_frames_ < banana_patience) {
    stuck_frames_ += 1;
    const double want = std::max(5.0, dist(banana.x, banana.y, a.x, a.y) - 40);
    const double len = rope_length();
    const tvec c = centre();
    set_keys(len > want + 3, banana.x < c.x - 5, len<want - 3, banana.x> c.x + 5);
    return;
  }
  if (rope_length() > short_rope && stuck_frames_ < stuck_before_swinging) {
    // A swing kept going while pulling in sweeps the hand past more balls.
    const tvec v = mean_velocity();
    set_keys(true, v.x<-pull_swing_speed, false, v.x> pull_swing_speed);
    return;
  }
  stuck_frames_ += 1;
  if (stuck_frames_ > stuck_before_sideways && best_shot(shot, a.y + sideways_drop, true) &&
      dist(shot.grab.x, shot.grab.y, a.x, a.y) > sideways_distance) {
    set_keys(false, false, false, false);
    stuck_frames_ = 0;
    start_release_and_fire(shot);
    return;
  }
  pump_swing();
}

// ---- tutorial ----

// The lessons of the tutorial, from the starting rope: a pause, the rope let
// out with S and pulled in with W, a swing with A and D, then a shot that
// misses and comes back. Afterwards the game goes on as usual, hungry until
// two bananas are eaten, and ends with Esc once the climb is high enough.
bool tautopilot_brain::tutorial_lesson() {
  lesson_frames_ += 1;
  auto next = [&] {
    lesson_ += 1;
    lesson_frames_ = 0;
  };
  switch (lesson_) {
    case 0:  // hang still and look
      set_keys(false, false, false, false);
      if (lesson_frames_ >= lesson_settle) next();
      return true;
    case 1:  // let the rope out
      set_keys(false, false, true, false);
      if (lesson_frames_ >= lesson_lengthen) next();
      return true;
    case 2:  // pull it in
      set_keys(true, false, false, false);
      if (lesson_frames_ >= lesson_shorten) next();
      return true;
    case 3: {  // swing: left, right, left, right
      const int push = (lesson_frames_ - 1) / lesson_swing_half;
      set_keys(false, push % 2 == 0, false, push % 2 == 1);
      if (lesson_frames_ >= lesson_swing_half * lesson_swing_pushes) next();
      return true;
    }
    case 4:
      set_keys(false, false, false, false);
      if (lesson_frames_ >= lesson_pause) next();
      return true;
    case 5: {  // a shot into the open: out, back, and nothing caught
      set_keys(false, false, false, false);
      tshot miss;
      if (!plan_miss(miss)) return false;  // nowhere clear: skip the lesson
      start_release_and_fire(miss);
      next();
      return true;
    }
    case 6:  // wait for the hook to come back
      set_keys(false, false, false, false);
      if (hook_state() == 0) {
        shown_.misses += w().rope->attached ? 0 : 1;
        next();
        return false;
      }
      return true;
    default: break;
  }
  const int climbed = w().best_height - start_height_;
  if (climbed >= opt_.tutorial_height && bananas_eaten_ >= tutorial_bananas) {
    if (++closing_frames_ >= tutorial_closing_frames) finished_ = true;
    set_keys(false, false, false, false);
    return attached();  // hang on while the last frames show
  }
  return false;
}
