#pragma once
// What a hard bump of the monkey against a grab point makes: a burst of
// sparks and the block sound, at most once every 60 frames.
#include "physics/ball.h"
#include "platform/list.h"
#include "platform/platform.h"

struct teffects {
  tlist<tspark>* sparks = nullptr;      // where the burst goes (none: no burst)
  image_ref spark_image;                // media/star.png
  float* spark_colour = nullptr;        // the world's drifting spark colour (3)
  float* spark_colour_step = nullptr;   // and its step (3)
  sound_ref block_sound;                // media/block.wav
  int sound_volume = 0;                 // 0 to 10
  int* block_sound_cooldown = nullptr;  // frames before the sound may play again
};

// Frames the block sound waits before it may play again.
inline constexpr int block_sound_pause = 60;
