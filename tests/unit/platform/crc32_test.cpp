// The replay files' check value: our CRC-32 must agree with zlib's to the
// bit, or replays written by older builds would all read as damaged.
#include "platform/crc32.h"

#include <gtest/gtest.h>

#include <string>

TEST(crc32, gives_the_standard_check_values) {
  struct tcase {
    std::string bytes;
    uint32_t crc;
  };
  // The catalogue's check value of "123456789", and values zlib gives.
  const tcase cases[] = {
      {"", 0x00000000u},
      {"a", 0xe8b7be43u},
      {"123456789", 0xcbf43926u},
      {"The quick brown fox jumps over the lazy dog", 0x414fa339u},
      {std::string(1000, '\0'), 0x060b1780u},
  };
  for (const tcase& c : cases) EXPECT_EQ(crc32_of(c.bytes), c.crc) << '"' << c.bytes.substr(0, 20) << '"';
}

TEST(crc32, taken_in_pieces_gives_the_whole_value) {
  const std::string text = "The quick brown fox jumps over the lazy dog";
  for (size_t cut : {size_t{0}, size_t{1}, size_t{20}, text.size()}) {
    const uint32_t first = crc32_of(std::string_view(text).substr(0, cut));
    EXPECT_EQ(crc32_of(std::string_view(text).substr(cut), first), 0x414fa339u) << "cut at " << cut;
  }
}
