// What a new world borrows from the application.
#include <gtest/gtest.h>

#include "app/app.h"
#include "game/world.h"
#include "support/app_fixture.h"

namespace {

using namespace app_test;

class setup_world_test : public app_folder_test {};

TEST_F(setup_world_test, CopiesSettingsDifficultyScreenAndSharedMedia) {
  tapp app;
  app.music_volume = 3;
  app.sound_volume = 9;
  app.open_display(0, 2, false);
  app.show_splash();
  for (int difficulty = 0; difficulty <= 3; ++difficulty) {
    auto world = std::make_unique<tworld>();
    app.setup_world(*world, difficulty);
    EXPECT_EQ(world->difficulty, difficulty);
    EXPECT_EQ(world->music_volume, 3);
    EXPECT_EQ(world->sound_volume, 9);
    EXPECT_EQ(world->screen_width, 800);
    EXPECT_EQ(world->screen_height, 600);
    // The same objects, not copies.
    EXPECT_EQ(world->snd_music, app.snd_music);
    EXPECT_EQ(world->snd_block, app.snd_block);
    EXPECT_EQ(world->snd_hit, app.snd_hit);
    EXPECT_EQ(world->snd_ban, app.snd_ban);
    EXPECT_EQ(world->snd_shot, app.snd_shot);
    EXPECT_NE(world->snd_shot, nullptr);
    EXPECT_EQ(world->img_pancia, app.img_pancia);
    EXPECT_EQ(world->img_ball, app.img_ball);
    EXPECT_EQ(world->img_mainball, app.img_mainball);
    EXPECT_EQ(world->img_banana, app.img_banana);
    EXPECT_EQ(world->img_face, app.img_face);
    EXPECT_EQ(world->img_star, app.img_star);
    EXPECT_EQ(world->img_click, app.img_click);
    EXPECT_EQ(world->img_mouse, app.img_mouse);
    EXPECT_EQ(world->img_w, app.img_w);
    EXPECT_EQ(world->img_a, app.img_a);
    EXPECT_EQ(world->img_s, app.img_s);
    EXPECT_EQ(world->img_d, app.img_d);
    EXPECT_EQ(world->img_rect, app.img_rect);
  }
  // The world lets go of the media; the application keeps them.
  EXPECT_EQ(app.snd_shot.use_count(), 1);
}

}  // namespace
