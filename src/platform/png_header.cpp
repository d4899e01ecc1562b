/*
 * Reads just the first 24 bytes of the file, matches them against the fixed start of a PNG, and
 * writes width and height only once both sides have passed the range check.
 */
#include "platform/png_header.h"

#include <cstdint>
#include <cstring>
#include <fstream>

namespace {
constexpr unsigned char png_signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// Keeps both sides within int, so the casts below cannot overflow.
constexpr uint32_t max_side = 1u << 30;

// The bytes 00 00 01 40 give 320.
uint32_t big_endian_u32(const unsigned char* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}
}  // namespace

bool read_png_size(const std::string& path, int& width, int& height) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  // Signature, then the IHDR chunk: length 13, type, width, height.
  unsigned char head[24];
  if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return false;
  if (std::memcmp(head, png_signature, sizeof png_signature) != 0) return false;
  if (big_endian_u32(head + 8) != 13 || std::memcmp(head + 12, "IHDR", 4) != 0) return false;
  uint32_t w = big_endian_u32(head + 16);
  uint32_t h = big_endian_u32(head + 20);
  if (w == 0 || h == 0 || w > max_side || h > max_side) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}
