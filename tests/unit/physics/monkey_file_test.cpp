// The game's own monkey, media/man.txt, loaded with the game's arguments and
// stepped hanging from the rope: it meets what the game needs of it and stays
// in one piece.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "physics/body_file.h"
#include "physics/monkey.h"
#include "physics/rope.h"
#include "physics/step.h"
#include "platform/numbers.h"
#include "support/headless_fixture.h"

namespace {

class game_monkey : public headless_folder_test {
 protected:
  void SetUp() override {
    headless_folder_test::SetUp();
    if (!std::filesystem::exists("media/man.txt")) GTEST_SKIP() << "media/man.txt not built yet";
    load_body("media/man.txt", *monkey, 0.5, f32(0.6), nullptr, nullptr, nullptr, nullptr, 0.0, -1000.0, 1.0, 0.5);
  }
  std::shared_ptr<tmonkey> monkey = std::make_shared<tmonkey>();
};

TEST_F(game_monkey, has_the_face_first_and_the_hands_where_the_game_finds_them) {
  ASSERT_GE(monkey->balls.size(), 17u);
  EXPECT_EQ(monkey->balls[0]->name, "face");
  EXPECT_EQ(monkey->balls[15]->id, 17);
  EXPECT_EQ(monkey->balls[16]->id, 18);
  EXPECT_GE(monkey->links.size(), 8u);
  EXPECT_TRUE(hp.dialogs().empty());
}

TEST_F(game_monkey, hangs_from_the_rope_in_one_piece) {
  ASSERT_GE(monkey->balls.size(), 17u);
  auto rope = std::make_shared<trope>();
  auto grip = std::make_shared<tgrip>();
  const ref<tball>& hand = monkey->balls[16];
  rope->build(hand->x + 100, hand->y - 200, hand->x, hand->y, 5, 10, nullptr, nullptr);
  grip->build(5, 20, hand, rope->balls.back(), nullptr);
  tlist<tbody> bodies = {rope, grip, monkey};
  for (int i = 0; i < 21; ++i) physics_step(bodies, 1.0, 0.0);  // the settle steps
  for (int i = 0; i < 600; ++i) physics_step(bodies, 1.0, f32(0.197));
  for (const auto& b : monkey->balls) ASSERT_TRUE(std::isfinite(b->x) && std::isfinite(b->y));
  for (const auto& l : monkey->links) {
    double d = std::hypot(l->ball_a->x - l->ball_b->x, l->ball_a->y - l->ball_b->y);
    EXPECT_NEAR(d, l->rest_length, 0.25 * l->rest_length + 2) << "a link pulled apart";
  }
  monkey->update_centre();
  // Hanging below the grab point, within the rope's and the body's length.
  EXPECT_GT(monkey->centre_y, rope->balls[0]->y);
  EXPECT_LT(std::hypot(monkey->centre_x - rope->balls[0]->x, monkey->centre_y - rope->balls[0]->y), 600);
}

}  // namespace
