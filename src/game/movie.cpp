// The tutorial movie: writing one record per recorded frame, reading a movie
// file back into the world's movie arrays, and setting the scene to one of
// its frames.
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <system_error>

#include "game/movie_file.h"
#include "game/world.h"
#include "physics/ball.h"
#include "physics/grip.h"
#include "physics/link.h"
#include "physics/monkey.h"
#include "physics/rope.h"
#include "platform/platform.h"
#include "platform/streams.h"

namespace {

// In media/man.txt each hand's id is 2 more than its place in the ball list,
// so the replay finds the hand of a recorded id at id - 2.
constexpr int first_ball_id = 2;

// Bytes of one sample: three singles or two.
constexpr int64_t three_value_bytes = 12;
constexpr int64_t two_value_bytes = 8;

int input_bits() {
  platform& p = plat();
  int bits = 0;
  if (p.key_down(tkey::w)) bits += movie_key_w;
  if (p.key_down(tkey::a)) bits += movie_key_a;
  if (p.key_down(tkey::s)) bits += movie_key_s;
  if (p.key_down(tkey::d)) bits += movie_key_d;
  if (p.mouse_down()) bits += movie_button;
  return bits;
}

float single(double v) { return static_cast<float>(v); }

// A real truncated towards zero; a value that is not a number reads 0 and
// one beyond the integer range stops at its end, so a damaged movie cannot
// turn into undefined arithmetic.
int truncate_to_int(double v) {
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

// Reads the movie's values and keeps count of the bytes left, so that a
// count can be checked against what the file can still hold before anything
// is allocated for it.
class tmovie_reader {
 public:
  tmovie_reader(const std::string& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || !file_.open(path)) return;
    left_ = static_cast<int64_t>(size);
  }

  bool at_end() { return left_ <= 0 || file_.eof(); }
  int64_t bytes_left() const { return left_; }

  bool read_int(int32_t& v) {
    left_ -= 4;
    return file_.read_int32(v);
  }
  bool read_real(double& v) {
    float f = 0.0f;
    left_ -= 4;
    const bool ok = file_.read_float32(f);
    v = f;
    return ok;
  }

  // A group's count: false when it is negative, beyond the group limit, or
  // more samples than the bytes left (with the rest of the record) can hold.
  bool read_count(int32_t& n, int64_t sample_bytes) {
    if (!read_int(n)) return false;
    if (n < 0 || n > movie_group_limit) return false;
    return n * sample_bytes <= left_;
  }

  // A group of n samples, each of three values (x, y, r) or two (x, y).
  ref<tmovieball> read_group(int32_t n, bool three_values) {
    auto group = std::make_shared<tmovieball>();
    group->samples.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
      auto s = std::make_shared<txyr>();
      if (!read_real(s->x) || !read_real(s->y)) return nullptr;
      if (three_values && !read_real(s->r)) return nullptr;
      group->samples.push_back(s);
    }
    return group;
  }

 private:
  tfile_reader file_;
  int64_t left_ = 0;
};

// One record as read, put into the arrays only once it is complete.
struct tmovie_record {
  ref<tmovieball> mainballs, bananas, monkey, rope;
  int32_t attached = 0;
  int32_t hand = 0;
  ref<txyr> hook;
  float water = 0.0f;
  int energy = 0;
  int32_t keys = 0;
  ref<txyr> pointer;
};

