#include "game/world.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

#include "game/ghost.h"
#include "game/replay_file.h"
#include "platform/end_actions.h"
#include "platform/platform.h"

namespace {
// Slots of the typed name; slots 1 to 15 hold letters.
constexpr int name_letter_slots = 40;

// Makes the file's bytes durable before it is renamed into place.
void sync_file(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}
}  // namespace

tworld::tworld() : frame_clock(plat().millisecs()), name_letters(name_letter_slots) {}

tworld::~tworld() { finish_movie(); }

tview tworld::view() const {
  tview v;
  v.camera_x = camera_x;
  v.camera_y = camera_y;
  v.zoom = zoom;
  v.screen_width = screen_width;
  v.screen_height = screen_height;
  return v;
}

void tworld::finish_movie() {
  remove_end_action(this);
  if (!movie_out.is_open()) return;
  movie_out.flush();
  const bool complete = movie_out.good();
  const bool has_frames = movie_out.tellp() > 0;
  movie_out.close();
  if (movie_part_path.empty()) return;
  std::error_code ignored;
  if (complete && has_frames && !movie_out.fail()) {
    // The recording replaces the tutorial movie only once it is whole, so an
    // interrupted or failed recording leaves the previous movie in place.
    sync_file(movie_part_path);
    std::filesystem::rename(movie_part_path, movie_target_path, ignored);
    if (ignored) std::filesystem::remove(movie_part_path, ignored);
  } else {
    std::filesystem::remove(movie_part_path, ignored);
  }
  movie_part_path.clear();
}
