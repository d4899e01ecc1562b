#pragma once
// Tiny builders for the physics tests: a ball, a link between two balls, a
// body made of them, and a stand-in image.
#include <memory>
#include <string>

#include "physics/ball.h"
#include "physics/body.h"
#include "physics/link.h"
#include "physics/tension.h"

inline ref<tball> make_ball(double x, double y, double mass = 1.0, double radius = 15.0) {
  auto b = std::make_shared<tball>();
  b->x = b->old_x = b->anchor_x = x;
  b->y = b->old_y = b->anchor_y = y;
  b->mass = mass;
  b->solve_mass = mass;
  b->radius = radius;
  return b;
}

inline ref<tball> make_pinned(double x, double y, double radius = 15.0) {
  auto b = make_ball(x, y, 99, radius);
  b->pinned = 1;
  return b;
}

inline ref<tlink> make_link(const ref<tball>& a, const ref<tball>& b, double rest_length, double thickness = 3.0,
                            const std::string& name = "normal") {
  auto l = std::make_shared<tlink>();
  l->ball_a = a;
  l->ball_b = b;
  l->rest_length = rest_length;
  l->thickness = thickness;
  l->name = name;
  return l;
}

inline ref<ttension> make_tension(const ref<tball>& a, const ref<tball>& b, const ref<tball>& c, double angle,
                                  double stiffness) {
  auto t = std::make_shared<ttension>();
  t->ball_a = a;
  t->ball_b = b;
  t->ball_c = c;
  t->angle = angle;
  t->stiffness = stiffness;
  return t;
}

// A picture that the headless backend records when drawn (it draws nothing
// for a null image).
inline image_ref test_image(const std::string& path, bool centred = true) {
  auto img = std::make_shared<timage>();
  img->path = path;
  img->width = 300;
  img->height = 300;
  img->centred = centred;
  return img;
}

// One relaxation half-sweep of a body's links: clear, solve, apply.
inline void relax_links_once(tbody& body) {
  body.clear_pushes();
  body.solve_links();
  body.apply_pushes();
}

inline void relax_tensions_once(tbody& body, double dt = 1.0) {
  body.clear_pushes();
  body.solve_tensions(dt);
  body.apply_pushes();
}
