// A replay file as a player's disk may hold it: any bytes at all. The reader
// keeps within its limits and reports damage; what it accepts is written
// again byte for byte (an older format's, as the same replay); and an
// accepted replay plays on the game's own frames (media/man.txt from the
// project) to an end, however wild its input.
#include <filesystem>
#include <memory>

#include "fuzz_support.h"
#include "game/replay_file.h"
#include "game/replay_world.h"

#ifndef ZB_SOURCE_DIR
#error "ZB_SOURCE_DIR must name the project folder (for media/man.txt)"
#endif

namespace {

// Frames a played replay may run; longer accepted replays are cut here, as
// a player would leave them, so one input cannot take the fuzzer's time.
constexpr uint32_t frames_played = 600;

void give_media(tworld& w) {
  using zb_fuzz::stand_in_image;
  auto sound = std::make_shared<tsound>();
  sound->path = "sound";
  w.music_volume = 6;
  w.sound_volume = 6;
  tmedia& m = w.media;
  m.snd_music = m.snd_block = m.snd_hit = m.snd_ban = m.snd_shot = sound;
  for (image_ref* img : {&m.img_pancia, &m.img_ball, &m.img_mainball, &m.img_banana, &m.img_face, &m.img_star,
                         &m.img_click, &m.img_mouse, &m.img_w, &m.img_a, &m.img_s, &m.img_d, &m.img_rect})
    *img = stand_in_image("image");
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

  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  treplay r;
  if (decode_replay(bytes, r) != treplay_error::none) return 0;
  // The writer writes the newest format: a replay of it comes out byte for
  // byte, one of an older format as the same replay.
  const std::string again = encode_replay(r);
  if (static_cast<uint8_t>(bytes[4]) == replay_format_version) {
    check(again == bytes, "an accepted replay is written again byte for byte");
  } else {
    treplay back;
    check(decode_replay(again, back) == treplay_error::none && back == r, "an older replay is written again as itself");
  }
  uint64_t frames = 0;
  for (const treplay_run& run : r.runs) frames += run.frames;
  check(frames == r.frames && r.frames <= replay_frame_limit, "the runs hold the replay's frames");

  // Played, with the screen kept to sizes the game draws on.
  if (r.screen_width < 1 || r.screen_width > 4096 || r.screen_height < 1 || r.screen_height > 4096) return 0;
  treplay cut = r;
  uint32_t left = frames_played;
  cut.runs.clear();
  for (const treplay_run& run : r.runs) {
    if (left == 0) break;
    cut.runs.push_back({std::min(run.frames, left), run.input});
    left -= cut.runs.back().frames;
  }
  tinstalled_platform platform;
  platform.hp.set_frame_limit(frames_played + 10);
  treplay_world w(cut, treplay_view::checked);
  give_media(w);
  try {
    const treplay_outcome out = w.run();
    check(out.frames <= frames_played, "a replay plays no more frames than it holds");
  } catch (const theadless_limit&) {
    broken("a replay ends after its frames");
  }
  return 0;
}
