// Drawing of balls, bananas, sparks, the face, links, the monkey and the rope,
// checked on the draw calls the headless backend records.
#include <gtest/gtest.h>

#include <cmath>

#include "physics/ball.h"
#include "physics/monkey.h"
#include "physics/rope.h"
#include "physics_builders.h"
#include "platform/numbers.h"
#include "support/headless_fixture.h"

namespace {

// Checks what the draw methods send to the screen: position, scale, rotation, colour, alpha and
// order of the images. Each test sets up an object, calls its draw method with the shared view,
// and reads the recorded image calls of the current frame. World point (0, 0) lands on the screen
// centre (512, 384), and zoom stretches offsets from there. Scale, alpha and rotation are global
// drawing state, so the tests also check that a draw puts them back; colour is checked apart, as
// the objects treat it differently.
class drawing : public headless_test {
 protected:
  std::vector<const tdraw_call*> images() const { return hp.current_frame().of_kind(tdraw_kind::image); }
  const tdraw_call& only_image() const {
    auto calls = images();
    // ASSERT cannot be used in a function that returns a value, so a wrong count is just noted
    // here. at(0) then throws on an empty list instead of reading past it.
    EXPECT_EQ(calls.size(), 1u);
    return *calls.at(0);
  }
  // Neutral values are 1 for scale and alpha and 0 for rotation. A draw that left others behind
  // would distort whatever is drawn next.
  void expect_state_reset() const {
    EXPECT_EQ(hp.scale_x(), 1);
    EXPECT_EQ(hp.scale_y(), 1);
    EXPECT_EQ(hp.alpha(), 1);
    EXPECT_EQ(hp.rotation(), 0);
  }
  tview view;  // camera (0, 0), zoom 1, 1024 x 768
};

struct ball_scale_case {
  const char* name;
  double radius;
  double zoom;
  double scale;
};

class ball_scale : public drawing, public ::testing::WithParamInterface<ball_scale_case> {};

// The ball at (10, -20) is drawn at (522, 364) with zoom 1 and at (532, 344) with zoom 2. Drawing
// also stores the radius in screen pixels on the ball.
TEST_P(ball_scale, image_scaled_to_the_radius) {
  const ball_scale_case& c = GetParam();
  auto b = make_ball(10, -20, 1, c.radius);
  // The name picks the scale factor, so it is part of the case and not just a label.
  b->name = c.name;
  b->image = test_image("media/ball.png");
  view.zoom = c.zoom;
  hp.set_colour(1, 2, 3);
  b->draw(view);
  const tdraw_call& d = only_image();
  EXPECT_NEAR(d.scale_x, c.scale, 1e-7) << c.name;
  EXPECT_NEAR(d.scale_y, c.scale, 1e-7) << c.name;
  EXPECT_DOUBLE_EQ(d.x, 512 + 10 * c.zoom);
  EXPECT_DOUBLE_EQ(d.y, 384 - 20 * c.zoom);
  EXPECT_EQ(d.r, 1);  // the caller's colour
  EXPECT_DOUBLE_EQ(b->screen_radius, c.radius * c.zoom);
  expect_state_reset();
}

// Scale is radius * zoom / 150, but / 50 for a banana: 15 gives 0.1 for a normal ball and 0.3 for
// a banana.
INSTANTIATE_TEST_SUITE_P(cases, ball_scale,
                         ::testing::Values(ball_scale_case{"normal", 15, 1, 0.1}, ball_scale_case{"banana", 15, 1, 0.3},
                                           ball_scale_case{"normal", 15, 2, 0.2},
                                           ball_scale_case{"face", 150, 0.5, 0.5}));

TEST_F(drawing, the_exact_single_precision_factors_are_used) {
  auto b = make_ball(0, 0, 1, 15);
  b->image = test_image("media/ball.png");
  b->draw(view);
  const tdraw_call& d = only_image();
  // The two axes reach nearly the same scale through different float constants, 1/150 and 1/300
  // doubled. The comparison is exact, so swapping one form for the other can fail here.
  EXPECT_EQ(d.scale_x, 15 * f32(0.0066666668));
  EXPECT_EQ(d.scale_y, 15 * f32(0.0033333334) * 2);
}

// ox and oy place the neck relative to the face, with y growing downwards.
struct facing_case {
  const char* where;
  double ox, oy;
  double rotation;
};

class face_turning : public drawing, public ::testing::WithParamInterface<facing_case> {};

// The rotation is 0 with the neck below and 90 with it to the left. The face is drawn in white
// whatever the current colour is.
TEST_P(face_turning, top_points_away_from_the_other_ball) {
  const facing_case& c = GetParam();
  // A radius of 68.5 is the size at which the face image is drawn at scale 1.
  auto face = make_ball(100, 100, 1, 68.5);
  face->image = test_image("media/face.png");
  auto neck = make_ball(100 + c.ox, 100 + c.oy);
  hp.set_colour(10, 20, 30);
  face->draw_facing(view, *neck);
  const tdraw_call& d = only_image();
  EXPECT_NEAR(d.rotation, c.rotation, 1e-9) << c.where;
  EXPECT_EQ(d.r, 255);
  EXPECT_EQ(d.g, 255);
  EXPECT_EQ(d.b, 255);
  EXPECT_NEAR(d.scale_x, 1, 1e-6);
  EXPECT_NEAR(d.scale_y, 1, 1e-6);
  // draw_facing must hand back the colour it found, not leave its own white behind.
  int r, g, b;
  hp.get_colour(r, g, b);
  EXPECT_EQ(r, 10);
  EXPECT_EQ(g, 20);
  EXPECT_EQ(b, 30);
  expect_state_reset();
}

INSTANTIATE_TEST_SUITE_P(cases, face_turning,
                         ::testing::Values(facing_case{"below", 0, 10, 0}, facing_case{"above", 0, -10, 180},
                                           facing_case{"left", -10, 0, 90}, facing_case{"right", 10, 0, 270}));

struct banana_case {
  int state;
  int fade_left;
  double grow;
  double alpha;
};

class banana_drawing : public drawing, public ::testing::WithParamInterface<banana_case> {};

// In state 1 the size factor runs from 1 to 5 and alpha from 1 to 0 as fade_left falls from 60 to
// 0: at 30 they are 3 and 0.5. State 2 ignores fade_left.
TEST_P(banana_drawing, an_eaten_banana_swells_and_fades) {
  const banana_case& c = GetParam();
  tbanana banana;
  banana.radius = 25;
  banana.name = "banana";
  banana.image = test_image("media/banana.png");
  banana.state = c.state;
  banana.fade_left = c.fade_left;
  hp.set_colour(9, 9, 9);
  banana.draw(view);
  const tdraw_call& d = only_image();
  // 0.5 is the unswollen scale, radius 25 / 50.
  EXPECT_NEAR(d.scale_x, 0.5 * c.grow, 1e-6);
  EXPECT_NEAR(d.scale_y, 0.5 * c.grow, 1e-6);
  EXPECT_NEAR(d.alpha, c.alpha, 1e-12);
  EXPECT_EQ(d.r, 255);  // always white
  expect_state_reset();
}

INSTANTIATE_TEST_SUITE_P(cases, banana_drawing,
                         ::testing::Values(banana_case{2, 60, 1, 1}, banana_case{1, 60, 1, 1},
                                           banana_case{1, 30, 3, 0.5}, banana_case{1, 0, 5, 0},
                                           banana_case{2, 0, 1, 1}));

// Channels are cut to whole numbers, not rounded: 200.9 becomes 200 and 0.5 becomes 0. The alpha
// of 0.5 is exact as a float, so it can be compared with EXPECT_EQ.
TEST_F(drawing, a_spark_takes_its_colour_truncated_and_its_alpha) {
  tspark s;
  s.image = test_image("media/star.png");
  s.radius = 25;
  s.colour[0] = 200.9f;
  s.colour[1] = 0.5f;
  s.colour[2] = 255.0f;
  s.alpha = 0.5f;
  s.draw(view);
  const tdraw_call& d = only_image();
  EXPECT_EQ(d.r, 200);
  EXPECT_EQ(d.g, 0);
  EXPECT_EQ(d.b, 255);
  EXPECT_EQ(d.alpha, 0.5);
  expect_state_reset();
}

TEST_F(drawing, a_water_drop_is_blue) {
  tspark s;
  s.image = test_image("media/ball.png");
  // A red value is set on purpose, to show that the water flag overrides the spark's own colour.
  s.colour[0] = 200;
  s.water = 1;
  s.alpha = 1;
  s.draw(view);
  const tdraw_call& d = only_image();
  EXPECT_EQ(d.r, 0);
  EXPECT_EQ(d.g, 0);
  EXPECT_EQ(d.b, 255);
}

struct link_angle_case {
  double degrees;  // screen direction below the horizontal
  double rotation;
};

class plain_link : public drawing, public ::testing::WithParamInterface<link_angle_case> {};

// A link's rotation may differ from its direction by half a turn, which is the same line: 60 gives
// -120 and 180 gives 0, while 30 and 45 stay as they are.
TEST_P(plain_link, rotation_from_the_arc_tangent) {
  const link_angle_case& c = GetParam();
  double rad = c.degrees * std::acos(-1.0) / 180;
  auto a = make_ball(0, 0);
  // b is put 140 away from a in the wanted direction, so the length is the same in each case.
  auto b = make_ball(140 * std::cos(rad), 140 * std::sin(rad));
  auto link = make_link(a, b, 140, 5);
  link->image = test_image("media/rect.png");
  view.zoom = 2;
  link->draw(view);
  const tdraw_call& d = only_image();
  EXPECT_NEAR(d.rotation, c.rotation, 1e-4) << c.degrees;
  EXPECT_NEAR(d.scale_x, 280 * f32(0.0035714286), 1e-9);  // 140 world = 280 screen pixels
  EXPECT_NEAR(d.scale_y, 5 * f32(0.0035714286) * 2 * 2, 1e-12);
  // The image is centred between the two balls. Their screen positions are read after the draw,
  // since nothing else in this test sets them.
  EXPECT_NEAR(d.x, (a->screen_x + b->screen_x) / 2, 1e-9);
  EXPECT_NEAR(d.y, (a->screen_y + b->screen_y) / 2, 1e-9);
  expect_state_reset();
}

INSTANTIATE_TEST_SUITE_P(cases, plain_link,
                         ::testing::Values(link_angle_case{60, -120}, link_angle_case{30, 30}, link_angle_case{0, 0},
                                           link_angle_case{45, 45}, link_angle_case{-60, -60}, link_angle_case{90, -90},
                                           link_angle_case{-90, -90}, link_angle_case{180, 0}));

// The name tummy1 selects its own drawing: the image is centred at 0.7 of the way from a to b, 60
// * 0.7 = 42, not in the middle. Its rotation is 180 for a link pointing right, where a plain link
// has 0.
TEST_F(drawing, tummy1_of_length_60_is_drawn_70_percent_along) {
  auto a = make_ball(0, 0);
  auto b = make_ball(60, 0);
  auto link = make_link(a, b, 60, 3, "tummy1");
  link->image = test_image("media/pancia.png");
  link->draw(view);
  const tdraw_call& d = only_image();
  EXPECT_NEAR(d.scale_x, 1, 1e-6);
  // The height is a fixed third, taken from neither the length nor the thickness.
  EXPECT_EQ(d.scale_y, f32(0.33333334));
  EXPECT_NEAR(d.rotation, 180, 1e-9);
  // 0.3 is the float, 0.7 the double: the weights add up to a hair over 1.
  EXPECT_NEAR(d.x, 512 + 42, 1e-4);
  EXPECT_NEAR(d.y, 384, 1e-4);
  expect_state_reset();
}

TEST_F(drawing, tummy2_draws_the_belly_and_its_highlight_and_leaves_brown) {
  auto a = make_ball(0, 0);
  auto b = make_ball(0, 70);
  // The rest length of 40 differs from the real distance of 70 so that the two can be told apart
  // in the scales below.
  auto link = make_link(a, b, 40, 3, "tummy2");
  link->image = test_image("media/ball.png");
  hp.set_colour(monkey_red, monkey_green, monkey_blue);
  link->draw(view);
  auto calls = images();
  ASSERT_EQ(calls.size(), 2u);
  // Along the link the belly follows the current distance, 70 / 140 = 0.5; across it the rest
  // length, 40 / 200 = 0.2. So it stretches with the link but keeps its width.
  EXPECT_NEAR(calls[0]->scale_x, 70 * f32(0.0071428572), 1e-9);
  EXPECT_NEAR(calls[0]->scale_y, 40 * f32(0.005), 1e-9);
  EXPECT_NEAR(calls[0]->y, 384 + 42, 1e-4);  // 60 % of the way
  EXPECT_EQ(calls[0]->r, monkey_red);
  // The highlight comes second, so it lies on top: 1.5 times smaller, in the belly colour, and
  // halfway along at 35 instead of 42.
  EXPECT_NEAR(calls[1]->scale_x, calls[0]->scale_x / 1.5, 1e-12);
  EXPECT_NEAR(calls[1]->scale_y, calls[0]->scale_y / 1.5, 1e-12);
  EXPECT_NEAR(calls[1]->y, 384 + 35, 1e-4);
  EXPECT_EQ(calls[1]->r, belly_red);
  EXPECT_EQ(calls[1]->g, belly_green);
  EXPECT_EQ(calls[1]->b, belly_blue);
  int r, g, bl;
  // The links drawn afterwards use the current colour, so the belly colour must not stay set.
  hp.get_colour(r, g, bl);
  EXPECT_EQ(r, monkey_red);
  EXPECT_EQ(g, monkey_green);
  EXPECT_EQ(bl, monkey_blue);
  expect_state_reset();
}

// A monkey of 3 balls (face, neck, hand) and 9 plain links.
TEST_F(drawing, the_monkey_is_brown_with_link_7_on_top_and_the_face_last_in_white) {
  tmonkey m;
  m.balls = {make_ball(0, -20), make_ball(0, 0), make_ball(20, 0)};
  m.balls[0]->image = test_image("media/face.png");
  m.balls[1]->image = test_image("media/ball.png");
  m.balls[2]->image = test_image("media/ball.png");
  // Each link gets its own image path, which lets the recorded calls show the drawing order.
  for (int i = 0; i < 9; ++i) {
    auto l = make_link(m.balls[1], m.balls[2], 20);
    l->image = test_image("media/rect" + std::to_string(i) + ".png");
    m.links.push_back(l);
  }
  hp.set_colour(1, 2, 3);
  m.draw(view);
  auto calls = images();
  // Two balls without the face, nine links, link 7 once more, then the face: 13 calls, with link 7
  // repeated at index 11 and the face at 12.
  ASSERT_EQ(calls.size(), 2u + 9u + 1u + 1u);
  // Runs up to but not including the last call, which is the face and the one image that is not
  // brown.
  for (std::size_t i = 0; i + 1 < calls.size(); ++i) {
    EXPECT_EQ(calls[i]->r, monkey_red);
    EXPECT_EQ(calls[i]->g, monkey_green);
    EXPECT_EQ(calls[i]->b, monkey_blue);
    EXPECT_NE(calls[i]->image_path, "media/face.png");
  }
  EXPECT_EQ(calls[11]->image_path, "media/rect7.png");
  EXPECT_EQ(calls[12]->image_path, "media/face.png");
  EXPECT_EQ(calls[12]->r, 255);
  EXPECT_NEAR(calls[12]->rotation, 0, 1e-9);  // the neck is straight below the face
  int r, g, b;
  hp.get_colour(r, g, b);
  // The caller's 1, 2, 3 is not restored: a monkey leaves white behind.
  EXPECT_EQ(r, 255);
  EXPECT_EQ(g, 255);
  EXPECT_EQ(b, 255);
  expect_state_reset();
}

TEST_F(drawing, the_rope_is_grey) {
  trope rope;
  rope.build(0, 0, -90, 0, 5, 10, test_image("media/ball.png"), test_image("media/rect.png"));
  hp.set_colour(1, 2, 3);
  rope.draw(view);
  auto calls = images();
  // 19 images fit a chain of 10 balls joined by 9 links.
  ASSERT_EQ(calls.size(), 19u);
  for (const tdraw_call* c : calls) {
    EXPECT_EQ(c->r, 160);
    EXPECT_EQ(c->g, 160);
    EXPECT_EQ(c->b, 160);
  }
  expect_state_reset();
}

}  // namespace
