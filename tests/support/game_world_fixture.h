#pragma once
// Test support for the game and the world: a small monkey (17 balls, hands at
// 15 and 16), named stand-in images and sounds, a world with its parts made
// as the play loop makes them, and a working folder with a media/man.txt.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "game/world.h"
#include "game/world_hash.h"
#include "physics/ball.h"
#include "physics/body.h"
#include "physics/grip.h"
#include "physics/label.h"
#include "physics/link.h"
#include "physics/monkey.h"
#include "physics/rope.h"
#include "physics/tension.h"
#include "support/headless_fixture.h"

// A picture that needs no file: the headless backend records its path.
inline image_ref test_image(const std::string& name) {
  auto img = std::make_shared<timage>();
  img->path = name;
  img->width = 100;
  img->height = 100;
  img->centred = true;
  return img;
}

inline sound_ref test_sound(const std::string& name) {
  auto snd = std::make_shared<tsound>();
  snd->path = name;
  return snd;
}

// What setup_world copies in, with stand-ins whose names say what they are.
inline void give_test_media(tworld& w, int difficulty = difficulty_easy, int width = 1024, int height = 768) {
  w.difficulty = difficulty;
  w.screen_width = width;
  w.screen_height = height;
  w.music_volume = 0;
  w.sound_volume = 5;
  w.media.snd_music = test_sound("music");
  w.media.snd_block = test_sound("block");
  w.media.snd_hit = test_sound("hit");
  w.media.snd_ban = test_sound("ban");
  w.media.snd_shot = test_sound("shot");
  w.media.img_pancia = test_image("pancia");
  w.media.img_ball = test_image("ball");
  w.media.img_mainball = test_image("mainball");
  w.media.img_banana = test_image("banana");
  w.media.img_face = test_image("face");
  w.media.img_star = test_image("star");
  w.media.img_click = test_image("click");
  w.media.img_mouse = test_image("mouse");
  w.media.img_w = test_image("w");
  w.media.img_a = test_image("a");
  w.media.img_s = test_image("s");
  w.media.img_d = test_image("d");
  w.media.img_key = test_image("key");
  w.media.img_rect = test_image("rect");
}

// The test monkey: (x, y) in file units around the origin, its links and a
// few joints. Ball 0 is the face, 1 the chest that swing pushes, 15 and 16
// the hands; every id is the index + 2, as the game's file has them.
struct ttest_monkey_ball {
  double x, y, radius, mass;
  const char* name;
};
inline const std::vector<ttest_monkey_ball>& test_monkey_balls() {
  static const std::vector<ttest_monkey_ball> balls = {
      {0, -50, 30, 1, "face"},     {0, -20, 25, 2, "normal"},  {0, 10, 25, 2, "normal"},   {0, 35, 20, 1, "normal"},
      {-20, -20, 15, 1, "normal"}, {20, -20, 15, 1, "normal"}, {-35, -5, 12, 1, "normal"}, {35, -5, 12, 1, "normal"},
      {-12, 60, 12, 1, "normal"},  {12, 60, 12, 1, "normal"},  {-14, 85, 12, 1, "normal"}, {14, 85, 12, 1, "normal"},
      {-10, 35, 12, 1, "normal"},  {10, 35, 12, 1, "normal"},  {0, 55, 10, 1, "normal"},   {-45, 10, 12, 1, "normal"},
      {45, 10, 12, 1, "normal"}};
  return balls;
}
inline const std::vector<std::pair<int, int>>& test_monkey_links() {
  static const std::vector<std::pair<int, int>> links = {
      {0, 1},  {1, 2},  {2, 3},  {1, 4},  {1, 5}, {4, 6}, {5, 7}, {6, 15},  {7, 16}, {3, 12}, {3, 13}, {12, 8},
      {13, 9}, {8, 10}, {9, 11}, {3, 14}, {4, 5}, {2, 4}, {2, 5}, {12, 13}, {2, 12}, {2, 13}, {0, 4},  {0, 5}};
  return links;
}

