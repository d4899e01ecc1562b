// The SDL backend in a real window: what it draws is read back from the
// frame buffer, input arrives as SDL events, sound goes to SDL's dummy
// audio driver. Run under Xvfb (xvfb_run.sh).
#include "platform/sdl/sdl_platform.h"

#include <SDL_image.h>
#include <SDL_opengl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "e2e/window_pixel.h"
#include "platform/headless/headless_platform.h"
#include "support/headless_fixture.h"

namespace {

struct trgb {
  int r, g, b;
};

class sdl_test : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    dir = std::make_unique<tscoped_temp_dir>();
    p = std::make_unique<tsdl_platform>();
    install_platform(p.get());
  }
  void TearDown() override {
    install_platform(nullptr);
    p.reset();
    dir.reset();
  }

  // The colour at a pixel of the drawable, counted from its top-left.
  trgb pixel(int x, int y) {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(p->window(), &w, &h);
    unsigned char rgba[4] = {};
    p->flush_quads();
    glReadBuffer(GL_BACK);
    glReadPixels(x, h - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2]};
  }

  // A solid picture written as a PNG.
  void write_png(const std::string& path, int w, int h, SDL_Color c) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
  }

  void push_key(SDL_EventType type, SDL_Keycode key, int repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    e.key.repeat = static_cast<Uint8>(repeat);
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&e);
  }

  std::unique_ptr<tscoped_temp_dir> dir;
  std::unique_ptr<tsdl_platform> p;
};

::testing::AssertionResult near(trgb got, trgb want, int tolerance = 8) {
  if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
      std::abs(got.b - want.b) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got " << got.r << "," << got.g << "," << got.b << " want " << want.r << ","
                                       << want.g << "," << want.b;
}

