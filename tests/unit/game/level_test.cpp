// The level cells and the moving 3 x 3 window.
#include <set>

#include "support/game_world_fixture.h"
#include "world/block.h"

namespace {

// A test calls build first, then put_monkey_centre, then shift_cells or refresh_nearby, because
// the helpers read both the monkey and the cells.
class level_test : public world_test {
 protected:
  // The level built around a monkey whose centre is put where a test wants.
  void build() {
    // The monkey has to exist before build_world runs, since the rope's hand is one of the
    // monkey's own balls.
    make_world_parts(*world, 100, 100);
    world->build_world();
  }
  // Moves the whole monkey by one offset, so its shape is kept: with the centre at 108 and a
  // target x of 4000, each ball moves by 3892. The stored centre may be out of date, so it is
  // computed afresh before the offset is taken. Only x and y change; old_x and old_y stay as they
  // were.
  void put_monkey_centre(double x, double y) {
    world->monkey->update_centre();
    const double dx = x - world->monkey->centre_x, dy = y - world->monkey->centre_y;
    for (const auto& b : world->monkey->balls) {
      b->x += dx;
      b->y += dy;
    }
    // shift_cells reads the centre as last computed: make it exact.
    world->monkey->centre_x = x;
    world->monkey->centre_y = y;
  }
  // The cells of one column share their left edge and those of one row their top, so reading the
  // middle cell is enough.
  double left_of(int column) const { return world->cells[column][1]->left; }
  double top_of(int row) const { return world->cells[1][row]->top; }
};

TEST_F(level_test, a_filled_cell_holds_36_grab_balls_and_36_bananas_in_its_sub_cells) {
  tblock cell;
  cell.mainball_image = world->media.img_mainball;
  cell.banana_image = world->media.img_banana;
  // The cell lies on the negative side of both axes, where truncation moves a bound up: -2817 +
  // 469.5 = -2347.5 becomes -2347.
  cell.fill(-2817, -3622, 0, 0);
  ASSERT_EQ(cell.mainballs.size(), 36u);
  ASSERT_EQ(cell.bananas.size(), 36u);
  EXPECT_DOUBLE_EQ(cell.width, 2817);
  EXPECT_DOUBLE_EQ(cell.height, 3622);
  // A sub-cell measures 469.5 by about 603.67, so the shift of an odd column is about 301.83.
  const double w = 2817.0 / 6, h = 3622.0 / 6;
  for (int i = 0; i < 6; ++i) {
    const double shift = (i % 2) ? 0.5 * h : 0.0;  // odd columns sit half a sub-cell lower
    for (int j = 0; j < 6; ++j) {
      // The balls are stored column by column: sub-cell 2,3 is at index 2 * 6 + 3 = 15, and the
      // same index gives the banana that belongs to it.
      const auto& g = cell.mainballs[i * 6 + j];
      const auto& b = cell.bananas[i * 6 + j];
      SCOPED_TRACE(testing::Message() << "sub-cell " << i << "," << j);
      // Bounds are truncated towards zero before the draw.
      EXPECT_GE(g->x, std::trunc(-2817 + w * i));
      EXPECT_LE(g->x, std::trunc(-2817 + w * (i + 1)));
      EXPECT_GE(g->y, std::trunc(-3622 + h * j + shift));
      EXPECT_LE(g->y, std::trunc(-3622 + h * (j + 1) + shift));
      // The bananas take no column shift, so their bounds leave it out even where the grab ball's
      // have it.
      EXPECT_GE(b->y, std::trunc(-3622 + h * j));
      EXPECT_LE(b->y, std::trunc(-3622 + h * (j + 1)));
      // Squared distance: the two centres of a sub-cell are at least 50 apart.
      EXPECT_GE((b->x - g->x) * (b->x - g->x) + (b->y - g->y) * (b->y - g->y), 2500.0);
      EXPECT_EQ(g->pinned, 1);
      EXPECT_EQ(g->anchor_x, g->x);
      EXPECT_EQ(g->old_y, g->y);
      EXPECT_EQ(g->mass, 99);
      EXPECT_EQ(g->solve_mass, 99);
      EXPECT_GE(g->radius, 40);
      EXPECT_LE(g->radius, 70);
      EXPECT_EQ(g->image, world->media.img_mainball);
      EXPECT_EQ(b->state, 2);
      EXPECT_EQ(b->radius, 25);
      EXPECT_EQ(b->name, "banana");
      EXPECT_EQ(b->pinned, 1);
      EXPECT_EQ(b->image, world->media.img_banana);
    }
  }
}

TEST_F(level_test, odd_columns_reach_below_the_cell_and_even_ones_do_not) {
  // Over many cells, some ball of an odd column lies in the lower half
  // sub-cell below the cell; no ball of an even column ever does.
  bool odd_below = false;
  // Only the last ball of each odd column can fall below the cell. Its range runs from about 3320
  // to 3923 with the border at 3622, so about half of an even draw lies below. Twenty cells give
  // 60 such balls, which makes a run without one practically impossible.
  for (int n = 0; n < 20; ++n) {
    tblock cell;
    cell.fill(0, 0, 2817, 3622);
    for (int i = 0; i < 6; ++i)
      for (int j = 0; j < 6; ++j) {
        const double y = cell.mainballs[i * 6 + j]->y;
        if (i % 2 == 0) {
          EXPECT_LE(y, 3622);
        } else if (y > 3622) {
          odd_below = true;
        }
      }
  }
  EXPECT_TRUE(odd_below);
}

TEST_F(level_test, a_copied_cell_shares_the_balls_and_keeps_its_images) {
  tblock a, b;
  a.fill(0, 0, 2817, 3622);
  // This image differs from the one in a, which was given none, so a copy that took the images
  // along would show.
  b.mainball_image = world->media.img_ball;
  b.copy_from(a);
  EXPECT_EQ(b.left, a.left);
  EXPECT_EQ(b.bottom, a.bottom);
  EXPECT_EQ(b.width, a.width);
  ASSERT_EQ(b.mainballs.size(), 36u);
  // The references are compared, not the positions: both cells must point to the same ball.
  EXPECT_EQ(b.mainballs[7], a.mainballs[7]);
  EXPECT_EQ(b.bananas[35], a.bananas[35]);
  EXPECT_EQ(b.mainball_image, world->media.img_ball);
  b.copy_from(b);  // copying a cell onto itself changes nothing
  EXPECT_EQ(b.mainballs.size(), 36u);
}

TEST_F(level_test, the_first_window_spans_the_nine_cells_from_the_origin_and_hangs_the_rope) {
  build();
  EXPECT_EQ(world->cells[0][0]->left, 0);
  EXPECT_EQ(world->cells[0][0]->top, 0);
  // Three cells of 2817 make 8451 across, and three of 3622 make 10866 down.
  EXPECT_EQ(world->cells[2][2]->right, 8451);
  EXPECT_EQ(world->cells[2][2]->bottom, 10866);
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b) {
      EXPECT_EQ(world->cells[a][b]->left, a * 2817);
      EXPECT_EQ(world->cells[a][b]->top, b * 3622);
      EXPECT_EQ(world->cells[a][b]->mainball_image, world->media.img_mainball);
      EXPECT_EQ(world->cells[a][b]->banana_image, world->media.img_banana);
    }
  // The rope's first ball sits on the first grab ball of the top left cell, and its last one lies
  // 300 to the left of it.
  const auto& first = world->cells[0][0]->mainballs.front();
  EXPECT_EQ(world->rope_hand, world->monkey->balls[16]);
  EXPECT_EQ(world->rope->attached, 1);
  ASSERT_EQ(world->rope->balls.size(), 10u);
  EXPECT_EQ(world->rope->balls.front()->x, first->x);
  EXPECT_EQ(world->rope->balls.front()->y, first->y);
  EXPECT_DOUBLE_EQ(world->rope->balls.back()->x, first->x - 300);
  EXPECT_EQ(world->rope_grip->links.size(), 1u);
  EXPECT_EQ(world->sparks.size(), 10u);
}

