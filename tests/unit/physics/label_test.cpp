// The floating height label: growth, fade, colour and expiry.
#include <gtest/gtest.h>

#include "physics/label.h"
#include "platform/numbers.h"
#include "support/headless_fixture.h"

namespace {

// Follows a label through three stages: init resets it at a place with random whole-number
// colours, draw works out size and opacity from its age, and update ages it until it reports
// expiry. The headless fixture supplies the random generator and records the frame, so the drawn
// text can be read back as data.
class label : public headless_test {};

TEST_F(label, init_places_the_text_with_a_random_colour_and_steps_of_two) {
  for (int seed : {1, 2, 3, 4, 5, 6, 7, 8}) {
    hp.rng().seed(seed);
    tlabel l;
    // A stale age from earlier use must not survive init.
    l.age = 12;
    l.init(30, -40, "7ft!");
    EXPECT_EQ(l.x, 30);
    EXPECT_EQ(l.y, -40);
    EXPECT_EQ(l.text, "7ft!");
    EXPECT_EQ(l.age, 0);
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(l.colour[i], 0);
      EXPECT_LE(l.colour[i], 255);
      EXPECT_EQ(l.colour[i], static_cast<float>(static_cast<int>(l.colour[i])));
      EXPECT_TRUE(l.colour_step[i] == 2 || l.colour_step[i] == -2);
    }
  }
}

struct age_case {
  int age;
  double scale;
  double alpha;
};

class label_age : public label, public ::testing::WithParamInterface<age_case> {};

TEST_P(label_age, grows_and_fades_with_age) {
  const age_case& c = GetParam();
  tlabel l;
  l.init(100, 50, "12ft!");
  l.colour[0] = 12.9f;
  l.colour[1] = 0.2f;
  l.colour[2] = 254.99f;
  // Set after init, which puts the age back to 0. At 35 of 70 the growth is 1.3 x 0.5 = 0.65 and
  // the alpha 3 x 0.5 = 1.5, which is drawn as 1.
  l.age = c.age;
  tview view;
  view.zoom = 0.5;
  view.camera_x = 100;
  view.camera_y = 0;
  l.draw(view);
  EXPECT_NEAR(l.scale, c.scale, 1e-6) << c.age;
  EXPECT_NEAR(l.alpha, c.alpha, 1e-6) << c.age;
  auto texts = hp.current_frame().of_kind(tdraw_kind::text);
  ASSERT_EQ(texts.size(), 1u);
  const tdraw_call& d = *texts[0];
  EXPECT_EQ(d.text, "12ft!");
  EXPECT_NEAR(d.scale_x, l.scale * 0.5, 1e-12);
  EXPECT_NEAR(d.scale_y, l.scale * 0.5, 1e-12);
  EXPECT_NEAR(d.alpha, std::min(1.0, std::max(0.0, c.alpha)), 1e-6);
  EXPECT_EQ(d.r, 12);
  EXPECT_EQ(d.g, 0);
  EXPECT_EQ(d.b, 254);
  // Centred on the label's screen point (512, 384 + 25).
  EXPECT_NEAR(d.x, 512 - d.w / 2 * l.scale * 0.5, 1e-9);
  EXPECT_NEAR(d.y, 409 - d.h / 2 * l.scale * 0.5, 1e-9);
  EXPECT_EQ(hp.scale_x(), 1);
  EXPECT_EQ(hp.alpha(), 1);
}

INSTANTIATE_TEST_SUITE_P(cases, label_age,
                         ::testing::Values(age_case{0, 0, 3}, age_case{35, 0.65, 1.5}, age_case{63, 1.17, 0.3},
                                           age_case{70, f32(1.3), 0}));

TEST_F(label, the_exact_growth_factor_is_the_float_1_3) {
  tlabel l;
  l.init(0, 0, "x");
  l.age = 35;
  l.draw(tview{});
  // This differs from 0.65 by about 2.4e-8, too little for the 1e-6 tolerance above to notice, so
  // only exact equality pins the constant.
  EXPECT_EQ(l.scale, 0.5 * f32(1.3));
}

TEST_F(label, update_expires_on_the_71st_call_and_drifts_the_colour) {
  tlabel l;
  l.init(0, 0, "5ft!");
  l.colour[0] = 100;
  l.colour[1] = 100;
  l.colour[2] = 100;
  int calls = 0;
  bool expired = false;
  while (!expired && calls < 1000) {
    expired = l.update();
    ++calls;
  }
  EXPECT_EQ(calls, 71);
  EXPECT_EQ(l.age, 71);
  // An odd number of equal moves cannot cancel out, so 71 moves of 2 cannot lead back to 100.
  EXPECT_NE(l.colour[0], 100);  // moved by 2 each step, turning now and then
}

}  // namespace