TEST_F(sdl_test, TheContextIsOpenGl21) {
  p->open_display(640, 480, false);
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  ASSERT_NE(version, nullptr);
  // MESA_GL_VERSION_OVERRIDE=2.1 in the test's environment gives exactly 2.1.
  if (const char* want = std::getenv("MESA_GL_VERSION_OVERRIDE")) {
    EXPECT_EQ(std::strncmp(version, want, 3), 0) << version;
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  // Colour only: a depth or stencil buffer would cost the software renderer
  // its fast path for opaque rectangles.
  GLint depth = -1, stencil = -1;
  glGetIntegerv(GL_DEPTH_BITS, &depth);
  glGetIntegerv(GL_STENCIL_BITS, &stencil);
  EXPECT_EQ(depth, 0);
  EXPECT_EQ(stencil, 0);
}

TEST_F(sdl_test, RectanglesTakeColourPositionAndClearColour) {
  p->open_display(640, 480, false);
  p->set_clear_colour(0, 0, 255);
  p->clear_screen();
  p->set_colour(255, 0, 0);
  p->draw_rect(10, 20, 30, 40);
  EXPECT_TRUE(near(pixel(25, 40), {255, 0, 0}));
  EXPECT_TRUE(near(pixel(11, 21), {255, 0, 0}));
  EXPECT_TRUE(near(pixel(5, 40), {0, 0, 255}));
  EXPECT_TRUE(near(pixel(25, 62), {0, 0, 255}));
  EXPECT_TRUE(near(pixel(45, 40), {0, 0, 255}));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(sdl_test, ScaleAndRotationTurnAroundTheDrawingPoint) {
  p->open_display(640, 480, false);
  p->clear_screen();
  p->set_colour(255, 255, 255);
  p->set_rotation(90);  // clockwise on the screen: +x turns into +y
  p->draw_rect(100, 100, 40, 4);
  EXPECT_TRUE(near(pixel(98, 120), {255, 255, 255}));
  EXPECT_TRUE(near(pixel(120, 102), {0, 0, 0}));
  p->set_rotation(0);
  p->set_scale(2, 3);
  p->draw_rect(300, 300, 10, 10);  // covers 300..320 x 300..330
  EXPECT_TRUE(near(pixel(318, 328), {255, 255, 255}));
  EXPECT_TRUE(near(pixel(322, 310), {0, 0, 0}));
}

TEST_F(sdl_test, AlphaBlendsOverWhatIsThere) {
  p->open_display(640, 480, false);
  p->set_alpha_blend();
  p->clear_screen();
  p->set_alpha(0.5);
  p->draw_rect(0, 0, 50, 50);
  EXPECT_TRUE(near(pixel(25, 25), {128, 128, 128}, 3));
  p->set_alpha(7);  // clamped to 1
  p->draw_rect(100, 0, 50, 50);
  EXPECT_TRUE(near(pixel(125, 25), {255, 255, 255}, 1));
  p->set_alpha(-1);  // clamped to 0
  p->draw_rect(200, 0, 50, 50);
  EXPECT_TRUE(near(pixel(225, 25), {0, 0, 0}, 1));
}

TEST_F(sdl_test, ImagesDrawAtTheirHandleTintedByTheColour) {
  p->open_display(640, 480, false);
  write_png("green.png", 16, 16, {0, 255, 0, 255});
  EXPECT_FALSE(p->load_image("missing.png"));
  image_ref img = p->load_image("green.png");
  ASSERT_TRUE(img);
  EXPECT_EQ(img->width, 16);
  EXPECT_EQ(img->height, 16);
  p->clear_screen();
  p->draw_image(img, 100, 100);  // top-left handle: 100..116
  EXPECT_TRUE(near(pixel(108, 108), {0, 255, 0}));
  EXPECT_TRUE(near(pixel(96, 96), {0, 0, 0}));
  p->centre_handle(img);
  p->set_colour(128, 128, 128);
  p->draw_image(img, 300, 300);  // centred: 292..308, tinted to half green
  EXPECT_TRUE(near(pixel(294, 294), {0, 128, 0}));
  EXPECT_TRUE(near(pixel(310, 300), {0, 0, 0}));
  p->draw_image(nullptr, 0, 0);
}

TEST_F(sdl_test, PicturesWithoutAlphaAreMaskedOnBlack) {
  p->open_display(640, 480, false);
  // An RGB picture: black half, red half.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 20, 10, 24, SDL_PIXELFORMAT_RGB24);
  SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
  SDL_Rect right{10, 0, 10, 10};
  SDL_FillRect(s, &right, SDL_MapRGB(s->format, 255, 0, 0));
  IMG_SavePNG(s, "rgb.png");
  SDL_FreeSurface(s);
  image_ref img = p->load_image("rgb.png");
  ASSERT_TRUE(img);
  p->set_alpha_blend();
  p->set_clear_colour(0, 0, 255);
  p->clear_screen();
  p->draw_image(img, 0, 0);
  EXPECT_TRUE(near(pixel(3, 5), {0, 0, 255}));  // black was see-through
  EXPECT_TRUE(near(pixel(16, 5), {255, 0, 0}));
}

TEST_F(sdl_test, TextUsesTheSameMetricsAsTheHeadlessBackend) {
  std::string font = "media/zekton__.ttf";
  if (!std::ifstream(font)) font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  p->open_display(1024, 768, false);
  ASSERT_TRUE(p->load_font(font, 128));
  theadless_platform h;
  ASSERT_TRUE(h.load_font(font, 128));
  for (const char* t : {"PLAY", "ZIMBOZAR", "ft!", "MOUSE CLICK: SHOOT"}) {
    EXPECT_EQ(p->text_width(t), h.text_width(t)) << t;
    EXPECT_EQ(p->text_height(t), h.text_height(t)) << t;
  }
  p->set_alpha_blend();
  p->clear_screen();
  p->set_colour(255, 255, 0);
  p->draw_text("HH", 10, 10);
  // The bar of an H at scale 1 is solid somewhere on the middle row.
  int lit = 0;
  int mid = 10 + static_cast<int>(p->text_height("HH") / 2);
  for (int x = 10; x < 10 + static_cast<int>(p->text_width("HH")); ++x) lit += pixel(x, mid).r > 200 ? 1 : 0;
  EXPECT_GT(lit, 20);
  EXPECT_TRUE(near(pixel(10 + static_cast<int>(p->text_width("HH")) + 20, mid), {0, 0, 0}));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

bool wait_for_width(tsdl_platform& p, int w) {
  for (int i = 0; i < 200; ++i) {
    int dw = 0, dh = 0;
    p.clear_screen();
    p.flip(false);
    SDL_GL_GetDrawableSize(p.window(), &dw, &dh);
    if (dw == w) return true;
    SDL_Delay(10);
  }
  return false;
}

TEST_F(sdl_test, FullScreenScalesTheCanvasLetterboxedAndMapsThePointer) {
  p->open_display(640, 480, true);
  // The X server takes the window to the whole screen in its own time: a busy
  // machine shows the window's first size for a few frames.
  wait_for_width(*p, 1280);
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(p->window(), &w, &h);
  ASSERT_EQ(w, 1280);  // Xvfb's screen
  ASSERT_EQ(h, 1024);
  p->set_clear_colour(255, 0, 0);
  p->clear_screen();
  p->set_colour(0, 255, 0);
  p->draw_rect(0, 0, 10, 10);                      // the canvas is scaled by 2, starting 32 pixels down
  EXPECT_TRUE(near(pixel(640, 10), {0, 0, 0}));    // the bar above
  EXPECT_TRUE(near(pixel(640, 1015), {0, 0, 0}));  // the bar below
  EXPECT_TRUE(near(pixel(640, 512), {255, 0, 0}));
  EXPECT_TRUE(near(pixel(19, 32 + 19), {0, 255, 0}));
  EXPECT_TRUE(near(pixel(21, 32 + 21), {255, 0, 0}));
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = 640;
  e.motion.y = 32 + 480;
  SDL_PushEvent(&e);
  EXPECT_EQ(p->mouse_x(), 320);
  EXPECT_EQ(p->mouse_y(), 240);
}

TEST_F(sdl_test, LosingTheFocusLetsHeldKeysGoAndIsToldOnce) {
  p->open_display(640, 480, false);
  push_key(SDL_KEYDOWN, SDLK_a);
  p->flip(false);
  ASSERT_TRUE(p->key_down(tkey::a));
  EXPECT_TRUE(p->any_press());
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  e.window.windowID = SDL_GetWindowID(p->window());
  SDL_PushEvent(&e);
  EXPECT_TRUE(p->take_focus_lost());
  EXPECT_FALSE(p->take_focus_lost());
  p->flip(false);
  EXPECT_FALSE(p->key_down(tkey::a));
  EXPECT_FALSE(p->any_press());
  // Any key at all, not only the game's, is a press.
  push_key(SDL_KEYDOWN, SDLK_x);
  p->flip(false);
  EXPECT_TRUE(p->any_press());
}

// Pumps events and presents until the window's drawable is w wide (the X
// server resizes a window some time after the request).
TEST_F(sdl_test, AResizedWindowKeepsTheCanvasLetterboxedAndThePointerMapped) {
  p->open_display(640, 480, false);
  EXPECT_TRUE(SDL_GetWindowFlags(p->window()) & SDL_WINDOW_RESIZABLE);
  SDL_SetWindowSize(p->window(), 1000, 480);
  ASSERT_TRUE(wait_for_width(*p, 1000));
  // The 640 x 480 canvas at scale 1 with bars of 180 pixels either side.
  p->set_clear_colour(255, 0, 0);
  p->clear_screen();
  p->set_colour(0, 255, 0);
  p->draw_rect(0, 0, 10, 10);
  EXPECT_TRUE(near(pixel(90, 240), {0, 0, 0}));   // the bar on the left
  EXPECT_TRUE(near(pixel(910, 240), {0, 0, 0}));  // the bar on the right
  EXPECT_TRUE(near(pixel(500, 240), {255, 0, 0}));
  EXPECT_TRUE(near(pixel(185, 5), {0, 255, 0}));
  EXPECT_TRUE(near(pixel(195, 15), {255, 0, 0}));
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = 180 + 320;
  e.motion.y = 100;
  e.motion.windowID = SDL_GetWindowID(p->window());
  SDL_PushEvent(&e);
  p->flip(false);
  EXPECT_EQ(p->mouse_x(), 320);
  EXPECT_EQ(p->mouse_y(), 100);
}

TEST_F(sdl_test, AWindowLargerThanTheDesktopOpensScaledDownToFit) {
  SDL_Rect room{};
  ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &room), 0) << SDL_GetError();
  const int wide = room.w * 2, high = wide * 3 / 4;  // a 4:3 canvas twice the desktop's width
  p->open_display(wide, high, false);
  int w = 0, h = 0;
  SDL_GetWindowSize(p->window(), &w, &h);
  EXPECT_LE(w, room.w);
  EXPECT_LE(h, room.h);
  EXPECT_NEAR(static_cast<double>(w) / h, 4.0 / 3.0, 0.01);
  // The whole canvas shows in it: its far corner is drawn inside the window.
  p->set_clear_colour(0, 0, 0);
  p->clear_screen();
  p->set_colour(0, 0, 255);
  p->draw_rect(wide - 40, high - 40, 40, 40);
  int dw = 0, dh = 0;
  SDL_GL_GetDrawableSize(p->window(), &dw, &dh);
  EXPECT_TRUE(near(pixel(dw - 3, dh - 3), {0, 0, 255}));
}

// A paced frame (a menu, the splash) that draws exactly what the window shows
// is neither drawn nor swapped, and the window goes on showing it; any other
// frame is drawn: one that differs, the first after a texture changed, the
// first after the window was hidden and shown again (its pixels then are
// gone), and the one a screenshot is taken of.
TEST_F(sdl_test, AFrameThatRepeatsTheShownOneIsLeftUndrawnAndTheWindowKeepsIt) {
  p->open_display(640, 480, false);
  write_png("green.png", 16, 16, {0, 255, 0, 255});
  image_ref green = p->load_image("green.png");
  ASSERT_TRUE(green);
  // The pixel the window shows, read from the X server.
  auto shown = [&](int x, int y) {
    int rgb[3] = {-1, -1, -1};
    EXPECT_TRUE(window_pixel(p->window(), x, y, rgb));
    return trgb{rgb[0], rgb[1], rgb[2]};
  };
  struct tstep {
    const char* what;
    int rect_x;  // the red rectangle's left edge, on the blue clear
    bool drawn;  // the frame went to OpenGL and was swapped
  };
  const tstep steps[] = {
      {"the first frame (the picture's texture made in it)", 10, true},
      {"the same again, the first after the texture changed", 10, true},
      {"the same again", 10, false},
      {"and again", 10, false},
      {"the rectangle moved", 200, true},
      {"the moved one again", 200, false},
      {"after the window was hidden and shown", 200, true},
      {"the same after that", 200, false},
      {"with F12 pressed", 200, true},
  };
  for (const tstep& step : steps) {
    SCOPED_TRACE(step.what);
    if (std::strcmp(step.what, "after the window was hidden and shown") == 0) {
      SDL_HideWindow(p->window());
      SDL_ShowWindow(p->window());
      SDL_Delay(200);  // the X server's map and expose come back as events
    }
    if (std::strcmp(step.what, "with F12 pressed") == 0) push_key(SDL_KEYDOWN, SDLK_F12);
    const int64_t undrawn = p->frames_not_drawn();
    p->set_clear_colour(0, 0, 255);
    p->clear_screen();
    p->set_colour(255, 0, 0);
    p->draw_rect(step.rect_x, 20, 30, 40);
    p->set_colour(255, 255, 255);
    p->draw_image(green, 400, 300);
    p->present_paced();
    EXPECT_EQ(p->frames_not_drawn() - undrawn, step.drawn ? 0 : 1);
    EXPECT_TRUE(near(shown(step.rect_x + 15, 40), {255, 0, 0}));
    EXPECT_TRUE(near(shown(step.rect_x + 45, 40), {0, 0, 255}));
    EXPECT_TRUE(near(shown(408, 308), {0, 255, 0}));
  }
  EXPECT_FALSE(p->last_screenshot().empty());
  // A played frame is always drawn and swapped, even one like the last.
  const int64_t undrawn = p->frames_not_drawn();
  p->set_clear_colour(0, 0, 255);
  p->clear_screen();
  p->set_colour(255, 0, 0);
  p->draw_rect(200, 20, 30, 40);
  p->set_colour(255, 255, 255);
  p->draw_image(green, 400, 300);
  p->flip(false);
  EXPECT_EQ(p->frames_not_drawn(), undrawn);
}

TEST_F(sdl_test, F12SavesTheFrameAsAPngOfTheWindowsSize) {
  p->open_display(640, 480, false);
  p->set_clear_colour(0, 0, 0);
  p->clear_screen();
  p->flip(false);
  push_key(SDL_KEYDOWN, SDLK_F12);
  p->clear_screen();
  p->set_colour(255, 128, 0);
  p->draw_rect(100, 50, 20, 20);
  // The picture is taken when the frame is presented, before the label.
  ASSERT_TRUE(p->take_quit_request() == false);  // pumps the F12 press
  p->flip(false);
  const std::string saved = p->last_screenshot();
  ASSERT_FALSE(saved.empty());
  EXPECT_EQ(std::filesystem::path(saved).parent_path().filename(), "screenshots");
  EXPECT_EQ(std::filesystem::path(saved).extension(), ".png");
  SDL_Surface* picture = IMG_Load(saved.c_str());
  ASSERT_NE(picture, nullptr) << IMG_GetError();
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(picture);
  ASSERT_NE(rgba, nullptr);
  int w = 0, h = 0;
  SDL_GetWindowSize(p->window(), &w, &h);
  EXPECT_EQ(rgba->w, w);
  EXPECT_EQ(rgba->h, h);
  auto at = [&](int x, int y) {
    const unsigned char* px = static_cast<const unsigned char*>(rgba->pixels) + y * rgba->pitch + x * 4;
    return trgb{px[0], px[1], px[2]};
  };
  EXPECT_TRUE(near(at(110, 60), {255, 128, 0}));  // rows top-down, as on the screen
  EXPECT_TRUE(near(at(110, 400), {0, 0, 0}));
  SDL_FreeSurface(rgba);
  // A second shot in the same second takes a name of its own.
  push_key(SDL_KEYDOWN, SDLK_F12);
  p->take_quit_request();
  p->flip(false);
  EXPECT_NE(p->last_screenshot(), saved);
  EXPECT_TRUE(std::filesystem::exists(saved));
  EXPECT_TRUE(std::filesystem::exists(p->last_screenshot()));
}

// The swing, rope and pause keys go by their place on the keyboard: an
// AZERTY keyboard's Q, Z, S and D (where a QWERTY one has A, W, S and D) swing
// and work the rope; its A key, where QWERTY has Q, does nothing.
TEST_F(sdl_test, MovementKeysGoByTheirPlaceOnTheKeyboard) {
  p->open_display(640, 480, false);
  struct tcase {
    SDL_Scancode place;
    SDL_Keycode azerty;  // what an AZERTY keyboard calls the key there
    tkey key;
  };
  const tcase cases[] = {
      {SDL_SCANCODE_A, SDLK_q, tkey::a}, {SDL_SCANCODE_W, SDLK_z, tkey::w}, {SDL_SCANCODE_S, SDLK_s, tkey::s},
      {SDL_SCANCODE_D, SDLK_d, tkey::d}, {SDL_SCANCODE_P, SDLK_p, tkey::p},
  };
  for (const tcase& c : cases) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.scancode = c.place;
    e.key.keysym.sym = c.azerty;
    SDL_PushEvent(&e);
    p->flip(false);
    EXPECT_TRUE(p->key_down(c.key)) << SDL_GetScancodeName(c.place);
    EXPECT_EQ(p->key_hits(c.key), 1) << SDL_GetScancodeName(c.place);
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    SDL_PushEvent(&e);
    p->flip(false);
    EXPECT_FALSE(p->key_down(c.key)) << SDL_GetScancodeName(c.place);
  }
  // The AZERTY A, in QWERTY's Q place, is none of the game's keys.
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.scancode = SDL_SCANCODE_Q;
  e.key.keysym.sym = SDLK_a;
  SDL_PushEvent(&e);
  p->flip(false);
  EXPECT_FALSE(p->key_down(tkey::a));
}

