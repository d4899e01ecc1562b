#pragma once
// Shared by the fuzz targets: each input is written to the file the game
// reads, in a private temporary working folder, and the game's own reader is
// called on it through the headless platform. A broken promise of a reader
// (a value out of its range, a round trip that changes data) aborts, so
// libFuzzer keeps the input as a crash.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/headless/headless_platform.h"

namespace zb_fuzz {

// Stops the run with a message naming the broken promise.
[[noreturn]] inline void broken(const char* what) {
  std::fprintf(stderr, "broken promise: %s\n", what);
  std::abort();
}

inline void check(bool ok, const char* what) {
  if (!ok) broken(what);
}

inline bool finite(double v) { return std::isfinite(v); }

// The working folder for the whole run: a fresh temporary folder, removed at
// exit. Made on first use, so every target gets it before its first input.
class tfolder {
 public:
  tfolder() {
    namespace fs = std::filesystem;
    // In memory where possible: the writers flush every file to the disk,
    // which would otherwise cost more than the reading being fuzzed.
    std::error_code ec;
    const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "zimbozar-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) broken("a temporary folder can be made");
    path_ = pattern;
    fs::create_directory(path_ / "media");
    fs::current_path(path_);
  }
  ~tfolder() {
    std::error_code ec;
    std::filesystem::current_path("/", ec);
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline tfolder& folder() {
  static tfolder f;
  return f;
}

inline void write_file(const std::string& path, const uint8_t* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!out) broken("the input can be written to the working folder");
}

// A headless platform installed for the length of one input.
class tinstalled_platform {
 public:
  tinstalled_platform() { install_platform(&hp); }
  ~tinstalled_platform() { install_platform(nullptr); }
  theadless_platform hp;
};

// A stand-in picture: the headless backend records its path when drawn.
inline image_ref stand_in_image(const std::string& name) {
  auto img = std::make_shared<timage>();
  img->path = name;
  img->width = 32;
  img->height = 32;
  img->centred = true;
  return img;
}

}  // namespace zb_fuzz
