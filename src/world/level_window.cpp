// The endless level: a 3 x 3 window of cells around the monkey. When the
// monkey leaves the centre cell the window moves one cell: two columns (or
// rows) survive by copying and the third is generated afresh.
#include "world/level_window.h"

#include <cmath>

#include "physics/ball.h"
#include "world/block.h"

namespace {

// Balls within this distance of the monkey's centre on both axes are drawn
// and grabbable (visible), or collide and can be eaten (near), world units.
constexpr double visible_range = 800;
constexpr double near_range = 400;

bool within(double a, double b, double range) { return std::fabs(a - b) < range; }

// A ball counts only while its top is above the water surface.
bool above_water(const tball& ball, double water_y) { return ball.y < water_y + ball.radius; }

}  // namespace

void fill_level_window(tlevel_cells& cells, const image_ref& banana_image, const image_ref& mainball_image) {
  for (int a = 0; a < 3; ++a) {
    for (int b = 0; b < 3; ++b) {
      auto cell = std::make_shared<tblock>();
      cell->banana_image = banana_image;
      cell->mainball_image = mainball_image;
      cell->fill(a * cell_width, b * cell_height, (a + 1) * cell_width, (b + 1) * cell_height);
      cells[a][b] = cell;
    }
  }
}

void follow_level_window(tlevel_cells& cells, double mx, double my) {
  if (mx > cells[1][1]->right) {
    for (int r = 0; r < 3; ++r) {
      cells[0][r]->copy_from(*cells[1][r]);
      cells[1][r]->copy_from(*cells[2][r]);
      const tblock& mid = *cells[1][r];
      cells[2][r]->fill(mid.right, mid.top, mid.right + cell_width, mid.bottom);
    }
  }
  if (mx < cells[1][1]->left) {
    for (int r = 0; r < 3; ++r) {
      cells[2][r]->copy_from(*cells[1][r]);
      cells[1][r]->copy_from(*cells[0][r]);
      const tblock& mid = *cells[1][r];
      cells[0][r]->fill(mid.left - cell_width, mid.top, mid.left, mid.bottom);
    }
  }
  if (my > cells[1][1]->bottom) {
    for (int c = 0; c < 3; ++c) {
      cells[c][0]->copy_from(*cells[c][1]);
      cells[c][1]->copy_from(*cells[c][2]);
      const tblock& mid = *cells[c][1];
      cells[c][2]->fill(mid.left, mid.bottom, mid.right, mid.bottom + cell_height);
    }
  }
  if (my < cells[1][1]->top) {
    for (int c = 0; c < 3; ++c) {
      cells[c][2]->copy_from(*cells[c][1]);
      cells[c][1]->copy_from(*cells[c][0]);
      const tblock& mid = *cells[c][1];
      cells[c][0]->fill(mid.left, mid.top - cell_height, mid.right, mid.top);
    }
  }
}

void gather_nearby(const tlevel_cells& cells, double cx, double cy, double water_y, const tnearby_lists& out) {
  out.visible_mainballs.clear();
  out.near_mainballs.clear();
  out.visible_bananas.clear();
  out.near_bananas.clear();
  for (int a = 0; a < 3; ++a) {
    for (int b = 0; b < 3; ++b) {
      for (const auto& ball : cells[a][b]->mainballs) {
        if (!within(ball->x, cx, visible_range) || !within(ball->y, cy, visible_range)) continue;
        if (!above_water(*ball, water_y)) continue;
        out.visible_mainballs.push_back(ball);
        if (within(ball->x, cx, near_range) && within(ball->y, cy, near_range)) out.near_mainballs.push_back(ball);
      }
      for (const auto& banana : cells[a][b]->bananas) {
        if (banana->state <= 0) continue;
        if (!within(banana->x, cx, visible_range) || !within(banana->y, cy, visible_range)) continue;
        if (!above_water(*banana, water_y)) continue;
        out.visible_bananas.push_back(banana);
        if (within(banana->x, cx, near_range) && within(banana->y, cy, near_range) && banana->state == 2)
          out.near_bananas.push_back(banana);
      }
    }
  }
}
