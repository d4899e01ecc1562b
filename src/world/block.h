#pragma once
// One cell of the endless level: 36 grab balls and 36 bananas generated at
// random over a rectangle of the world. The world keeps a 3 x 3 window of
// cells around the monkey and refills the cells that scroll in.
#include "platform/list.h"
#include "platform/platform.h"

class tmainball;
class tbanana;

// Size of one cell, world units.
constexpr double cell_width = 2817;
constexpr double cell_height = 3622;

class tblock {
 public:
  virtual ~tblock() = default;

  image_ref banana_image;
  tlist<tmainball> mainballs;
  tlist<tbanana> bananas;
  double left = 0.0;
  double right = 0.0;
  double top = 0.0;
  double bottom = 0.0;
  double width = 0.0;
  double height = 0.0;
  image_ref mainball_image;

  // Replaces the cell's content with new random content for the rectangle.
  virtual void fill(double left, double top, double right, double bottom);
  // Takes over the other cell's rectangle and shares its balls; the images
  // stay this cell's own.
  virtual void copy_from(const tblock& other);
};
