#pragma once
// The player's monkey: a body read from media/man.txt, with banana energy,
// the sideways swing and the splash when a ball leaves the water.
#include <cstddef>

#include "physics/ball.h"
#include "physics/body.h"
#include "platform/list.h"
#include "platform/platform.h"

// The hands, by their place in the monkey's ball list: the rope hangs from
// the one on the pointer's side, the starting rope from the right one.
constexpr size_t monkey_left_hand = 15;
constexpr size_t monkey_right_hand = 16;

// The monkey's brown and the light belly highlight.
constexpr int monkey_red = 172, monkey_green = 70, monkey_blue = 7;
constexpr int belly_red = 255, belly_green = 216, belly_blue = 167;

class tmonkey : public tbody {
 public:
  float energy_per_banana = 300.0f;  // energy added by each banana eaten
  float start_energy = 700.0f;
  float max_energy = 700.0f;
  float energy = start_energy;  // the banana bar
  float swing_force = 3.0f;     // velocity added per frame by swing

  // Brown balls and links, the belly, then the face in its own colours;
  // leaves white, scale 1, 1, alpha 1 and rotation 0.
  void draw(const tview& view) override;
  // A ball back above water_y after having been below sprays two drops.
  virtual void splash_check(double water_y, const image_ref& image, tlist<tspark>& particles);
  // Left/A and Right/D push the second ball sideways; both together cancel.
  virtual void swing();
};
