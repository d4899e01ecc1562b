/*
 * Copies a world and plays it forward on a second platform. A copier local to copy_world maps
 * originals to copies by address, so that a ball reached through a body, a link, a cell or a list
 * stays one object. tlookahead::ahead installs its own platform, takes over the game's clock,
 * generator and display settings, fills the copy, plays the inputs through it and puts the game's
 * platform back.
 */
#include "lookahead.h"

#include <unordered_map>

#include "game/play_frame.h"
#include "game/world.h"
#include "physics/ball.h"
#include "physics/body.h"
#include "physics/grip.h"
#include "physics/label.h"
#include "physics/link.h"
#include "physics/monkey.h"
#include "physics/rope.h"
#include "physics/tension.h"
#include "platform/headless/headless_platform.h"
#include "world/block.h"

namespace {

// Copies of balls, links and bodies, each made once however many lists and
// fields refer to it.
class tcopier {
 public:
  template <class T>
  ref<T> ball(const ref<T>& b) {
    if (!b) return nullptr;
    auto it = balls_.find(b.get());
    // The copy is made with its real type even when it is reached through a ref to a base, which
    // is what lets the cast below hand it out later as a T.
    if (it == balls_.end()) it = balls_.emplace(b.get(), copy_ball(*b)).first;
    return std::static_pointer_cast<T>(it->second);
  }

  template <class T>
  tlist<T> balls(const tlist<T>& list) {
    tlist<T> out;
    out.reserve(list.size());
    for (const auto& b : list) out.push_back(ball(b));
    return out;
  }

  ref<tlink> link(const ref<tlink>& l) {
    if (!l) return nullptr;
    auto it = links_.find(l.get());
    if (it != links_.end()) return it->second;
    // The plain copy still points at the original's end balls; both are replaced before the link
    // is handed out, otherwise playing the copy would move balls of the game.
    auto c = std::make_shared<tlink>(*l);
    c->ball_a = ball(l->ball_a);
    c->ball_b = ball(l->ball_b);
    links_.emplace(l.get(), c);
    return c;
  }

  template <class T>
  ref<T> body(const ref<T>& b) {
    if (!b) return nullptr;
    auto it = bodies_.find(b.get());
    if (it != bodies_.end()) return std::static_pointer_cast<T>(it->second);
    auto c = std::make_shared<T>(*b);
    c->balls = balls(b->balls);
    // The copied list holds the original's links at first, so the entries are swapped for copies
    // one by one; the tensions below get the same treatment, with their three balls looked up in
    // the shared map.
    for (auto& l : c->links) l = link(l);
    for (auto& t : c->tensions) {
      auto tc = std::make_shared<ttension>(*t);
      tc->ball_a = ball(t->ball_a);
      tc->ball_b = ball(t->ball_b);
      tc->ball_c = ball(t->ball_c);
      t = tc;
    }
    bodies_.emplace(b.get(), c);
    return c;
  }

  // The active bodies are the monkey, the rope and the grip, copied by type.
  tlist<tbody> bodies(const tlist<tbody>& list) {
    tlist<tbody> out;
    for (const auto& b : list) {
      // The cast picks the T that body builds, since a monkey copied as a plain tbody would lose
      // its own fields. A monkey already copied for to.monkey comes back from the map, so the list
      // and the field name the same object.
      if (auto m = std::dynamic_pointer_cast<tmonkey>(b))
        out.push_back(body(m));
      else if (auto r = std::dynamic_pointer_cast<trope>(b))
        out.push_back(body(r));
      else if (auto g = std::dynamic_pointer_cast<tgrip>(b))
        out.push_back(body(g));
      else
        out.push_back(body(b));
    }
    return out;
  }

  ref<tblock> block(const ref<tblock>& b) {
    if (!b) return nullptr;
    auto c = std::make_shared<tblock>(*b);
    // Both lists go through the shared map, so a ball that is in a cell and also in near_mainballs
    // is one object in the copy too.
    c->mainballs = balls(b->mainballs);
    c->bananas = balls(b->bananas);
    return c;
  }

 private:
  static ref<tball> copy_ball(const tball& b) {
    // The derived types are tried first because the last line copies just the tball part of
    // whatever reaches it; a new ball type with fields of its own needs a test here.
    if (auto* h = dynamic_cast<const thook*>(&b)) return std::make_shared<thook>(*h);
    if (auto* n = dynamic_cast<const tbanana*>(&b)) return std::make_shared<tbanana>(*n);
    if (auto* m = dynamic_cast<const tmainball*>(&b)) return std::make_shared<tmainball>(*m);
    if (auto* s = dynamic_cast<const tspark*>(&b)) return std::make_shared<tspark>(*s);
    return std::make_shared<tball>(b);
  }