struct tshift_case {
  const char* what;
  double dx, dy;  // monkey centre relative to the centre cell's right/bottom
  int columns_moved, rows_moved;
};

class shift_test : public level_test, public testing::WithParamInterface<tshift_case> {};

// With the window at 0 the centre cell ends at x = 5634. A centre on 5634 moves nothing, one at
// 5635 moves the window to 2817, and one three cells further out still moves it by a single cell.
TEST_P(shift_test, the_window_moves_once_per_axis_past_a_border) {
  build();
  const tshift_case c = GetParam();
  // Read before the shift, which changes the cells these edges are taken from.
  const double left0 = left_of(0), top0 = top_of(0);
  put_monkey_centre(world->cells[1][1]->right + c.dx, world->cells[1][1]->bottom + c.dy);
  world->shift_cells();
  EXPECT_EQ(left_of(0), left0 + c.columns_moved * 2817) << c.what;
  EXPECT_EQ(top_of(0), top0 + c.rows_moved * 3622) << c.what;
}

// The -1 in the far cases keeps the other axis inside the centre cell, so only the tested axis can
// move.
INSTANTIATE_TEST_SUITE_P(borders, shift_test,
                         testing::Values(tshift_case{"on the corner", 0, 0, 0, 0}, tshift_case{"one right", 1, 0, 1, 0},
                                         tshift_case{"one down", 0, 1, 0, 1},
                                         tshift_case{"one right and down", 1, 1, 1, 1},
                                         tshift_case{"three cells right", 3 * 2817, -1, 1, 0},
                                         tshift_case{"three cells down", -1, 3 * 3622, 0, 1}));

