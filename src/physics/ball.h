#pragma once
// The point mass everything in the game is made of, and its four kinds: the
// grab points of the level, the bananas, the rope's hook and the sparks.
#include <string>

#include "physics/view.h"
#include "platform/platform.h"

// A disc with a position, the position at the start of the current step, a
// velocity, a radius and a mass. Shared by reference: a body's list, the
// links that join it and world fields hold the same object.
class tball {
 public:
  virtual ~tball() = default;

  int in_water = 0;             // 1 after being at or below the water surface
  image_ref image;              // drawn centred on the ball
  int frictionless = 0;         // nonzero: no friction from a link it hits
  std::string name = "normal";  // "face" and "banana" are drawn specially
  double solve_mass = 0.0;      // mass the solvers use: mass, or 99 when pinned
  double anchor_x = 0.0;        // where a pinned ball is held
  double anchor_y = 0.0;
  int pinned = 0;         // 1: put back on the anchor every step
  double screen_x = 0.0;  // from the last to_screen
  double screen_y = 0.0;
  double screen_radius = 0.0;  // radius times zoom, from the last to_screen
  double mass = 1.0;
  double push_x = 0.0;  // corrections gathered during one sweep
  double push_y = 0.0;
  int id = 0;       // number by which the body file names the ball
  double vx = 0.0;  // world units per step
  double vy = 0.0;
  double old_x = 0.0;  // position at the start of the current step
  double old_y = 0.0;
  double x = 0.0;  // centre
  double y = 0.0;
  double radius = 15.0;  // world units

  // Screen position and radius for the view.
  void to_screen(const tview& view);
  // The image turned so that its top points away from the other ball, in its
  // own colours (the monkey's face).
  void draw_facing(const tview& view, const tball& other);
  // The image centred on the screen position in the caller's colour; leaves
  // scale 1, 1 and alpha 1.
  virtual void draw(const tview& view);
};

// A grab point of the level: pinned, mass 99, radius 40 to 70 (set by the
// level cells that make it).
class tmainball : public tball {};

// A hanging banana. state 2 hanging, 1 eaten and fading, 0 gone.
// A banana's state: gone, eaten and fading out, or hanging to be eaten.
constexpr int banana_gone = 0;
constexpr int banana_eaten = 1;
constexpr int banana_hanging = 2;
// Every banana's radius, world units.
constexpr double banana_radius = 25;

class tbanana : public tball {
 public:
  int fade_frames = 60;  // frames an eaten banana takes to fade out
  int state = banana_hanging;
  int fade_left = 60;  // frames of fading left

  // Swells to five times its size while fading out once eaten.
  void draw(const tview& view) override;
};

// The hook at the end of the rope line: state 0 idle, 1 flying, 2 returning.
class thook : public tball {
 public:
  int state = 0;
  int return_steps = 0;  // frames of return left
};

// One particle of a burst; a water drop is drawn blue.
class tspark : public tball {
 public:
  float colour[3] = {0.0f, 0.0f, 0.0f};       // red, green, blue, 0 to 255
  float colour_step[3] = {0.0f, 0.0f, 0.0f};  // per-channel drift
  float alpha = 0.0f;
  int water = 0;

  void draw(const tview& view) override;
};
