#pragma once
// Test support for the application shell: a headless platform, a temporary
// working folder with its own media/ (the project's files linked in, and
// small stand-ins for any sound not made yet, so a start-up sound can be
// heard), file helpers, and a frame script that drives the menu screens.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "support/headless_fixture.h"

namespace app_test {

namespace fs = std::filesystem;

inline std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// The lines of a file split at CR LF (a last line without CR LF counts too).
inline std::vector<std::string> crlf_lines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(bytes.substr(start));
      break;
    }
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// Lines joined with CR LF after each, as the game writes them.
inline std::string crlf_text(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\r\n";
  return s;
}

// A working folder whose media/ holds links to the project's media files and
// stand-ins ("OggS" / RIFF WAVE headers) for the sounds.
inline void make_media_folder(const fs::path& folder) {
  const fs::path real = find_media_parent();  // before our own media/ exists
  fs::create_directory(folder / "media");
  if (!real.empty()) {
    for (const auto& entry : fs::directory_iterator(real / "media"))
      fs::create_symlink(fs::absolute(entry.path()), folder / "media" / entry.path().filename());
  }
  const std::string ogg = std::string("OggS") + std::string(60, '\0');
  const std::string wav = std::string("RIFF\x24\0\0\0WAVE", 12) + std::string(48, '\0');
  for (const char* name : {"monkey.ogg", "music.ogg"})
    if (!fs::exists(folder / "media" / name)) write_file(folder / "media" / name, ogg);
  for (const char* name : {"shot.wav", "ban.wav", "hit.wav", "block.wav"})
    if (!fs::exists(folder / "media" / name)) write_file(folder / "media" / name, wav);
}

// Runs the program to its end: its exit status, or -1 with a failure when a
// frame or time limit stopped it or run returned.
inline int run_to_end(tapp& app) {
  try {
    app.run();
  } catch (const tprocess_end& end) {
    return end.status;
  } catch (const theadless_limit& limit) {
    ADD_FAILURE() << limit.what;
    return -1;
  }
  ADD_FAILURE() << "run returned";
  return -1;
}

// The title of a menu screen: its first text.
inline std::string first_text(const tframe& frame) {
  for (const tdraw_call& c : frame.calls)
    if (c.kind == tdraw_kind::text) return c.text;
  return "";
}

inline bool same_colour(const tdraw_call& c, int r, int g, int b) { return c.r == r && c.g == g && c.b == b; }

// The colour a row of the menu colours gives now.
inline std::array<int, 3> row_colour(const tapp& app, int row) {
  const auto& c = app.menu_color[row];
  return {static_cast<int>(c[0]), static_cast<int>(c[1]), static_cast<int>(c[2])};
}

// A script of screens: each step waits for a presented frame whose first
// text is the step's title, then acts (press keys, check the frame). One
// step per frame at most. Acting happens after the frame is presented, so a
// key pressed there is read by the same frame's Enter / Esc test and by the
// next frame's Up / Down test.
class tscreen_script {
 public:
  using action = std::function<void(theadless_platform&, const tframe&)>;

  void then(const std::string& title, action act) { steps_.push_back({title, std::move(act)}); }
  // Press a key on the screen with that title.
  void press(const std::string& title, tkey key) {
    then(title, [key](theadless_platform& hp, const tframe&) { hp.press(key); });
  }
  bool done() const { return steps_.empty(); }
  size_t left() const { return steps_.size(); }

  void attach(theadless_platform& hp) {
    hp.on_frame = [this](theadless_platform& p, int64_t) {
      if (steps_.empty()) return;
      const tframe& frame = p.last_frame();
      if (first_text(frame) != steps_.front().title) return;
      step s = std::move(steps_.front());
      steps_.pop_front();
      s.act(p, frame);
    };
  }

 private:
  struct step {
    std::string title;
    action act;
  };
  std::deque<step> steps_;
};

// A headless platform and a fresh working folder with media/, for each test.
class app_folder_test : public headless_test {
 protected:
  void SetUp() override {
    headless_test::SetUp();
    dir = std::make_unique<tscoped_temp_dir>(false);
    make_media_folder(dir->path());
    hp.set_frame_limit(20000);  // a loop that never ends fails instead of hanging
  }
  void TearDown() override {
    hp.on_frame = nullptr;
    dir.reset();
    headless_test::TearDown();
  }

  fs::path folder() const { return dir->path(); }

  std::unique_ptr<tscoped_temp_dir> dir;
};

// An application with its display open (the window's smallest size), for
// tests that play whole games: long ones may run 40,000 frames.
class app_display_test : public app_folder_test {
 protected:
  void SetUp() override {
    app_folder_test::SetUp();
    hp.set_frame_limit(40000);
    app = std::make_unique<tapp>();
    app->open_display(0, 3, false);
  }
  void TearDown() override {
    app.reset();
    app_folder_test::TearDown();
  }

  std::unique_ptr<tapp> app;
};

}  // namespace app_test
