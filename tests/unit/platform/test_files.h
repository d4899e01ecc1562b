#pragma once
// Tiny files for the platform tests: a PNG header of a given size, a WAV
// header, any bytes.
#include <cstdint>
#include <fstream>
#include <string>

inline void write_bytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string big_endian_bytes(uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

// The signature and IHDR chunk of a PNG; enough for its size to be read.
inline std::string png_header_bytes(uint32_t w, uint32_t h) {
  std::string s("\x89PNG\r\n\x1a\n", 8);
  s += big_endian_bytes(13) + "IHDR" + big_endian_bytes(w) + big_endian_bytes(h);
  s += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA
  s += big_endian_bytes(0);                     // CRC, not checked
  return s;
}

inline std::string wav_header_bytes() { return std::string("RIFF\x24\x00\x00\x00WAVEfmt ", 16); }

// A font every test machine has: the game's own, else DejaVu Sans (a
// dependency of the test scripts).
inline std::string test_font_path() {
  for (const char* p : {"media/zekton__.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}) {
    std::ifstream in(p);
    if (in) return p;
  }
  return "";
}