// The player's own keys on the real backend: a rebound key drives its game
// key by its place, the key it replaced drives nothing, a key whose meaning
// is fixed keeps it even at a bound place, and keys are named as the
// keyboard's layout calls them.
TEST_F(sdl_test, ReboundKeysGoByPlaceAndTheMenuKeysKeepTheirMeaning) {
  p->open_display(640, 480, false);
  tkey_bindings b;
  ASSERT_TRUE(b.bind(taction::swing_left, SDL_SCANCODE_J));
  ASSERT_TRUE(b.bind(taction::pause, SDL_SCANCODE_K));
  p->set_key_bindings(b);
  auto push = [](SDL_EventType type, SDL_Scancode place, SDL_Keycode sym) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = place;
    e.key.keysym.sym = sym;
    SDL_PushEvent(&e);
  };
  push(SDL_KEYDOWN, SDL_SCANCODE_J, SDLK_j);
  p->flip(false);
  EXPECT_TRUE(p->key_down(tkey::a));
  EXPECT_EQ(p->key_hits(tkey::a), 1);
  EXPECT_EQ(p->bindable_press(), SDL_SCANCODE_J);
  push(SDL_KEYUP, SDL_SCANCODE_J, SDLK_j);
  push(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a);
  p->flip(false);
  EXPECT_FALSE(p->key_down(tkey::a)) << "the A key swings no more";
  EXPECT_EQ(p->bindable_press(), SDL_SCANCODE_A) << "it can still be chosen";
  // A layout with T where QWERTY has K: that key records, it does not pause.
  push(SDL_KEYDOWN, SDL_SCANCODE_K, SDLK_t);
  p->flip(false);
  EXPECT_TRUE(p->key_down(tkey::t));
  EXPECT_FALSE(p->key_down(tkey::p));
  EXPECT_EQ(p->bindable_press(), 0);
  for (SDL_Keycode menu_key : {SDLK_ESCAPE, SDLK_UP, SDLK_RETURN, SDLK_SPACE, SDLK_F12}) {
    push_key(SDL_KEYDOWN, menu_key);
    p->flip(false);
    EXPECT_EQ(p->bindable_press(), 0) << SDL_GetKeyName(menu_key);
    push_key(SDL_KEYUP, menu_key);
  }
  // Xvfb's keyboard is a US one.
  EXPECT_EQ(p->key_name(SDL_SCANCODE_J), "J");
  EXPECT_EQ(p->key_name(SDL_SCANCODE_LSHIFT), "Left Shift");
  EXPECT_EQ(p->key_name(0), "KEY 0");
}

