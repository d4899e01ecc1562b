// Opening the display, the media that belong to it, and the splash.
#include <gtest/gtest.h>

#include "app/app.h"
#include "platform/maker.h"
#include "support/app_fixture.h"

namespace {

using namespace app_test;

// These tests open the display on a headless platform and read back what it recorded: mode, font,
// loaded images, presented frames and text drawn. The splash tests call open_display first,
// because the splash draws with the display, font and images set up there, while the sounds are
// expected only once show_splash has returned. The app and hp share their state within a test, so
// a count taken after a second call includes the first, and tests that need one call alone compare
// with a value saved before it.
class display_test : public app_folder_test {
 protected:
  tapp app;
};

// The three modes are opened in a row on one app, so each open must also replace the mode before
// it. Only the last case asks for full screen.
TEST_F(display_test, ResolutionsOpenTheirModes) {
  struct tcase {
    int full, res, width, height;
  };
  const tcase cases[] = {{0, 1, 640, 480}, {0, 2, 800, 600}, {1, 3, 1024, 768}};
  for (const tcase& c : cases) {
    app.open_display(c.full, c.res, true);
    EXPECT_EQ(app.screen_width, c.width);
    EXPECT_EQ(app.screen_height, c.height);
    EXPECT_EQ(hp.display().width, c.width);
    EXPECT_EQ(hp.display().height, c.height);
    EXPECT_EQ(hp.display().fullscreen, c.full == 1);
  }
}

// Images outlive the display but the font does not: the second open closes the first display and
// loads the font again, giving 2 font loads, while the image count stays at 15.
TEST_F(display_test, OpeningSetsBlendFontPointerAndLoadsImagesOnce) {
  app.open_display(0, 3, false);
  EXPECT_TRUE(hp.display_open());
  EXPECT_TRUE(hp.pointer_shown());
  EXPECT_TRUE(hp.alpha_blend());
  EXPECT_TRUE(hp.font_loaded());
  EXPECT_EQ(hp.font_path(), "media/zekton__.ttf");
  EXPECT_EQ(hp.image_load_count(), 15);
  // Every image but the logo and the pointer is drawn around its centre.
  struct tcase {
    const image_ref* field;
    const char* path;
    bool centred;
  };
  const tcase cases[] = {
      {&app.media.img_pancia, "media/pancia.png", true}, {&app.media.img_mainball, "media/mainball+0.png", true},
      {&app.media.img_ball, "media/ball.png", true},     {&app.media.img_rect, "media/rect.png", true},
      {&app.media.img_logo, "media/logo.png", false},    {&app.media.img_banana, "media/banana.png", true},
      {&app.media.img_star, "media/star.png", true},     {&app.media.img_click, "media/click.png", true},
      {&app.media.img_mouse, "media/mouse.png", false},  {&app.media.img_w, "media/w.png", true},
      {&app.media.img_a, "media/a.png", true},           {&app.media.img_s, "media/s.png", true},
      {&app.media.img_d, "media/d.png", true},           {&app.media.img_key, "media/key.png", true},
      {&app.media.img_face, "media/face.png", true},
  };
  for (const tcase& c : cases) {
    if (!fs::exists(c.path)) continue;  // a picture the media are still missing
    ASSERT_NE(*c.field, nullptr) << c.path;
    EXPECT_EQ((*c.field)->path, c.path);
    EXPECT_EQ((*c.field)->centred, c.centred) << c.path;
  }
  // A new image could land at the same address, so the load count is checked along with the
  // pointer.
  const timage* logo = app.media.img_logo.get();
  app.open_display(1, 1, true);
  EXPECT_EQ(hp.image_load_count(), 15);
  EXPECT_EQ(app.media.img_logo.get(), logo);
  EXPECT_EQ(hp.display_close_count(), 1);
  EXPECT_EQ(hp.font_load_count(), 2);
}

TEST_F(display_test, TheSplashShowsLogoAndAddressForTwoSecondsWhileTheSoundsLoad) {
  app.open_display(0, 2, false);
  // Recording starts once the display is open, so the frame count below measures the splash.
  hp.keep_all_frames(true);
  const int64_t start_us = hp.now_us();
  app.show_splash();
  const auto& frames = hp.all_frames();
  // About 2000 ms at 60 frames per second.
  EXPECT_GE(frames.size(), 120u);
  EXPECT_LE(frames.size(), 124u);
  EXPECT_GT(hp.now_us() - start_us, 2000 * 1000);
  std::string address = maker_url();
  // The cast matters because tolower is undefined for a negative char.
  for (char& ch : address) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  for (const tframe& f : frames) {
    const tdraw_call* text = f.find_text(address);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->scale_x, 0.2);
    EXPECT_TRUE(same_colour(*text, 255, 255, 255));
    EXPECT_DOUBLE_EQ(text->y, 600 / 2 + 120);
    // The width w is unscaled, so it is multiplied by the 0.2 scale before centring: a w of 1000
    // covers 200 pixels and starts at x = 300.
    EXPECT_NEAR(text->x, (800 - text->w * 0.2) / 2, 1e-9);
    if (app.media.img_logo) {
      const auto images = f.of_kind(tdraw_kind::image);
      ASSERT_EQ(images.size(), 1u);
      // Integer division rounds down: 595 / 2 gives x = 297, and 325 / 2 - 50 gives y = 112.
      EXPECT_EQ(images[0]->x, (800 - 205) / 2);
      EXPECT_EQ(images[0]->y, (600 - 275) / 2 - 50);
      EXPECT_EQ(images[0]->scale_x, 1.0);
    }
  }
  // The address is drawn at 0.2, so the scale must be back at 1 or later drawing would shrink.
  EXPECT_EQ(hp.scale_x(), 1.0);
  EXPECT_EQ(hp.scale_y(), 1.0);
  for (const sound_ref* s : {&app.media.snd_shot, &app.media.snd_ban, &app.media.snd_hit, &app.media.snd_monkey,
                             &app.media.snd_block, &app.media.snd_music})
    EXPECT_NE(*s, nullptr);
  EXPECT_EQ(app.media.snd_monkey->path, "media/monkey.ogg");
  EXPECT_EQ(app.media.snd_music->path, "media/music.ogg");
}