// Writes the test monkey as a body definition file. With fewer balls, only
// the first ones (and the links between them) are written. The rest lengths
// are twice the distances, since the game halves them when it reads them.
inline void write_test_monkey_file(const std::filesystem::path& path, size_t ball_count = 17, double x = 0,
                                   double y = 0) {
  std::ofstream out(path, std::ios::binary);
  const auto& balls = test_monkey_balls();
  out << "a test monkey\r\n";
  for (size_t i = 0; i < ball_count && i < balls.size(); ++i) {
    const auto& b = balls[i];
    out << "New Ball\r\n"
        << i + 2 << "\r\n"
        << b.mass << "\r\n"
        << b.x + x << "\r\n"
        << b.y + y << "\r\n"
        << b.radius << "\r\n0\r\n0\r\n0\r\n"
        << b.name << "\r\n0\r\n0\r\n";
  }
  for (const auto& [a, c] : test_monkey_links()) {
    if (static_cast<size_t>(a) >= ball_count || static_cast<size_t>(c) >= ball_count) continue;
    const auto& ba = balls[a];
    const auto& bc = balls[c];
    const double d = std::hypot(ba.x - bc.x, ba.y - bc.y);
    out << "New Link\r\n" << a + 2 << "\r\n" << c + 2 << "\r\n" << 2 * d << "\r\n10\r\nnormal\r\n0\r\n";
  }
}

// The same monkey built in memory, at world position (x, y), with the game's
// scales: radii 0.3 times the file's, rest lengths the distances.
inline ref<tmonkey> make_test_monkey(double x = 0, double y = 0, size_t ball_count = 17) {
  auto m = std::make_shared<tmonkey>();
  const auto& balls = test_monkey_balls();
  for (size_t i = 0; i < ball_count && i < balls.size(); ++i) {
    auto b = std::make_shared<tball>();
    b->id = static_cast<int>(i) + 2;
    b->mass = balls[i].mass;
    b->x = b->old_x = balls[i].x + x;
    b->y = b->old_y = balls[i].y + y;
    b->radius = balls[i].radius * 0.3;
    b->name = balls[i].name;
    m->balls.push_back(b);
  }
  for (const auto& [a, c] : test_monkey_links()) {
    if (static_cast<size_t>(a) >= ball_count || static_cast<size_t>(c) >= ball_count) continue;
    auto l = std::make_shared<tlink>();
    l->ball_a = m->balls[a];
    l->ball_b = m->balls[c];
    l->rest_length = std::hypot(l->ball_a->x - l->ball_b->x, l->ball_a->y - l->ball_b->y);
    l->thickness = 3;
    m->links.push_back(l);
  }
  m->update_centre();
  return m;
}

// The parts the play loop makes before it builds the level: hook, hook line,
// monkey (in memory, at (x, y)), bodies, rope and grip. No cells yet.
inline void make_world_parts(tworld& w, double x = 0, double y = 0) {
  w.hook_line = std::make_shared<tlink>();
  w.hook = std::make_shared<thook>();
  w.monkey = make_test_monkey(x, y);
  w.bodies.clear();
  w.bodies.push_back(w.monkey);
  w.rope = std::make_shared<trope>();
  w.rope_grip = std::make_shared<tgrip>();
}

// A platform on which somebody presses a key after the game has slept a
// number of times, as a player would during a pause.
class tpressing_platform : public theadless_platform {
 public:
  int press_after_sleeps = 0;
  tkey key = tkey::p;
  void sleep_ms(int ms) override {
    theadless_platform::sleep_ms(ms);
    if (press_after_sleeps > 0 && --press_after_sleeps == 0) press(key);
  }
};

// A headless test with a world that has the test media.
class world_test : public headless_test {
 protected:
  void SetUp() override {
    headless_test::SetUp();
    hp.rng().seed(12345);
    world = std::make_unique<tworld>();
    give_test_media(*world);
  }
  void TearDown() override {
    world.reset();
    headless_test::TearDown();
  }

  std::unique_ptr<tworld> world;
};

// A fresh working folder with a real media/ folder (not a link to the build's
// media, so nothing a test writes can reach it) holding the test monkey.
class game_folder_test : public world_test {
 protected:
  void SetUp() override {
    dir = std::make_unique<tscoped_temp_dir>(false);
    std::filesystem::create_directory("media");
    write_test_monkey_file("media/man.txt", 17, 150, 1250);
    world_test::SetUp();
  }
  void TearDown() override {
    world_test::TearDown();
    dir.reset();
  }

  std::unique_ptr<tscoped_temp_dir> dir;
};