bool read_record(tmovie_reader& in, tmovie_record& rec) {
  int32_t n = 0;
  if (!in.read_count(n, three_value_bytes) || !(rec.mainballs = in.read_group(n, true))) return false;
  if (!in.read_count(n, three_value_bytes) || !(rec.bananas = in.read_group(n, true))) return false;
  if (!in.read_count(n, two_value_bytes) || !(rec.monkey = in.read_group(n, false))) return false;
  if (!in.read_int(rec.attached)) return false;
  if (!in.read_count(n, two_value_bytes) || !(rec.rope = in.read_group(n, false))) return false;
  if (!in.read_int(rec.hand)) return false;

  rec.hook = std::make_shared<txyr>();
  int32_t hook_state = 0;
  if (!in.read_int(hook_state) || !in.read_real(rec.hook->x) || !in.read_real(rec.hook->y)) return false;
  rec.hook->r = hook_state;

  double water = 0.0, energy = 0.0;
  if (!in.read_real(water) || !in.read_real(energy)) return false;
  rec.water = static_cast<float>(water);
  rec.energy = truncate_to_int(energy);
  if (!in.read_int(rec.keys)) return false;

  rec.pointer = std::make_shared<txyr>();
  int32_t px = 0, py = 0;
  if (!in.read_int(px) || !in.read_int(py)) return false;
  rec.pointer->x = px;
  rec.pointer->y = py;
  return true;
}

void store_record(tworld& w, int i, tmovie_record& rec) {
  w.movie->mainballs[i] = std::move(rec.mainballs);
  w.movie->bananas[i] = std::move(rec.bananas);
  w.movie->monkey[i] = std::move(rec.monkey);
  w.movie->attached[i] = rec.attached;
  w.movie->rope[i] = std::move(rec.rope);
  w.movie->hand[i] = rec.hand;
  w.movie->hook[i] = std::move(rec.hook);
  w.movie->water[i] = rec.water;
  w.movie->energy[i] = rec.energy;
  w.movie->keys[i] = rec.keys;
  w.movie->pointer[i] = std::move(rec.pointer);
}

// Every array has a slot per frame; a world made elsewhere might not.
int frames_that_fit(const tworld& w) {
  if (!w.movie) return 0;
  size_t n = movie_capacity;
  for (size_t s : {w.movie->pointer.size(), w.movie->keys.size(), w.movie->energy.size(), w.movie->water.size(),
                   w.movie->hook.size(), w.movie->hand.size(), w.movie->attached.size(), w.movie->mainballs.size(),
                   w.movie->monkey.size(), w.movie->rope.size(), w.movie->bananas.size()}) {
    n = std::min(n, s);
  }
  return static_cast<int>(n);
}

const tlist<txyr>* samples_at(const std::vector<ref<tmovieball>>& frames, int f) {
  if (f < 0 || f >= static_cast<int>(frames.size()) || !frames[f]) return nullptr;
  return &frames[f]->samples;
}

// Positions of a body's balls from a recorded group; samples beyond the
// body's balls are left out.
void place_balls(tlist<tball>& balls, const tlist<txyr>* samples) {
  if (!samples) return;
  const size_t n = std::min(balls.size(), samples->size());
  for (size_t k = 0; k < n; ++k) {
    balls[k]->x = (*samples)[k]->x;
    balls[k]->y = (*samples)[k]->y;
  }
}

// The hand named by the movie; an id outside the monkey keeps the hand the
// replay had, and the first frame falls back on the right hand, so the grip
// and the hook line always have a ball to hold.
void choose_hand(tworld& w, int hand_id) {
  const auto& balls = w.monkey->balls;
  const int64_t k = static_cast<int64_t>(hand_id) - first_ball_id;
  if (k >= 0 && k < static_cast<int64_t>(balls.size())) {
    w.rope_hand = balls[static_cast<size_t>(k)];
  } else if (!w.rope_hand && !balls.empty()) {
    w.rope_hand = balls[std::min(monkey_right_hand, balls.size() - 1)];
  }
}

}  // namespace

int load_movie_file(tworld& w, const std::string& path) {
  tmovie_reader in(path);
  w.movie = std::make_unique<tmovie_frames>();
  const int capacity = frames_that_fit(w);
  int i = 0;
  while (i < capacity && !in.at_end()) {
    tmovie_record rec;
    if (!read_record(in, rec)) break;
    store_record(w, i, rec);
    i += 1;
  }
  w.movie_last_frame = i - 2;
  return i;
}

