// Opening the display with the media that belong to it, and the splash screen
// that shows while the sounds load.
#include <string>
#include <utility>
#include <vector>

#include "app/app.h"
#include "platform/maker.h"
#include "platform/platform.h"
#include "platform/quit.h"

namespace {
constexpr int font_pixel_size = 128;  // every screen draws the font well below 1:1
const char* const font_path = "media/zekton__.ttf";

// A file of the game's data folder.
std::string data_file(const char* name) { return plat().folders().data_file(name); }

// The splash centres the logo as a 205 x 275 pixel picture, 50 pixels above
// the middle of the screen, with the maker's address 120 pixels below it.
constexpr int logo_width = 205;        // pixels
constexpr int logo_height = 275;       // pixels
constexpr int logo_raise = 50;         // pixels
constexpr int address_drop = 120;      // pixels below the middle
constexpr double address_scale = 0.2;  // fixed, whatever the screen width
constexpr int splash_ms = 2000;

// The splash shows the address in small letters, the credits in capitals.
std::string lower_case(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

struct tmode {
  int width, height;
};
// Display modes by resolution index 1..3.
constexpr tmode modes[] = {{640, 480}, {800, 600}, {1024, 768}};
}  // namespace

int resolution_of(int width, int height) {
  for (int k = 1; k <= 3; ++k)
    if (modes[k - 1].width == width && modes[k - 1].height == height) return k;
  return 0;
}

void tapp::open_display(int full, int res, bool reopen) {
  platform& p = plat();
  if (reopen) p.close_display();
  if (res >= 1 && res <= 3) {
    screen_width = modes[res - 1].width;
    screen_height = modes[res - 1].height;
  }
  // Every picture the game draws, by the file it comes from.
  const std::pair<image_ref*, const char*> pictures[] = {
      {&media.img_pancia, "media/pancia.png"}, {&media.img_mainball, "media/mainball+0.png"},
      {&media.img_ball, "media/ball.png"},     {&media.img_rect, "media/rect.png"},
      {&media.img_logo, "media/logo.png"},     {&media.img_banana, "media/banana.png"},
      {&media.img_star, "media/star.png"},     {&media.img_click, "media/click.png"},
      {&media.img_mouse, "media/mouse.png"},   {&media.img_w, "media/w.png"},
      {&media.img_a, "media/a.png"},           {&media.img_s, "media/s.png"},
      {&media.img_d, "media/d.png"},           {&media.img_key, "media/key.png"},
      {&media.img_face, "media/face.png"}};
  if (!reopen) {
    // Read while the window opens.
    std::vector<std::string> files;
    for (const auto& [img, file] : pictures) files.push_back(data_file(file));
    p.preload_media(files, data_file(font_path), font_pixel_size);
  }
  p.open_display(screen_width, screen_height, full != 0);
  if (full == 0) p.show_pointer(true);
  p.set_alpha_blend();

  // Images outlive the display: a reopened display draws the ones already loaded.
  if (!reopen) {
    for (const auto& [img, file] : pictures) *img = p.load_image(data_file(file));
  }
  // The logo and the recorded pointer keep their top-left handle.
  for (const image_ref* img :
       {&media.img_pancia, &media.img_mainball, &media.img_ball, &media.img_rect, &media.img_banana, &media.img_star,
        &media.img_click, &media.img_w, &media.img_a, &media.img_s, &media.img_d, &media.img_key, &media.img_face})
    if (*img) p.centre_handle(*img);

  // The font belongs to the display, so it is loaded again with each one.
  p.load_font(data_file(font_path), font_pixel_size);
}

void tapp::show_splash() {
  platform& p = plat();
  const std::string address = lower_case(maker_url());
  const int logo_x = (screen_width - logo_width) / 2;
  const int logo_y = (screen_height - logo_height) / 2 - logo_raise;
  auto draw_splash = [&] {
    p.draw_image(media.img_logo, logo_x, logo_y);
    // A build without the maker's site shows the logo alone.
    if (address.empty()) return;
    p.set_colour(255, 255, 255);
    p.set_scale(address_scale, address_scale);
    p.draw_text(address, (screen_width - p.text_width(address) * address_scale) / 2, screen_height / 2 + address_drop);
  };

  draw_splash();
  p.present_paced();
  const int start = p.millisecs();

  // The sounds whose files are still to come (the web page) load when they come.
  load_sound_when_here(media.snd_shot, data_file("media/shot.wav"));
  load_sound_when_here(media.snd_ban, data_file("media/ban.wav"));
  load_sound_when_here(media.snd_hit, data_file("media/hit.wav"));
  load_sound_when_here(media.snd_monkey, data_file("media/monkey.ogg"));
  load_sound_when_here(media.snd_block, data_file("media/block.wav"));
  load_sound_when_here(media.snd_music, data_file("media/music.ogg"));

  // The loading time counts toward the two seconds; at least one more frame
  // shows after it.
  for (;;) {
    p.clear_screen();
    p.set_scale(1, 1);
    draw_splash();
    const int now = p.millisecs();
    p.present_paced();
    poll_quit();
    if (now - start > splash_ms) break;
    if (p.key_down(tkey::space) || p.key_down(tkey::enter) || p.key_down(tkey::escape)) break;
  }
  p.set_scale(1, 1);
}
