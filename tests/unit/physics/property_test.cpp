// Bodies of random shape, thrown about and bumped into grab points for
// thousands of steps, never hold a position or velocity that is not a number.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "physics/collision.h"
#include "physics/step.h"
#include "physics_builders.h"
#include "platform/numbers.h"
#include "support/headless_fixture.h"

namespace {

class random_bodies : public headless_test {};

ref<tbody> random_body(std::mt19937& gen, double cx, double cy) {
  std::uniform_real_distribution<double> pos(-60, 60), mass(0.05, 5), radius(0, 20), angle(-400, 400), stiff(0, 50),
      rest(0, 80), coin(0, 1);
  auto body = std::make_shared<tbody>();
  int n = 2 + gen() % 12;
  for (int i = 0; i < n; ++i) {
    // Now and then a ball right on top of another one.
    bool stacked = i > 0 && coin(gen) < 0.15;
    auto b = stacked ? make_ball(body->balls[i - 1]->x, body->balls[i - 1]->y, mass(gen), radius(gen))
                     : make_ball(cx + pos(gen), cy + pos(gen), mass(gen), radius(gen));
    b->pinned = coin(gen) < 0.1 ? 1 : 0;
    b->frictionless = coin(gen) < 0.5 ? 1 : 0;
    b->vx = pos(gen) / 4;
    b->vy = pos(gen) / 4;
    body->balls.push_back(b);
  }
  int links = n + gen() % (2 * n);
  for (int i = 0; i < links; ++i) {
    auto& a = body->balls[gen() % n];
    auto& b = body->balls[gen() % n];  // sometimes the same ball: a zero-length link
    body->links.push_back(make_link(a, b, coin(gen) < 0.1 ? 0 : rest(gen), radius(gen) / 4));
  }
  int tensions = gen() % n;
  for (int i = 0; i < tensions; ++i) {
    body->tensions.push_back(
        make_tension(body->balls[gen() % n], body->balls[gen() % n], body->balls[gen() % n], angle(gen), stiff(gen)));
  }
  return body;
}

bool finite_ball(const tball& b) {
  return std::isfinite(b.x) && std::isfinite(b.y) && std::isfinite(b.vx) && std::isfinite(b.vy) &&
         std::isfinite(b.old_x) && std::isfinite(b.old_y);
}

TEST_F(random_bodies, never_hold_a_non_finite_position) {
  tlist<tspark> sparks;
  float colour[3] = {100, 100, 100}, step[3] = {1, 1, 1};
  int cooldown = 0;
  teffects fx{&sparks, nullptr, colour, step, nullptr, 10, &cooldown};
  for (unsigned seed = 1; seed <= 12; ++seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> push(-25, 25), coin(0, 1), grab_r(40, 70);
    tlist<tbody> bodies = {random_body(gen, 0, 0), random_body(gen, 50, 0)};
    // Grab points around the bodies, one right in the middle of them.
    tlist<tball> grabs;
    for (int i = 0; i < 6; ++i) {
      auto g = make_pinned(i == 0 ? 0 : push(gen) * 8, i == 0 ? 0 : push(gen) * 8, grab_r(gen));
      grabs.push_back(g);
    }
    for (int stepno = 0; stepno < 1500; ++stepno) {
      // Random shoves, as the swing and bumps give.
      if (coin(gen) < 0.05) {
        auto& body = bodies[gen() % bodies.size()];
        auto& ball = body->balls[gen() % body->balls.size()];
        ball->vx += push(gen);
        ball->vy += push(gen);
      }
      physics_step(bodies, 1.0, f32(0.197));
      for (auto& g : grabs) {
        g->vx = g->vy = 0;
        g->x = g->old_x = g->anchor_x;
        g->y = g->old_y = g->anchor_y;
        g->solve_mass = 99;
        for (auto& body : bodies) collide_ball_body(*g, *body, fx);
      }
      // Keep the bodies among the grab points: lift them back when they fall away.
      for (auto& body : bodies) {
        body->update_centre();
        if (body->centre_y > 600) {
          for (auto& b : body->balls) {
            b->y -= 1200;
            b->old_y -= 1200;
            b->anchor_y -= 1200;
          }
        }
      }
      sparks.clear();
      if (cooldown >= 0) --cooldown;
      for (auto& body : bodies) {
        for (auto& b : body->balls) ASSERT_TRUE(finite_ball(*b)) << "seed " << seed << " step " << stepno;
      }
      for (auto& g : grabs) ASSERT_TRUE(finite_ball(*g)) << "seed " << seed << " step " << stepno;
    }
  }
}

}  // namespace
