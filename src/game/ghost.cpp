#include "game/ghost.h"

#include <algorithm>
#include <cmath>

#include "game/corner_note.h"
#include "game/replay_world.h"
#include "game/world.h"
#include "physics/monkey.h"
#include "physics/rope.h"
#include "physics/grip.h"
#include "world/difficulty.h"
#include "world/feet.h"

namespace {

// The ghost's alpha when it is far from the live monkey.
constexpr double ghost_alpha = 0.35;
// Nearer than this (world units, between the two monkeys' centres) the
// ghost fades, down to ghost_alpha x closest_fade when they overlap: the
// player's own monkey always shows through it.
constexpr double fade_distance = 300;
constexpr double closest_fade = 0.2;

// Installs a platform for the length of a scope and puts the one before
// back, however the scope ends.
class tplatform_lent {
 public:
  explicit tplatform_lent(platform& lent) : before_(plat()) { install_platform(&lent); }
  ~tplatform_lent() { install_platform(&before_); }
  tplatform_lent(const tplatform_lent&) = delete;
  tplatform_lent& operator=(const tplatform_lent&) = delete;

 private:
  platform& before_;
};

}  // namespace

bool ghost_fits(const treplay& r, int32_t seed) {
  return r.seed == seed && r.game_version == game_version() && r.difficulty == difficulty_easy && r.frames > 0 &&
         !r.runs.empty();
}

std::string ghost_readout_text(int lead_feet) {
  const std::string sign = lead_feet > 0 ? "+" : "";
  return "GHOST " + sign + std::to_string(lead_feet) + " FT";
}

tghost::tghost(treplay replay, const tmedia& media) : replay_(std::move(replay)), platform_(plat().folders()) {
  world_ = std::make_unique<treplay_world>(replay_, treplay_view::ghost);
  world_->media = media;
}

tghost::~tghost() = default;

bool tghost::start() {
  tplatform_lent lent(platform_);
  started_ = world_->start();
  return started_;
}

void tghost::step() {
  if (!started_) return;
  tplatform_lent lent(platform_);
  if (world_->has_next_frame()) world_->play_next_frame();
}

bool tghost::ended() const { return !started_ || !world_->has_next_frame(); }

const tworld& tghost::world() const { return *world_; }

int tghost::lead_feet(const tworld& live) const {
  if (!started_ || !world_->monkey || !live.monkey) return 0;
  return grab_height_feet(world_->monkey->centre_y) - grab_height_feet(live.monkey->centre_y);
}

double tghost::alpha_beside(const tworld& live) const {
  if (!world_->monkey || !live.monkey) return ghost_alpha;
  const double dx = world_->monkey->centre_x - live.monkey->centre_x;
  const double dy = world_->monkey->centre_y - live.monkey->centre_y;
  const double near = std::sqrt(dx * dx + dy * dy) / fade_distance;
  return ghost_alpha * std::clamp(near, closest_fade, 1.0);
}

void tghost::draw(const tworld& live) {
  if (!started_ || !world_->monkey) return;
  platform& p = plat();
  const tview view = live.view();
  p.set_fade(alpha_beside(live));
  if (world_->rope && world_->rope->attached != 0) {
    world_->rope->draw(view);
    if (world_->rope_grip) world_->rope_grip->draw(view);
  }
  world_->monkey->draw(view);
  p.set_fade(1);
  p.set_colour(255, 255, 255);
}

void tghost::draw_readout(const tworld& live) {
  if (started_) draw_corner_note(live, ghost_readout_text(lead_feet(live)), tcorner::right);
}
