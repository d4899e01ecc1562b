#pragma once
// The game's images and sounds. The application loads them once and hands a
// copy of the handles to each world, which draws and plays them but never
// loads media itself. A missing file leaves its handle null: a null image
// draws nothing and a null sound is silent.
#include "platform/platform.h"

struct tmedia {
  // Images, loaded when the display first opens.
  image_ref img_pancia;
  image_ref img_mainball;
  image_ref img_ball;
  image_ref img_rect;
  image_ref img_logo;
  image_ref img_banana;
  image_ref img_star;
  image_ref img_click;
  image_ref img_mouse;
  image_ref img_w;
  image_ref img_a;
  image_ref img_s;
  image_ref img_d;
  image_ref img_key;  // a blank key, for keys the pictures do not show
  image_ref img_face;

  // Sounds, loaded while the splash shows.
  sound_ref snd_music;
  sound_ref snd_ban;
  sound_ref snd_shot;
  sound_ref snd_hit;
  sound_ref snd_monkey;
  sound_ref snd_block;
};
