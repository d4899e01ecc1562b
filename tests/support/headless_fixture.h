#pragma once
// Test support: a headless platform installed for the length of a test, and
// a temporary working folder that still reaches the game's media.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>

#include "platform/folders.h"
#include "platform/headless/headless_platform.h"
#include "platform/maker.h"

// Finds the folder holding media/: the working folder first (ctest runs in
// the build folder), then the test program's folder and its parents.
inline std::filesystem::path find_media_parent() {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path here = fs::current_path(ec);
  if (!ec && fs::is_directory(here / "media", ec)) return here;
  for (fs::path dir = program_folder(); !dir.empty(); dir = dir.parent_path()) {
    if (fs::is_directory(dir / "media", ec)) return dir;
    if (dir == dir.parent_path()) break;
  }
  return {};
}

// While alive, the working folder is a fresh temporary folder with a link
// named media pointing at the build's media folder; the old working folder
// comes back and the temporary one is removed at the end.
class tscoped_temp_dir {
 public:
  explicit tscoped_temp_dir(bool link_media = true) {
    namespace fs = std::filesystem;
    old_ = fs::current_path();
    fs::path media_parent = find_media_parent();
    std::string pattern = (fs::temp_directory_path() / "zimbozar-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
    if (link_media && !media_parent.empty()) fs::create_directory_symlink(media_parent / "media", path_ / "media");
    fs::current_path(path_);
  }
  ~tscoped_temp_dir() {
    std::error_code ec;
    std::filesystem::current_path(old_, ec);
    std::filesystem::remove_all(path_, ec);  // removes the link, not the media
  }
  tscoped_temp_dir(const tscoped_temp_dir&) = delete;
  tscoped_temp_dir& operator=(const tscoped_temp_dir&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path old_;
  std::filesystem::path path_;
};

// A test with a headless platform installed as plat(), and a maker's site
// (test_maker_site, test_maker_url) whatever the build names, so that the
// quit question and the site's lines show; a test of a build without one
// sets the maker to none. The build's comes back at the end.
inline constexpr char test_maker_site[] = "maker.example.org";
inline constexpr char test_maker_url[] = "https://maker.example.org/games";
class headless_test : public ::testing::Test {
 protected:
  void SetUp() override {
    install_platform(&hp);
    built_site_ = maker_site();
    built_url_ = maker_url();
    set_maker(test_maker_site, test_maker_url);
  }
  void TearDown() override {
    set_maker(built_site_, built_url_);
    install_platform(nullptr);
  }

  theadless_platform hp;

 private:
  std::string built_site_, built_url_;
};

// The same, run in a temporary working folder with media/ reachable.
class headless_folder_test : public headless_test {
 protected:
  void SetUp() override {
    headless_test::SetUp();
    dir = std::make_unique<tscoped_temp_dir>();
  }
  void TearDown() override {
    dir.reset();
    headless_test::TearDown();
  }

  std::unique_ptr<tscoped_temp_dir> dir;
};