TEST_F(level_test, a_centre_exactly_on_the_left_and_top_borders_moves_nothing) {
  build();
  put_monkey_centre(world->cells[1][1]->left, world->cells[1][1]->top);
  world->shift_cells();
  EXPECT_EQ(left_of(0), 0);
  EXPECT_EQ(top_of(0), 0);
  // One unit outside both borders: a single call moves the window on both axes.
  put_monkey_centre(world->cells[1][1]->left - 1, world->cells[1][1]->top - 1);
  world->shift_cells();
  EXPECT_EQ(left_of(0), -2817);
  EXPECT_EQ(top_of(0), -3622);
}

TEST_F(level_test, right_then_left_keeps_the_middle_and_right_columns_and_makes_a_new_left_one) {
  build();
  auto ids = [this](int column) {
    // Shared references keep the dropped balls alive, so no address is reused.
    std::set<ref<tmainball>> s;
    for (int r = 0; r < 3; ++r)
      for (const auto& b : world->cells[column][r]->mainballs) s.insert(b);
    return s;
  };
  const auto old_left = ids(0), old_middle = ids(1), old_right = ids(2);
  // A y of 5000 lies in the middle row, 3622 to 7244, so only the columns move.
  put_monkey_centre(world->cells[1][1]->right + 1, 5000);
  world->shift_cells();
  EXPECT_EQ(ids(0), old_middle);
  EXPECT_EQ(ids(1), old_right);
  // The middle column now spans 5634 to 8451, so this puts the centre at 5633 and brings the
  // window back to 0.
  put_monkey_centre(world->cells[1][1]->left - 1, 5000);
  world->shift_cells();
  EXPECT_EQ(ids(1), old_middle);
  EXPECT_EQ(ids(2), old_right);
  const auto new_left = ids(0);
  EXPECT_EQ(new_left.size(), 108u);
  // The left column covers its old place again, but it is filled anew and the dropped balls do not
  // come back.
  for (const auto& b : new_left) EXPECT_EQ(old_left.count(b), 0u);
  EXPECT_EQ(world->cells[0][1]->left, 0);
}

