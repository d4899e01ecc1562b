// media/moviefile.zbm as a player's disk may hold it: any bytes at all. The
// reader keeps within the movie's 10000 frames and allocates no more samples
// than the file's bytes can hold; then the tutorial plays the movie with the
// game's own monkey (media/man.txt from the project), drawing every recorded
// value, however wild, and ends: by itself, or on Esc held after a few
// seconds of it, as a player would end it.
#include <filesystem>
#include <memory>

#include "fuzz_support.h"
#include "game/movie_file.h"
#include "game/world.h"
#include "physics/monkey.h"

#ifndef ZB_SOURCE_DIR
#error "ZB_SOURCE_DIR must name the project folder (for media/man.txt)"
#endif

namespace {

// Frames shown before Esc is held (about three seconds of the replay); a
// hang is reported past the limit.
constexpr int64_t frames_before_escape = 60;
constexpr int64_t frame_limit = 20000;

// Four bytes per value; every sample has at least two values.
constexpr int64_t smallest_sample_bytes = 8;

void give_media(tworld& w) {
  using zb_fuzz::stand_in_image;
  w.difficulty = difficulty_easy;
  w.screen_width = 1024;
  w.screen_height = 768;
  w.music_volume = 6;
  w.sound_volume = 6;
  auto sound = std::make_shared<tsound>();
  sound->path = "music";
  w.media.snd_music = w.media.snd_block = w.media.snd_hit = w.media.snd_ban = w.media.snd_shot = sound;
  w.media.img_pancia = stand_in_image("pancia");
  w.media.img_ball = stand_in_image("ball");
  w.media.img_mainball = stand_in_image("mainball");
  w.media.img_banana = stand_in_image("banana");
  w.media.img_face = stand_in_image("face");
  w.media.img_star = stand_in_image("star");
  w.media.img_click = stand_in_image("click");
  w.media.img_mouse = stand_in_image("mouse");
  w.media.img_w = stand_in_image("w");
  w.media.img_a = stand_in_image("a");
  w.media.img_s = stand_in_image("s");
  w.media.img_d = stand_in_image("d");
  w.media.img_rect = stand_in_image("rect");
}

int64_t samples_of(const std::vector<ref<tmovieball>>& groups, int frames) {
  int64_t n = 0;
  for (int f = 0; f < frames; ++f)
    if (groups[f]) n += static_cast<int64_t>(groups[f]->samples.size());
  return n;
}

void check_loaded(const tworld& w, size_t size) {
  using zb_fuzz::check;
  check(w.movie_last_frame >= -2 && w.movie_last_frame <= movie_capacity - 2,
        "the last frame lies within the movie's 10000 frames");
  const int frames = w.movie_last_frame + 2;
  for (int f = 0; f < frames; ++f)
    check(w.movie->mainballs[f] && w.movie->bananas[f] && w.movie->monkey[f] && w.movie->rope[f] && w.movie->hook[f] &&
              w.movie->pointer[f],
          "every frame read is complete");
  const int64_t samples = samples_of(w.movie->mainballs, frames) + samples_of(w.movie->bananas, frames) +
                          samples_of(w.movie->monkey, frames) + samples_of(w.movie->rope, frames);
  check(samples * smallest_sample_bytes <= static_cast<int64_t>(size), "no more samples than the file holds");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zb_fuzz;
  static const bool monkey_copied = [] {
    folder();
    std::filesystem::copy_file(std::filesystem::path(ZB_SOURCE_DIR) / "media" / "man.txt", "media/man.txt",
                               std::filesystem::copy_options::overwrite_existing);
    return true;
  }();
  (void)monkey_copied;
  tinstalled_platform platform;
  theadless_platform& hp = platform.hp;
  write_file(movie_file_path, data, size);

  {
    auto w = std::make_unique<tworld>();
    w->load_movie();
    check_loaded(*w, size);
  }

  auto w = std::make_unique<tworld>();
  give_media(*w);
  hp.set_frame_limit(frame_limit);
  hp.on_frame = [](theadless_platform& p, int64_t frame) {
    // Pressed again every frame: a movie whose monkey drowns shows the
    // game-over screen, which answers a new press only.
    if (frame >= frames_before_escape) p.press(tkey::escape);
  };
  try {
    w->play_tutorial();
  } catch (const theadless_limit& limit) {
    broken("the tutorial ends by itself or on Esc");
  }
  hp.on_frame = nullptr;
  check(w->state == state_finished || w->movie_last_frame < -1, "a tutorial that ran is finished");
  check(hp.dialogs().empty(), "the tutorial reports nothing about a movie");
  return 0;
}
