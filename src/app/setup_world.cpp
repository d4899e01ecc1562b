// Handing a new world what it borrows from the application: the settings, the
// difficulty, the screen size and the loaded media. The world never loads
// media itself; it shares these with the application.
#include "app/app.h"
#include "game/world.h"

void tapp::setup_world(tworld& world, int difficulty) {
  world.music_volume = music_volume;
  world.sound_volume = sound_volume;
  world.difficulty = difficulty;
  world.assists = assists;
  world.screen_width = screen_width;
  world.screen_height = screen_height;
  world.snd_music = snd_music;
  world.snd_block = snd_block;
  world.snd_hit = snd_hit;
  world.snd_ban = snd_ban;
  world.snd_shot = snd_shot;
  world.img_pancia = img_pancia;
  world.img_ball = img_ball;
  world.img_mainball = img_mainball;
  world.img_banana = img_banana;
  world.img_face = img_face;
  world.img_star = img_star;
  world.img_click = img_click;
  world.img_mouse = img_mouse;
  world.img_w = img_w;
  world.img_a = img_a;
  world.img_s = img_s;
  world.img_d = img_d;
  world.img_rect = img_rect;
}