TEST_F(level_test, the_window_catches_up_one_cell_per_refresh) {
  build();
  // The centre is at x = -8461. The middle column starts at 2817 and needs five moves to reach
  // -11268 to -8451, which holds it; the sixth refresh finds nothing to move.
  put_monkey_centre(-3 * 2817 - 10, -3 * 3622 - 10);
  std::vector<double> lefts;
  for (int i = 0; i < 6; ++i) {
    world->refresh_nearby();
    lefts.push_back(left_of(1));
  }
  EXPECT_EQ(lefts, (std::vector<double>{0, -2817, -2 * 2817, -3 * 2817, -4 * 2817, -4 * 2817}));
  EXPECT_EQ(top_of(1), -4 * 3622);
  EXPECT_LT(world->cells[1][1]->left, world->monkey->centre_x);
  EXPECT_GT(world->cells[1][1]->right, world->monkey->centre_x);
}

TEST_F(level_test, refresh_picks_visible_and_near_balls_by_range_and_water) {
  build();
  // This point is inside the centre cell, so neither refresh shifts the window and the reference c
  // below stays the centre cell.
  put_monkey_centre(4000, 5000);
  world->refresh_nearby();
  // Replace the centre cell's content with balls at chosen places.
  tblock& c = *world->cells[1][1];
  c.mainballs.clear();
  c.bananas.clear();
  auto grab = [&](double x, double y, double r) {
    auto b = std::make_shared<tmainball>();
    b->x = x;
    b->y = y;
    b->radius = r;
    c.mainballs.push_back(b);
    return b;
  };
  auto banana = [&](double x, double y, int state) {
    auto b = std::make_shared<tbanana>();
    b->x = x;
    b->y = y;
    b->radius = 25;
    b->state = state;
    c.bananas.push_back(b);
    return b;
  };
  // The other eight cells are emptied, or their random balls could turn up in the lists compared
  // below.
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b)
      if (a != 1 || b != 1) {
        world->cells[a][b]->mainballs.clear();
        world->cells[a][b]->bananas.clear();
      }
  const double cx = world->monkey->centre_x, cy = world->monkey->centre_y;
  world->water_y = cy + 300;
  // Near is judged per axis: this ball is about 564 away in a straight line, but below 400 in both
  // x and y.
  auto near = grab(cx + 399, cy - 399, 50);
  // At 799 a ball is visible though not near; at exactly 800 it is no longer visible.
  auto visible = grab(cx - 799, cy, 50);
  auto far = grab(cx + 800, cy, 50);
  auto top_above_water = grab(cx, cy + 349, 50);  // top at 299: above the surface
  auto top_at_water = grab(cx, cy + 350, 50);     // top exactly on the surface: hidden
  // All three are close by, so only the state decides: 2 is visible and near, 1 is visible only, 0
  // is neither.
  auto hanging = banana(cx + 10, cy, 2);
  auto eaten = banana(cx + 20, cy, 1);
  auto gone = banana(cx + 30, cy, 0);
  auto far_banana = banana(cx + 500, cy, 2);
  world->refresh_nearby();
  // The expected lists follow the order in which the balls were added to the cell.
  EXPECT_EQ(world->visible_mainballs, (tlist<tmainball>{near, visible, top_above_water}));
  EXPECT_EQ(world->near_mainballs, (tlist<tmainball>{near, top_above_water}));
  EXPECT_EQ(world->visible_bananas, (tlist<tbanana>{hanging, eaten, far_banana}));
  EXPECT_EQ(world->near_bananas, (tlist<tbanana>{hanging}));
  (void)far;
  (void)top_at_water;
  (void)gone;
}

}  // namespace
