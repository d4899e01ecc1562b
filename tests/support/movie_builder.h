#pragma once
// Test support for the tutorial movie: frame records built in memory and
// written as the movie file's bytes, big-endian, independently of the game's
// own writer, so tests can hand the reader exactly the file they mean.
#include <bit>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

struct tmovie_sample {
  float x = 0, y = 0, r = 0;
};

// One frame record as the file holds it.
struct tmovie_frame {
  std::vector<tmovie_sample> mainballs;  // x, y, radius
  std::vector<tmovie_sample> bananas;    // x, y, state
  std::vector<tmovie_sample> monkey;     // x, y
  int32_t attached = 0;
  std::vector<tmovie_sample> rope;  // x, y
  int32_t hand = 18;
  int32_t hook_state = 0;
  float hook_x = 0, hook_y = 0;
  float water = 10000;
  float energy = 700;
  int32_t keys = 0;
  int32_t pointer_x = 0, pointer_y = 0;
};

class tmovie_bytes {
 public:
  void int32(int32_t v) {
    const uint32_t u = static_cast<uint32_t>(v);
    bytes.push_back(static_cast<char>(u >> 24));
    bytes.push_back(static_cast<char>((u >> 16) & 0xff));
    bytes.push_back(static_cast<char>((u >> 8) & 0xff));
    bytes.push_back(static_cast<char>(u & 0xff));
  }
  void real(float v) { int32(std::bit_cast<int32_t>(v)); }
  // A real given by its bit pattern, for hand-built expectations.
  void bits(uint32_t v) { int32(static_cast<int32_t>(v)); }

  void frame(const tmovie_frame& f) {
    int32(static_cast<int32_t>(f.mainballs.size()));
    for (const auto& s : f.mainballs) three(s);
    int32(static_cast<int32_t>(f.bananas.size()));
    for (const auto& s : f.bananas) three(s);
    int32(static_cast<int32_t>(f.monkey.size()));
    for (const auto& s : f.monkey) two(s);
    int32(f.attached);
    int32(static_cast<int32_t>(f.rope.size()));
    for (const auto& s : f.rope) two(s);
    int32(f.hand);
    int32(f.hook_state);
    real(f.hook_x);
    real(f.hook_y);
    real(f.water);
    real(f.energy);
    int32(f.keys);
    int32(f.pointer_x);
    int32(f.pointer_y);
  }

  void write(const std::string& path) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  std::string bytes;

 private:
  void three(const tmovie_sample& s) {
    real(s.x);
    real(s.y);
    real(s.r);
  }
  void two(const tmovie_sample& s) {
    real(s.x);
    real(s.y);
  }
};

// A plain frame: a monkey of `balls` balls around (x, y), a ten-ball rope,
// one grab ball and one hanging banana, the water far below.
inline tmovie_frame simple_movie_frame(float x = 500, float y = 400, size_t balls = 17) {
  tmovie_frame f;
  f.mainballs.push_back({x + 100, y - 300, 50});
  f.bananas.push_back({x - 100, y - 200, 2});
  for (size_t i = 0; i < balls; ++i) f.monkey.push_back({x + static_cast<float>(i), y + static_cast<float>(i) * 2, 0});
  f.attached = 1;
  for (int i = 0; i < 10; ++i) f.rope.push_back({x + 100, y - 300 + static_cast<float>(i) * 30, 0});
  f.water = y + 900;
  return f;
}

// A movie of n plain frames, the monkey moving right by one unit a frame.
inline tmovie_bytes simple_movie(int n, size_t balls = 17) {
  tmovie_bytes m;
  for (int i = 0; i < n; ++i) m.frame(simple_movie_frame(500 + static_cast<float>(i), 400, balls));
  return m;
}
