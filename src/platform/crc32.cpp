#include "platform/crc32.h"

#include <array>

namespace {

// The remainder of every byte value, computed once at compile time.
constexpr std::array<uint32_t, 256> make_crc_table() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

constexpr std::array<uint32_t, 256> crc_table = make_crc_table();

}  // namespace

uint32_t crc32_of(std::string_view bytes, uint32_t crc) {
  uint32_t c = ~crc;
  for (unsigned char b : bytes) c = crc_table[(c ^ b) & 0xff] ^ (c >> 8);
  return ~c;
}