TEST_F(sdl_test, ImagesStayValidWhenTheDisplayReopens) {
  p->open_display(640, 480, false);
  write_png("white.png", 8, 8, {255, 255, 255, 255});
  image_ref img = p->load_image("white.png");
  ASSERT_TRUE(img);
  p->close_display();
  EXPECT_EQ(p->window(), nullptr);
  p->open_display(800, 600, true);
  p->clear_screen();
  p->set_scale(4, 4);
  p->draw_image(img, 0, 0);  // 32 canvas pixels, scaled by 1280 / 800 = 1.6
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(p->window(), &w, &h);
  int top = (h - 960) / 2;
  EXPECT_TRUE(near(pixel(20, top + 20), {255, 255, 255}));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(sdl_test, KeysCountPressesOnceHeldAndFlushForgetsThem) {
  p->open_display(640, 480, false);
  push_key(SDL_KEYDOWN, SDLK_a);
  push_key(SDL_KEYDOWN, SDLK_a, 1);  // system repeat: not another press
  EXPECT_EQ(p->key_hits(tkey::a), 1);
  EXPECT_TRUE(p->key_down(tkey::a));
  push_key(SDL_KEYUP, SDLK_a);
  SDL_Delay(2);
  EXPECT_TRUE(p->key_down(tkey::a));  // the frame keeps the input it polled
  p->flip(false);
  EXPECT_EQ(p->key_hits(tkey::a), 0);  // the press counted in its frame
  EXPECT_FALSE(p->key_down(tkey::a));
  push_key(SDL_KEYDOWN, SDLK_KP_ENTER);
  push_key(SDL_KEYDOWN, SDLK_ESCAPE);
  p->flush_keys();
  EXPECT_EQ(p->key_hits(tkey::enter), 0);
  EXPECT_EQ(p->key_hits(tkey::escape), 0);
  EXPECT_FALSE(p->key_down(tkey::escape));  // held counts as up after a flush
}

TEST_F(sdl_test, OneFrameReadsOneSnapshotOfTheInput) {
  p->open_display(640, 480, false);
  EXPECT_FALSE(p->key_down(tkey::w));  // the frame's poll
  push_key(SDL_KEYDOWN, SDLK_w);
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 100;
  e.button.y = 50;
  SDL_PushEvent(&e);
  SDL_Delay(2);
  p->millisecs();  // the clock pumps the events, into the next frame's input
  for (int read = 0; read < 3; ++read) {
    EXPECT_FALSE(p->key_down(tkey::w));
    EXPECT_EQ(p->key_hits(tkey::w), 0);
    EXPECT_FALSE(p->mouse_down());
  }
  p->flip(false);
  for (int read = 0; read < 3; ++read) {
    EXPECT_TRUE(p->key_down(tkey::w));
    EXPECT_EQ(p->key_hits(tkey::w), 1);
    EXPECT_TRUE(p->mouse_down());
    EXPECT_EQ(p->mouse_x(), 100);
  }
}

TEST_F(sdl_test, AKeyHeldThroughAFlushStaysUpThroughItsRepeats) {
  p->open_display(640, 480, false);
  push_key(SDL_KEYDOWN, SDLK_RETURN);
  EXPECT_TRUE(p->key_down(tkey::enter));
  p->flush_keys();
  for (int frame = 0; frame < 3; ++frame) {
    push_key(SDL_KEYDOWN, SDLK_RETURN, 1);
    p->present_paced();
    EXPECT_FALSE(p->key_down(tkey::enter)) << "frame " << frame;
    EXPECT_EQ(p->key_hits(tkey::enter), 0) << "frame " << frame;
  }
  push_key(SDL_KEYUP, SDLK_RETURN);
  push_key(SDL_KEYDOWN, SDLK_RETURN);  // only a new press counts
  p->present_paced();
  EXPECT_TRUE(p->key_down(tkey::enter));
  EXPECT_EQ(p->key_hits(tkey::enter), 1);
}

TEST_F(sdl_test, TypedTextArrivesAsLatin1WithBackspaceAndDelete) {
  p->open_display(640, 480, false);
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::strcpy(e.text.text, "a\xc3\xa9\xe2\x82\xac!");  // a, e acute, the euro sign (dropped), !
  SDL_PushEvent(&e);
  push_key(SDL_KEYDOWN, SDLK_BACKSPACE);
  push_key(SDL_KEYDOWN, SDLK_DELETE);
  const int want[] = {'a', 0xe9, '!', 8, 127, 0};
  for (int c : want) EXPECT_EQ(p->next_char(), c);
}

TEST_F(sdl_test, TheMouseButtonAndAQuitRequestComeFromEvents) {
  p->open_display(640, 480, false);
  // Let the events of the new window (the pointer entering it) pass first.
  for (int i = 0; i < 5; ++i) {
    SDL_Delay(20);
    p->poll_input();
  }
  SDL_WarpMouseInWindow(p->window(), 200, 150);  // a real pointer motion
  for (int i = 0; i < 50 && p->mouse_x() != 200; ++i) {
    SDL_Delay(10);
    p->poll_input();
  }
  EXPECT_EQ(p->mouse_x(), 200);
  EXPECT_EQ(p->mouse_y(), 150);
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 100;
  e.button.y = 50;
  SDL_PushEvent(&e);
  p->poll_input();
  EXPECT_TRUE(p->mouse_down());
  EXPECT_EQ(p->mouse_x(), 100);
  e.type = SDL_MOUSEBUTTONUP;
  SDL_PushEvent(&e);
  SDL_Delay(2);
  p->poll_input();
  EXPECT_FALSE(p->mouse_down());
  EXPECT_FALSE(p->take_quit_request());
  SDL_Event q{};
  q.type = SDL_QUIT;
  SDL_PushEvent(&q);
  EXPECT_TRUE(p->take_quit_request());
  EXPECT_FALSE(p->take_quit_request());
}

// A quiet square tone of the given length as a 16-bit mono WAV.
void write_wav(const std::string& path, int ms) {
  const int rate = 22050, samples = rate * ms / 1000;
  auto le32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  auto le16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
  std::string data;
  for (int i = 0; i < samples; ++i) data += le16(static_cast<uint16_t>((i % 50 < 25) ? 3000 : -3000));
  std::string wav = "RIFF" + le32(36 + static_cast<uint32_t>(data.size())) + "WAVEfmt " + le32(16) + le16(1) + le16(1) +
                    le32(rate) + le32(rate * 2) + le16(2) + le16(16) + "data" +
                    le32(static_cast<uint32_t>(data.size())) + data;
  std::ofstream(path, std::ios::binary) << wav;
}

TEST_F(sdl_test, SoundsPlayOnTheirOwnChannels) {
  ASSERT_TRUE(p->audio_open()) << "SDL_AUDIODRIVER=dummy should open";
  write_wav("tone.wav", 1000);
  EXPECT_FALSE(p->load_sound("missing.wav"));
  sound_ref tone = p->load_sound("tone.wav");
  ASSERT_TRUE(tone);
  channel_id a = p->allocate_channel();
  channel_id b = p->allocate_channel();
  ASSERT_NE(a, no_channel);
  EXPECT_NE(a, b);  // an allocated channel is not handed out twice
  p->cue_sound(tone, a);
  EXPECT_TRUE(p->channel_playing(a));  // cued paused counts as playing
  p->set_channel_volume(a, 0.5);
  p->resume_channel(a);
  EXPECT_TRUE(p->channel_playing(a));
  p->stop_channel(a);
  EXPECT_FALSE(p->channel_playing(a));
  EXPECT_FALSE(p->channel_playing(b));                 // allocated, never cued
  for (int i = 0; i < 40; ++i) play_sound(tone, 0.2);  // more than the first 16 channels
  p->cue_sound(nullptr, b);
  p->resume_channel(no_channel);
  EXPECT_FALSE(p->channel_playing(no_channel));
}

TEST(sdl_silent, NoAudioDeviceMeansSilenceNotFailure) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
  std::string old = std::getenv("SDL_AUDIODRIVER") ? std::getenv("SDL_AUDIODRIVER") : "";
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  {
    tscoped_temp_dir dir;
    write_wav("tone.wav", 100);
    tsdl_platform p;
    install_platform(&p);
    EXPECT_FALSE(p.audio_open());
    EXPECT_FALSE(p.load_sound("tone.wav"));
    EXPECT_EQ(p.allocate_channel(), no_channel);
    play_sound(nullptr, 1);
    EXPECT_FALSE(p.channel_playing(0));
    install_platform(nullptr);
  }
  if (old.empty())
    unsetenv("SDL_AUDIODRIVER");
  else
    setenv("SDL_AUDIODRIVER", old.c_str(), 1);
}

}  // namespace