// A build without the maker's site shows the logo alone.
TEST_F(display_test, WithoutASiteTheSplashShowsNoAddress) {
  set_maker("", "");
  app.open_display(0, 2, false);
  hp.keep_all_frames(true);
  app.show_splash();
  // With no frames the loop below would pass without checking anything.
  ASSERT_FALSE(hp.all_frames().empty());
  for (const tframe& f : hp.all_frames()) {
    EXPECT_TRUE(f.of_kind(tdraw_kind::text).empty()) << "frame " << f.index;
    if (app.media.img_logo) {
      EXPECT_EQ(f.of_kind(tdraw_kind::image).size(), 1u);
    }
  }
}

TEST_F(display_test, HoldingSpaceEnterOrEscEndsTheSplashAfterOneMoreFrame) {
  app.open_display(0, 3, false);
  for (tkey key : {tkey::space, tkey::enter, tkey::escape}) {
    const int64_t before = hp.frames_presented();
    // The key is down before the splash starts and released after it, so each pass tests one key
    // alone.
    hp.hold(key, true);
    app.show_splash();
    hp.hold(key, false);
    EXPECT_EQ(hp.frames_presented() - before, 2);
  }
}

TEST_F(display_test, ClosingTheWindowDuringTheSplashQuits) {
  app.open_display(0, 3, false);
  // The answer is queued beforehand, since the test gets no turn between the quit request and the
  // exception.
  hp.queue_confirm(true);
  hp.on_frame = [](theadless_platform& p, int64_t index) {
    if (index == 10) p.request_quit();
  };
  EXPECT_THROW(app.show_splash(), tprocess_end);
  // Frame indexes start at 0, so index 10 is the eleventh frame and none may follow it.
  EXPECT_EQ(hp.frames_presented(), 11);
  EXPECT_EQ(hp.end_status(), 0);
  ASSERT_EQ(hp.urls_opened().size(), 1u);
  EXPECT_EQ(hp.urls_opened()[0], maker_url());
}

TEST_F(display_test, WithoutMediaTheDisplayAndSplashStillWork) {
  // The folder must go before the display opens, because that is when the images load.
  fs::remove_all("media");
  app.open_display(0, 3, false);
  EXPECT_EQ(app.media.img_logo, nullptr);
  EXPECT_EQ(app.media.img_ball, nullptr);
  app.show_splash();
  EXPECT_EQ(app.media.snd_monkey, nullptr);
  EXPECT_TRUE(hp.last_frame().of_kind(tdraw_kind::image).empty());
  EXPECT_GE(hp.frames_presented(), 120);
}

}  // namespace
