#pragma once
// The endless level: a 3 x 3 window of cells around the monkey. When the
// monkey leaves the centre cell the window moves one cell: two columns (or
// rows) survive by copying and the third is generated afresh. The balls near
// the monkey are the ones that are drawn, grabbed, hit and eaten.
#include "platform/list.h"
#include "platform/platform.h"
#include "world/block.h"

class tmainball;
class tbanana;

// [column][row], column 0 leftmost, row 0 topmost.
using tlevel_cells = ref<tblock>[3][3];

// Fills the nine cells, column by column, from the world's origin.
void fill_level_window(tlevel_cells& cells, const image_ref& banana_image, const image_ref& mainball_image);

// Moves the window one cell along each axis on which (mx, my), the monkey's
// centre, has left the centre cell.
void follow_level_window(tlevel_cells& cells, double mx, double my);

// The balls and bananas of the window around the monkey's centre (cx, cy)
// whose tops are above the water: visible ones are drawn and grabbable, near
// ones collide and can be eaten. Eaten bananas are left out; bananas being
// eaten are visible but not near. The lists are replaced.
struct tnearby_lists {
  tlist<tmainball>& visible_mainballs;
  tlist<tmainball>& near_mainballs;
  tlist<tbanana>& visible_bananas;
  tlist<tbanana>& near_bananas;
};
void gather_nearby(const tlevel_cells& cells, double cx, double cy, double water_y, const tnearby_lists& out);
