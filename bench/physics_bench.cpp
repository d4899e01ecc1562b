// One physics step of the monkey hanging from the rope, the game's own
// physics_step: integrate, hold the pins and the grab balls, 20 relaxation
// sweeps over rope, grip and monkey, update velocities; then the monkey's
// collisions with 10 nearby grab balls. Goal: 25 us or less.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

#include "physics/body_file.h"
#include "physics/collision.h"
#include "physics/monkey.h"
#include "physics/rope.h"
#include "physics/step.h"
#include "platform/headless/headless_platform.h"
#include "platform/numbers.h"

namespace {

constexpr double gravity = f32(0.197);

// A stand-in monkey of 20 balls when media/man.txt is not at hand: a spine
// of 6, two arms and two legs of 3, a face and two hands.
void synthetic_monkey(tmonkey& m) {
  auto ball = [&](double x, double y, double r) {
    auto b = std::make_shared<tball>();
    b->x = b->old_x = x;
    b->y = b->old_y = y - 1000;
    b->radius = r;
    b->id = static_cast<int>(m.balls.size()) + 2;
    m.balls.push_back(b);
    return b;
  };
  auto link = [&](int a, int b) {
    auto l = std::make_shared<tlink>();
    l->ball_a = m.balls[a];
    l->ball_b = m.balls[b];
    l->rest_length = std::hypot(m.balls[a]->x - m.balls[b]->x, m.balls[a]->y - m.balls[b]->y);
    l->thickness = 5;
    m.links.push_back(l);
  };
  for (int i = 0; i < 6; ++i) ball(0, i * 15, 8);         // 0..5: face, spine
  for (int i = 1; i <= 3; ++i) ball(-15 * i, 20, 5);      // 6..8: left arm
  for (int i = 1; i <= 3; ++i) ball(15 * i, 20, 5);       // 9..11: right arm
  for (int i = 1; i <= 3; ++i) ball(-8, 75 + 15 * i, 5);  // 12..14: left leg
  ball(-60, 20, 5);                                       // 15: left hand
  ball(60, 20, 5);                                        // 16: right hand
  for (int i = 1; i <= 3; ++i) ball(8, 75 + 15 * i, 5);   // 17..19: right leg
  for (int i = 0; i < 5; ++i) link(i, i + 1);
  link(1, 6), link(6, 7), link(7, 8), link(8, 15);
  link(1, 9), link(9, 10), link(10, 11), link(11, 16);
  link(5, 12), link(12, 13), link(13, 14);
  link(5, 17), link(17, 18), link(18, 19);
  link(2, 6), link(2, 9), link(4, 12), link(4, 17), link(12, 17), link(6, 9);
  auto tension = [&](int a, int b, int c) {
    auto t = std::make_shared<ttension>();
    t->ball_a = m.balls[a];
    t->ball_b = m.balls[b];
    t->ball_c = m.balls[c];
    t->angle = 180;
    t->stiffness = 3;
    m.tensions.push_back(t);
  };
  tension(0, 1, 2), tension(1, 2, 3), tension(2, 3, 4), tension(3, 4, 5);
  tension(6, 7, 8), tension(9, 10, 11), tension(12, 13, 14), tension(17, 18, 19);
  tension(7, 8, 15), tension(10, 11, 16);
}

struct tscene {
  theadless_platform hp;
  std::shared_ptr<tmonkey> monkey = std::make_shared<tmonkey>();
  std::shared_ptr<trope> rope = std::make_shared<trope>();
  std::shared_ptr<tgrip> grip = std::make_shared<tgrip>();
  tlist<tbody> bodies;
  tlist<tball> grabs;
  tlist<tspark> sparks;
  float colour[3] = {100, 100, 100};
  float step[3] = {1, 1, 1};
  int cooldown = 0;
  teffects fx;
  bool from_file = false;
  long contacts = 0;  // grab balls touching the monkey, summed over the steps

  tscene() {
    install_platform(&hp);
    for (const char* path : {"media/man.txt", "../media/man.txt"}) {
      if (!std::filesystem::exists(path)) continue;
      load_body(path, *monkey, 0.5, f32(0.6), nullptr, nullptr, nullptr, nullptr, 0.0, -1000.0, 1.0, 0.5);
      from_file = monkey->balls.size() >= 17;
      break;
    }
    if (!from_file) {
      monkey->balls.clear();
      monkey->links.clear();
      monkey->tensions.clear();
      synthetic_monkey(*monkey);
    }
    monkey->update_centre();
    const ref<tball>& hand = monkey->balls[16];
    rope->build(hand->x + 150, hand->y - 250, hand->x, hand->y, 5, 10, nullptr, nullptr);
    rope->attached = 1;
    grip->build(5, 20, hand, rope->balls.back(), nullptr);
    bodies = {rope, grip, monkey};
    fx = teffects{&sparks, nullptr, colour, step, nullptr, 6, &cooldown};
  }
  ~tscene() { install_platform(nullptr); }

  // Ten grab balls in a ring around the hanging monkey, the nearest ones
  // overlapping its body, so that the step has contacts to resolve.
  void place_grabs() {
    monkey->update_centre();
    for (int i = 0; i < 10; ++i) {
      auto g = std::make_shared<tmainball>();
      double a = i * 36.0 * std::acos(-1.0) / 180;
      double r = 70 + 20 * (i % 3);
      g->x = g->old_x = g->anchor_x = monkey->centre_x + std::cos(a) * r;
      g->y = g->old_y = g->anchor_y = monkey->centre_y + std::sin(a) * r;
      g->pinned = 1;
      g->mass = g->solve_mass = 99;
      g->radius = 40 + 3 * i;
      grabs.push_back(g);
    }
  }

  void step_once() {
    monkey->swing();
    // The game's own step, holding the grab balls as the play frame does.
    physics_step(bodies, 1.0, gravity, [this] {
      for (auto& g : grabs) {
        g->vx = g->vy = 0;
        g->x = g->old_x = g->anchor_x;
        g->y = g->old_y = g->anchor_y;
      }
    });
    for (auto& g : grabs) contacts += collide_ball_body(*g, *monkey, fx) ? 1 : 0;
    if (cooldown >= 0) --cooldown;
    sparks.clear();
  }
};

void monkey_and_rope_step(benchmark::State& state) {
  tscene scene;
  for (int i = 0; i < 200; ++i) scene.step_once();  // settle into a steady hang
  scene.place_grabs();
  for (int i = 0; i < 50; ++i) scene.step_once();
  scene.contacts = 0;
  for (auto _ : state) {
    scene.step_once();
    benchmark::DoNotOptimize(scene.monkey->balls[0]->x);
  }
  state.SetLabel(scene.from_file ? "media/man.txt" : "synthetic 20-ball monkey");
  state.counters["balls"] = static_cast<double>(scene.monkey->balls.size() + scene.rope->balls.size());
  state.counters["links"] = static_cast<double>(scene.monkey->links.size() + scene.rope->links.size() + 1);
  state.counters["tensions"] = static_cast<double>(scene.monkey->tensions.size());
  state.counters["contacts/step"] =
      static_cast<double>(scene.contacts) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
}
BENCHMARK(monkey_and_rope_step)->Unit(benchmark::kMicrosecond);

}  // namespace
