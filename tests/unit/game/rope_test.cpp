// Firing, flying, returning and grabbing with the hook; letting go; the rope
// length keys.
#include "support/game_world_fixture.h"
#include "world/feet.h"

namespace {

// Runs the world's rope code one step at a time, without the play loop around it. A test sets
// pointer, button or keys on the headless platform, calls frame() to poll them and run
// update_rope, and then reads the hook, rope, labels, sounds and draw calls. The hook's state
// carries the flow: 0 at rest, 1 flying out, 2 coming back, and a grab puts it back to 0 while the
// rope's attached flag becomes 1. Input has to be set before frame(), and a new click needs a
// frame with the button up in between. Tests that need a flying hook or a hanging rope at once set
// those fields themselves or call attach_rope.
class rope_test : public world_test {
 protected:
  void SetUp() override {
    world_test::SetUp();
    make_world_parts(*world, 1000, 1000);
    // The camera on the monkey's centre, as the play loop leaves it.
    world->update_camera();
  }
  // The pointer's x on the monkey's centre column.
  double centre_column() {
    // The centre is a stored value, so it is refreshed before it is projected to a pixel.
    world->monkey->update_centre();
    return world_to_screen(world->monkey->centre_x, world->camera_x, world->zoom, world->screen_width);
  }
  ref<tmainball> grab_ball_at(double x, double y, double radius = 50) {
    auto b = std::make_shared<tmainball>();
    // Current, previous and anchor position are the same point, so the ball starts without any
    // movement of its own.
    b->x = b->old_x = b->anchor_x = x;
    b->y = b->old_y = b->anchor_y = y;
    b->radius = radius;
    b->pinned = 1;
    b->mass = b->solve_mass = 99;
    world->visible_mainballs.push_back(b);
    return b;
  }
  // One frame of the rope as the play loop runs it, on the input set since
  // the last frame.
  void frame() {
    // Polling comes first so that the button is read as it is in this frame. A button seen up arms
    // the next click before update_rope runs; without such a frame between two presses the second
    // would count as the first still held.
    hp.poll_input();
    if (!hp.mouse_down()) world->button_released = 1;
    world->update_rope();
  }
  // Counts shots by their sound, over the whole test so far.
  int shots() { return static_cast<int>(hp.played_sounds("shot").size()); }
};

TEST_F(rope_test, holding_the_button_fires_one_hook) {
  hp.set_mouse(900, 100);
  hp.set_mouse_down(true);
  // A miss takes about 26 frames out and 26 back, so after 60 the hook is home with the button
  // still down and a second shot would have had time to show.
  for (int i = 0; i < 60; ++i) frame();
  EXPECT_EQ(shots(), 1);
  EXPECT_EQ(world->hook->state, 0);  // it flew out, came back and rests
  hp.set_mouse_down(false);
  frame();
  hp.set_mouse_down(true);
  frame();
  EXPECT_EQ(shots(), 2);
}

TEST_F(rope_test, a_shot_flies_at_20_units_a_frame_towards_the_pointer_with_its_line) {
  hp.set_mouse(1000, 384);
  hp.set_mouse_down(true);
  frame();
  ASSERT_EQ(world->hook->state, 1);
  // Taken after the frame, because it is the shot that picks the hand.
  const auto& hand = world->rope_hand;
  EXPECT_DOUBLE_EQ(std::hypot(world->hook->vx, world->hook->vy), 20);
  // First move in the same call: 20 units from the hand.
  EXPECT_NEAR(std::hypot(world->hook->x - hand->x, world->hook->y - hand->y), 20, 1e-9);
  EXPECT_EQ(world->hook->radius, 5);
  EXPECT_EQ(world->hook->mass, 1.0);
  EXPECT_EQ(world->hook->image, world->media.img_ball);
  EXPECT_EQ(world->hook_line->ball_a, hand);
  EXPECT_EQ(world->hook_line->ball_b, world->hook);
  EXPECT_EQ(world->hook_line->thickness, 5);
  EXPECT_EQ(world->button_released, 0);
  ASSERT_EQ(hp.played_sounds("shot").size(), 1u);
  EXPECT_NEAR(hp.played_sounds("shot")[0].volume, 0.5 * 0.7, 1e-6);
  // Drawn grey: the hook ball, then its line.
  const auto images = hp.current_frame().of_kind(tdraw_kind::image);
  ASSERT_GE(images.size(), 2u);
  EXPECT_EQ(images[0]->image_path, "ball");
  EXPECT_EQ(images[0]->r, 160);
  EXPECT_EQ(images[1]->image_path, "rect");
}

struct thand_case {
  double pointer_dx;  // from the monkey's centre column, pixels
  // Index into the monkey's balls of the hand expected to fire.
  size_t hand;
};

class hand_test : public rope_test, public testing::WithParamInterface<thand_case> {};

TEST_P(hand_test, the_hand_on_the_pointers_side_fires) {
  // A centre column on a whole pixel, so the pointer can sit exactly on it.
  world->camera_x = world->monkey->centre_x;
  const double column = centre_column();
  ASSERT_EQ(column, 512);
  hp.set_mouse(static_cast<int>(column + GetParam().pointer_dx), 100);
  hp.set_mouse_down(true);
  frame();
  EXPECT_EQ(world->hook->state, 1);
  EXPECT_EQ(world->rope_hand, world->monkey->balls[GetParam().hand]);
}

// The cases at -1, 0 and 1 pin the boundary: a pointer exactly on the column still goes to ball
// 15, one pixel further right to ball 16.
INSTANTIATE_TEST_SUITE_P(columns, hand_test,
                         testing::Values(thand_case{-200, 15}, thand_case{-1, 15}, thand_case{0, 15}, thand_case{1, 16},
                                         thand_case{200, 16}));

TEST_F(rope_test, a_click_exactly_on_the_hand_is_no_shot) {
  const auto& hand = world->monkey->balls[16];
  const tview v = world->view();
  // Put the hand on a whole pixel right of the centre, and the pointer on it.
  hand->x = world->camera_x + 100;
  hand->y = world->camera_y + 50;
  ASSERT_EQ(world_to_screen(hand->x, v.camera_x, v.zoom, v.screen_width), 612);
  // The screen's middle is 512, 384 and one unit is one pixel here, so the hand's offset of 100,
  // 50 from the camera lands on 612, 434.
  hp.set_mouse(612, 434);
  hp.set_mouse_down(true);
  frame();
  EXPECT_EQ(world->hook->state, 0);
  EXPECT_EQ(shots(), 0);
  // The way from hand to pointer has length zero here; scaling it to the flying speed would divide
  // by zero and leave a velocity that is not a number.
  EXPECT_TRUE(std::isfinite(world->hook->vx));
  // The click is used up: keeping it down fires nothing, a new click does.
  hp.set_mouse(900, 100);
  frame();
  EXPECT_EQ(shots(), 0);
  hp.set_mouse_down(false);
  frame();
  hp.set_mouse_down(true);
  frame();
  EXPECT_EQ(shots(), 1);
}

TEST_F(rope_test, a_missed_hook_turns_at_500_and_returns_in_26_frames_onto_the_hand) {
  // The right hand on a whole pixel and the pointer level with it: the hook
  // flies exactly 20 units a frame along x.
  const auto& hand = world->monkey->balls[16];
  hand->x = world->camera_x + 100;
  hand->y = world->camera_y + 50;
  hp.set_mouse(1000, 434);
  hp.set_mouse_down(true);
  frame();
  hp.set_mouse_down(false);
  // Starts at 1 because the frame that fired has already moved the hook its first 20 units.
  int flying = 1;
  while (world->hook->state == 1) {
    frame();
    ++flying;
  }
  EXPECT_EQ(flying, 26);  // 26 x 20 = 520 > 500 while 25 x 20 = 500 is not
  ASSERT_EQ(world->hook->state, 2);
  int returning = 0;
  while (world->hook->state == 2) {
    frame();
    ++returning;
  }
  // The hook turned 520 units out, and 520 / 20 is 26 moves back.
  EXPECT_EQ(returning, 26);
  EXPECT_EQ(world->hook->state, 0);
  EXPECT_EQ(world->hook->x, world->rope_hand->x);
  EXPECT_EQ(world->hook->y, world->rope_hand->y);
  // An idle hook is not drawn.
  hp.flip(false);
  // The flip before this closed the frame holding the flight's draw calls, so what is looked at
  // next comes from this idle step alone.
  frame();
  EXPECT_TRUE(hp.current_frame().of_kind(tdraw_kind::image).empty());
}

TEST_F(rope_test, a_grab_strings_the_rope_reports_the_height_and_sprays_sparks) {
  world->best_height = -1000;  // the monkey is far below the start
  const auto& hand = world->monkey->balls[16];
  auto ball = grab_ball_at(hand->x + 100, hand->y, 40);
  // The cast drops a fraction of a pixel, so the shot is not perfectly level; the ball's radius of
  // 40 easily takes that up.
  hp.set_mouse(1000, static_cast<int>(world_to_screen(hand->y, world->camera_y, world->zoom, 768)));
  hp.set_mouse_down(true);
  int frames = 0;
  // The ball's near edge is 60 units away, about three moves, so the limit of 20 frames just keeps
  // a failed grab from looping on.
  while (world->rope->attached == 0 && frames < 20) {
    frame();
    ++frames;
  }
  ASSERT_EQ(world->rope->attached, 1);
  EXPECT_EQ(world->hook->state, 0);
  EXPECT_EQ(hp.played_sounds("hit").size(), 1u);
  // Floor and a plain cast differ below zero: a ball at y 1000 gives -14.29 + 5 = -9.29, which is
  // -10 feet and not -9.
  const int feet = static_cast<int>(std::floor(-ball->y / 70 + 5));
  EXPECT_EQ(world->best_height, feet);
  ASSERT_EQ(world->labels.size(), 1u);
  EXPECT_EQ(world->labels[0]->text, std::to_string(feet) + "ft!");
  EXPECT_EQ(world->labels[0]->x, ball->x);
  ASSERT_EQ(world->rope->balls.size(), 10u);
  EXPECT_EQ(world->rope->balls.front()->x, world->hook->x);
  EXPECT_EQ(world->rope->balls.front()->pinned, 1);
  EXPECT_EQ(world->rope->balls.back()->x, hand->x);
  // The grip is kept apart from the rope's own links: one link tying the hand to the rope's last
  // ball.
  ASSERT_EQ(world->rope_grip->links.size(), 1u);
  EXPECT_EQ(world->rope_grip->links[0]->ball_a, hand);
  EXPECT_EQ(world->rope_grip->links[0]->ball_b, world->rope->balls.back());
  EXPECT_EQ(world->rope_grip->links[0]->rest_length, 20);
  EXPECT_EQ(world->sparks.size(), 10u);
  // The button still held does not let go; a fresh click does.
  frame();
  EXPECT_EQ(world->rope->attached, 1);
  hp.set_mouse_down(false);
  frame();
  hp.set_mouse_down(true);
  frame();
  EXPECT_EQ(world->rope->attached, 0);
  EXPECT_EQ(world->hook->state, 0);
}

// y grows downwards, so a negative y is a higher grab.
struct theight_case {
  double y;
  int feet;
};

class grab_height_test : public rope_test, public testing::WithParamInterface<theight_case> {};

TEST_P(grab_height_test, the_grab_height_is_floor_of_5_minus_y_over_70) {
  world->best_height = -100;
  // No shot is fired here, so the state, the hand and both ends of the line, which a shot would
  // have set, are filled in directly.
  world->hook->state = 1;
  world->rope_hand = world->monkey->balls[16];
  world->hook->x = 0;
  world->hook->y = GetParam().y;
  world->hook->vx = world->hook->vy = 0;
  world->hook_line->ball_a = world->rope_hand;
  world->hook_line->ball_b = world->hook;
  grab_ball_at(0, GetParam().y, 40);
  world->hook->x = -20;  // flies 0 this frame: touching already
  world->update_rope();
  EXPECT_EQ(world->best_height, GetParam().feet);
  ASSERT_EQ(world->labels.size(), 1u);
  EXPECT_EQ(world->labels[0]->text, std::to_string(GetParam().feet) + "ft!");
  EXPECT_EQ(grab_height_feet(GetParam().y), GetParam().feet);
}

// One foot is 70 units and y 0 counts as 5: -70 gives exactly 6, while -69 gives 5.99 and stays at
// 5.
INSTANTIATE_TEST_SUITE_P(heights, grab_height_test,
                         testing::Values(theight_case{0, 5}, theight_case{-70, 6}, theight_case{-69, 5},
                                         theight_case{70, 4}, theight_case{-700, 15}));

TEST_F(rope_test, a_lower_grab_keeps_the_best_height_but_still_shows_its_label) {
  world->best_height = 40;
  world->rope_hand = world->monkey->balls[16];
  world->hook->state = 1;
  world->hook->x = world->hook->y = 0;
  world->hook_line->ball_a = world->rope_hand;
  world->hook_line->ball_b = world->hook;
  grab_ball_at(0, 0, 40);
  world->update_rope();
  EXPECT_EQ(world->best_height, 40);
  ASSERT_EQ(world->labels.size(), 1u);
  EXPECT_EQ(world->labels[0]->text, "5ft!");
}

TEST_F(rope_test, without_energy_a_click_does_nothing_and_a_held_rope_drops) {
  world->monkey->energy = 0;
  hp.set_mouse(900, 100);
  hp.set_mouse_down(true);
  frame();
  EXPECT_EQ(world->hook->state, 0);
  EXPECT_EQ(shots(), 0);

  hp.set_mouse_down(false);
  world->rope_hand = world->monkey->balls[16];
  world->attach_rope(1000, 500, 1000, 900);
  ASSERT_EQ(world->rope->attached, 1);
  frame();
  EXPECT_EQ(world->rope->attached, 0);
  // The button is up, so frame() had just set this to 1; the 0 comes from the drop itself, which
  // uses up the click.
  EXPECT_EQ(world->button_released, 0);
}

TEST_F(rope_test, a_rope_caught_with_energy_between_the_two_limits_drops_in_the_same_frame) {
  world->monkey->energy = f32(0.00005);
  const auto& hand = world->monkey->balls[16];
  grab_ball_at(hand->x + 30, hand->y, 20);
  hp.set_mouse(1000, static_cast<int>(world_to_screen(hand->y, world->camera_y, world->zoom, 768)));
  hp.set_mouse_down(true);
  // One step does it all: the shot moves 20 units towards a ball 30 away with radius 20, grabs it
  // and loses it again. The hit sound is what tells this from a grab that never happened, since
  // attached would be 0 either way.
  frame();
  EXPECT_EQ(hp.played_sounds("hit").size(), 1u);
  EXPECT_EQ(world->rope->attached, 0);
}

struct tlength_case {
  bool shorten, lengthen;
  double before, after;
};

class rope_length_test : public rope_test, public testing::WithParamInterface<tlength_case> {};

TEST_P(rope_length_test, w_and_s_change_every_rope_link_within_the_limits) {
  world->rope_hand = world->monkey->balls[16];
  // The 90 units are shared by nine links between ten balls, 10 each, before the case's own length
  // replaces that.
  world->attach_rope(0, 0, 0, 90);
  for (const auto& l : world->rope->links) l->rest_length = GetParam().before;
  world->rope_grip->links[0]->rest_length = 20;
  hp.hold(tkey::w, GetParam().shorten);
  hp.hold(tkey::s, GetParam().lengthen);
  world->adjust_rope_length();
  // The step is 0.6 rounded to a float, about 2.4e-8 off the double, so this tolerance would catch
  // a step computed with the plain double.
  for (const auto& l : world->rope->links) EXPECT_NEAR(l->rest_length, GetParam().after, 1e-12);
  EXPECT_EQ(world->rope_grip->links[0]->rest_length, 20);
}

// Lengths stay within 0.1 and 50. With both keys held the shortening is applied and limited first:
// from 0.1 it stays at 0.1 and then grows to 0.7, and from 50 it drops to 49.4 and is brought back
// to 50.
INSTANTIATE_TEST_SUITE_P(keys, rope_length_test,
                         testing::Values(tlength_case{true, true, 10, 10},
                                         tlength_case{true, true, 0.1, 0.1 + f32(0.6)},
                                         tlength_case{true, true, 50, 50}, tlength_case{true, false, 10, 10 - f32(0.6)},
                                         tlength_case{false, true, 10, 10 + f32(0.6)},
                                         tlength_case{true, false, 0.3, 0.1}, tlength_case{false, true, 49.9, 50},
                                         tlength_case{false, false, 7, 7}));

TEST_F(rope_test, the_arrow_keys_work_like_w_and_s_and_nothing_changes_without_a_rope) {
  world->rope_hand = world->monkey->balls[16];
  world->attach_rope(0, 0, 0, 90);
  hp.hold(tkey::up, true);
  world->adjust_rope_length();
  EXPECT_NEAR(world->rope->links[0]->rest_length, 10 - f32(0.6), 1e-12);
  // Clearing the flag leaves the links in place, so the unchanged length shows that the key, still
  // held, is ignored without a rope.
  world->rope->attached = 0;
  world->adjust_rope_length();
  EXPECT_NEAR(world->rope->links[0]->rest_length, 10 - f32(0.6), 1e-12);
  hp.hold(tkey::up, false);
  hp.hold(tkey::down, true);
  hp.poll_input();  // the next frame
  world->rope->attached = 1;
  world->adjust_rope_length();
  // One step down from 10 to 9.4 and one step up again.
  EXPECT_NEAR(world->rope->links[0]->rest_length, 10, 1e-12);
}

TEST_F(rope_test, w_held_long_enough_leaves_every_link_at_the_shortest) {
  world->rope_hand = world->monkey->balls[16];
  world->attach_rope(0, 0, 0, 450);
  hp.hold(tkey::w, true);
  // The links start at 450 / 9 = 50, and 49.9 / 0.6 needs 84 steps, so 200 calls go well past the
  // limit. The exact comparison below holds because the length is set to the limit itself.
  for (int i = 0; i < 200; ++i) world->adjust_rope_length();
  for (const auto& l : world->rope->links) EXPECT_EQ(l->rest_length, 0.1);
}

}  // namespace
