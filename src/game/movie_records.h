#pragma once
// The sample records of the tutorial movie. A frame of the movie is a handful
// of groups (the visible grab balls, the bananas, the monkey, the rope), each
// a list of samples; single values (the hook, the pointer) are one sample.
#include <vector>

#include "platform/list.h"

// Frames a movie can hold.
constexpr int movie_capacity = 10000;

// Input bits of a movie frame: the W, A, S and D keys and the mouse button.
constexpr int movie_key_w = 1;
constexpr int movie_key_a = 2;
constexpr int movie_key_s = 4;
constexpr int movie_key_d = 8;
constexpr int movie_button = 16;

// One sample: a position and a third value (a radius, a state number, or 0
// when the sample has only two values).
class txyr {
 public:
  double x = 0.0;
  double y = 0.0;
  double r = 0.0;
};

// The samples of one group of objects in one frame, in list order.
class tmovieball {
 public:
  tlist<txyr> samples;
};

// A movie being played: every recorded value, one slot per frame, made when
// the movie is loaded and dropped with the world.
struct tmovie_frames {
  std::vector<ref<txyr>> pointer = std::vector<ref<txyr>>(movie_capacity);
  std::vector<int> keys = std::vector<int>(movie_capacity, 0);
  std::vector<int> energy = std::vector<int>(movie_capacity, 0);
  std::vector<float> water = std::vector<float>(movie_capacity, 0.0f);
  std::vector<ref<txyr>> hook = std::vector<ref<txyr>>(movie_capacity);
  std::vector<int> hand = std::vector<int>(movie_capacity, 0);
  std::vector<int> attached = std::vector<int>(movie_capacity, 0);
  std::vector<ref<tmovieball>> mainballs = std::vector<ref<tmovieball>>(movie_capacity);
  std::vector<ref<tmovieball>> monkey = std::vector<ref<tmovieball>>(movie_capacity);
  std::vector<ref<tmovieball>> rope = std::vector<ref<tmovieball>>(movie_capacity);
  std::vector<ref<tmovieball>> bananas = std::vector<ref<tmovieball>>(movie_capacity);
};