void tworld::record_frame(std::ostream& out) {
  tbyte_writer b;
  b.write_int32(static_cast<int32_t>(visible_mainballs.size()));
  for (const auto& m : visible_mainballs) {
    b.write_float32(single(m->x));
    b.write_float32(single(m->y));
    b.write_float32(single(m->radius));
  }
  b.write_int32(static_cast<int32_t>(visible_bananas.size()));
  for (const auto& banana : visible_bananas) {
    b.write_float32(single(banana->x));
    b.write_float32(single(banana->y));
    b.write_float32(static_cast<float>(banana->state));
  }
  const tlist<tball> no_balls;
  const tlist<tball>& monkey_balls = monkey ? monkey->balls : no_balls;
  b.write_int32(static_cast<int32_t>(monkey_balls.size()));
  for (const auto& ball : monkey_balls) {
    b.write_float32(single(ball->x));
    b.write_float32(single(ball->y));
  }
  b.write_int32(rope ? rope->attached : 0);
  const tlist<tball>& rope_balls = rope ? rope->balls : no_balls;
  b.write_int32(static_cast<int32_t>(rope_balls.size()));
  for (const auto& ball : rope_balls) {
    b.write_float32(single(ball->x));
    b.write_float32(single(ball->y));
  }
  b.write_int32(rope_hand ? rope_hand->id : 0);
  b.write_int32(hook ? hook->state : 0);
  b.write_float32(hook ? single(hook->x) : 0.0f);
  b.write_float32(hook ? single(hook->y) : 0.0f);
  b.write_float32(single(water_y));
  b.write_float32(monkey ? monkey->energy : 0.0f);
  b.write_int32(input_bits());
  b.write_int32(plat().mouse_x());
  b.write_int32(plat().mouse_y());
  out.write(b.bytes().data(), static_cast<std::streamsize>(b.bytes().size()));
}

std::string recording_path() {
  const tfolders& folders = plat().folders();
  const std::string shipped = folders.data_file(movie_file_path);
  if (writable_folder(std::filesystem::path(shipped).parent_path())) return shipped;
  return folders.user_file(player_movie_file);
}

std::string tutorial_movie_path() {
  const tfolders& folders = plat().folders();
  const std::string own = folders.user_file(player_movie_file);
  std::error_code ec;
  if (std::filesystem::is_regular_file(own, ec)) return own;
  return folders.data_file(movie_file_path);
}

void tworld::load_movie() { load_movie_file(*this, tutorial_movie_path()); }

void tworld::apply_movie_frame() {
  const int f = frame;
  if (f < 0 || f >= frames_that_fit(*this) || !monkey || !rope || !hook || !hook_line || !rope_grip) return;

  monkey->energy = static_cast<float>(movie->energy[f]);

  visible_mainballs.clear();
  if (const tlist<txyr>* samples = samples_at(movie->mainballs, f)) {
    for (const auto& s : *samples) {
      auto m = std::make_shared<tmainball>();
      m->x = s->x;
      m->y = s->y;
      m->radius = s->r;
      m->image = media.img_mainball;
      visible_mainballs.push_back(m);
    }
  }

  visible_bananas.clear();
  if (const tlist<txyr>* samples = samples_at(movie->bananas, f)) {
    for (const auto& s : *samples) {
      auto banana = std::make_shared<tbanana>();
      banana->x = s->x;
      banana->y = s->y;
      banana->state = truncate_to_int(s->r);
      banana->image = media.img_banana;
      banana->name = "banana";
      banana->radius = banana_radius;
      visible_bananas.push_back(banana);
    }
  }

  place_balls(monkey->balls, samples_at(movie->monkey, f));

  rope->attached = movie->attached[f];
  place_balls(rope->balls, samples_at(movie->rope, f));

  choose_hand(*this, movie->hand[f]);
  if (rope_hand && !rope->balls.empty()) {
    rope_grip->build(rope_thickness, grip_rest_length, rope_hand, rope->balls.back(), media.img_rect);
  }

  if (const ref<txyr>& h = movie->hook[f]) {
    hook->state = truncate_to_int(h->r);
    hook->x = h->x;
    hook->y = h->y;
  }
  hook_line->ball_a = hook;
  hook_line->ball_b = rope_hand;

  water_y = movie->water[f];
}