  std::unordered_map<const tball*, ref<tball>> balls_;
  std::unordered_map<const tlink*, ref<tlink>> links_;
  std::unordered_map<const tbody*, ref<tbody>> bodies_;
};

}  // namespace

void copy_world(const tworld& from, tworld& to) {
  tcopier c;
  // The bodies first, so that the lists and fields below find their copies.
  to.monkey = c.body(from.monkey);
  to.rope = c.body(from.rope);
  to.rope_grip = c.body(from.rope_grip);
  to.bodies = c.bodies(from.bodies);
  to.hook = c.ball(from.hook);
  to.rope_hand = c.ball(from.rope_hand);
  to.hook_line = c.link(from.hook_line);
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b) to.cells[a][b] = c.block(from.cells[a][b]);
  to.visible_mainballs = c.balls(from.visible_mainballs);
  to.near_mainballs = c.balls(from.near_mainballs);
  to.visible_bananas = c.balls(from.visible_bananas);
  to.near_bananas = c.balls(from.near_bananas);
  // Labels and sparks only show, but their colours draw on the random
  // generator, as the level cells do: copied, the copy draws the same numbers.
  to.labels.clear();
  for (const auto& l : from.labels) to.labels.push_back(std::make_shared<tlabel>(*l));
  to.sparks = c.balls(from.sparks);

  // The target may still hold the values of an earlier lookahead, so a new field that a frame
  // reads has to be added to this list or the copy plays on with a stale one.
  to.block_sound_cooldown = from.block_sound_cooldown;
  to.flip_sync = from.flip_sync;
  to.time_scale = from.time_scale;
  to.frame_clock = from.frame_clock;
  to.music_volume = 0;
  to.sound_volume = 0;
  to.music_channel = no_channel;
  to.result = nullptr;
  to.final_height = from.final_height;
  // Not playing: the end tests leave a copy that drowns alone.
  to.state = state_finished;
  for (int i = 0; i < 3; ++i) {
    to.spark_colour[i] = from.spark_colour[i];
    to.spark_colour_step[i] = from.spark_colour_step[i];
  }
  to.difficulty = from.difficulty;
  to.best_height = from.best_height;
  to.water_y = from.water_y;
  to.button_released = from.button_released;
  to.screen_width = from.screen_width;
  to.screen_height = from.screen_height;
  to.gravity = from.gravity;
  to.camera_x = from.camera_x;
  to.camera_y = from.camera_y;
  to.zoom = from.zoom;
  to.media.img_pancia = from.media.img_pancia;
  to.media.img_ball = from.media.img_ball;
  to.media.img_mainball = from.media.img_mainball;
  to.media.img_banana = from.media.img_banana;
  to.media.img_face = from.media.img_face;
  to.media.img_star = from.media.img_star;
  to.media.img_click = from.media.img_click;
  to.media.img_mouse = from.media.img_mouse;
  to.media.img_w = from.media.img_w;
  to.media.img_a = from.media.img_a;
  to.media.img_s = from.media.img_s;
  to.media.img_d = from.media.img_d;
  to.media.img_rect = from.media.img_rect;
  to.time_step = from.time_step;
  to.frame = from.frame;
  to.assists = from.assists;
}

tlookahead::tlookahead() : platform_(std::make_unique<theadless_platform>()) {}

// Defined here, where both types are complete, because the unique_ptr members cannot delete the
// types the header merely declares.
tlookahead::~tlookahead() = default;

const tworld& tlookahead::ahead(const tworld& world, theadless_platform& game_platform,
                                const std::vector<tcontrols>& inputs) {
  theadless_platform& p = *platform_;
  install_platform(&p);
  p.set_now_us(game_platform.now_us());
  // The generator's state is assigned across, so numbers drawn while the copy plays do not advance
  // the game's own sequence.
  p.rng() = game_platform.rng();
  p.set_refresh_rate(game_platform.refresh_rate());
  p.set_vsync_available(game_platform.vsync_available());
  if (!copy_) copy_ = std::make_unique<tworld>();
  copy_world(world, *copy_);
  // One entry is one frame: W held in two entries and up in a third plays three frames with the
  // key released for the last. With no inputs the copy shows the present world.
  for (const tcontrols& c : inputs) {
    p.hold(tkey::w, c.w);
    p.hold(tkey::a, c.a);
    p.hold(tkey::s, c.s);
    p.hold(tkey::d, c.d);
    p.set_mouse(c.pointer_x, c.pointer_y);
    p.set_mouse_down(c.button);
    play_frame(*copy_, false);
  }
  install_platform(&game_platform);
  return *copy_;
}
