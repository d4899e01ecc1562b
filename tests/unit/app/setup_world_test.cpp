// What a new world borrows from the application.
#include <gtest/gtest.h>

#include "app/app.h"
#include "game/world.h"
#include "support/app_fixture.h"

namespace {

using namespace app_test;

// Checks what setup_world hands to a fresh world: the volumes, the screen size, the difficulty
// asked for, and the sounds and images. The media are compared by pointer, because the world is
// meant to share the application's objects. The display is opened and the splash shown before any
// world is set up, and the test then goes through difficulties 0 to 3 with a new world each time.
class setup_world_test : public app_folder_test {};

TEST_F(setup_world_test, CopiesSettingsDifficultyScreenAndSharedMedia) {
  tapp app;
  app.music_volume = 3;
  app.sound_volume = 9;
  app.open_display(0, 2, false);
  app.show_splash();
  for (int difficulty = 0; difficulty <= 3; ++difficulty) {
    // Owned by the loop body, so each world, and its hold on the media, is gone before the next
    // pass.
    auto world = std::make_unique<tworld>();
    app.setup_world(*world, difficulty);
    EXPECT_EQ(world->difficulty, difficulty);
    EXPECT_EQ(world->music_volume, 3);
    EXPECT_EQ(world->sound_volume, 9);
    EXPECT_EQ(world->screen_width, 800);
    EXPECT_EQ(world->screen_height, 600);
    // The same objects, not copies.
    EXPECT_EQ(world->media.snd_music, app.media.snd_music);
    EXPECT_EQ(world->media.snd_block, app.media.snd_block);
    EXPECT_EQ(world->media.snd_hit, app.media.snd_hit);
    EXPECT_EQ(world->media.snd_ban, app.media.snd_ban);
    EXPECT_EQ(world->media.snd_shot, app.media.snd_shot);
    // Two null pointers would also compare equal, so this makes sure there is a real sound to
    // share.
    EXPECT_NE(world->media.snd_shot, nullptr);
    EXPECT_EQ(world->media.img_pancia, app.media.img_pancia);
    EXPECT_EQ(world->media.img_ball, app.media.img_ball);
    EXPECT_EQ(world->media.img_mainball, app.media.img_mainball);
    EXPECT_EQ(world->media.img_banana, app.media.img_banana);
    EXPECT_EQ(world->media.img_face, app.media.img_face);
    EXPECT_EQ(world->media.img_star, app.media.img_star);
    EXPECT_EQ(world->media.img_click, app.media.img_click);
    EXPECT_EQ(world->media.img_mouse, app.media.img_mouse);
    EXPECT_EQ(world->media.img_w, app.media.img_w);
    EXPECT_EQ(world->media.img_a, app.media.img_a);
    EXPECT_EQ(world->media.img_s, app.media.img_s);
    EXPECT_EQ(world->media.img_d, app.media.img_d);
    EXPECT_EQ(world->media.img_rect, app.media.img_rect);
  }
  // The world lets go of the media; the application keeps them.
  EXPECT_EQ(app.media.snd_shot.use_count(), 1);
}

}  // namespace
