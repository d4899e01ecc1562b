/*
 * Checks BLAKE2b against fixed hex digests, then against libsodium's unkeyed 32-byte hash for
 * input lengths around the 128-byte block. The two cover each other: the fixed digests also try a
 * 64-byte output, and the comparison reaches inputs of many blocks.
 */
#include "platform/blake2b.h"

#include "platform/base64.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <string>

namespace {

TEST(blake2b, GivesThePublishedDigests) {
  struct tcase {
    std::string bytes;
    size_t out;
    const char* digest;
  };
  const tcase cases[] = {
      // RFC 7693, appendix A.
      {"abc", 64,
       "ba80a53f981c4d0d6a2797b69f12f6e94c212f14685ac4b74b12bb6fdbffa2d17d87c5392aab792dc252d5de4533cc9518d38aa8dbf1925"
       "ab9"
       "2386edd4009923"},
      {"", 32, "0e5751c026e543b2e8ab2eb06099daa1d1e5df47778f7787faab45cdf12fe3a8"},
      {"abc", 32, "bddd813c634239723171ef3fee98579b94964e3bb1cb3e427262c8c068d52319"},
  };
  for (const tcase& c : cases) EXPECT_EQ(hex_encode(blake2b(c.bytes, c.out)), c.digest) << c.bytes << " " << c.out;
}

TEST(blake2b, AgreesWithLibsodiumAcrossBlockEdges) {
  // The lengths where a block ends, fills or spills over are where a
  // padding or counting slip shows.
  ASSERT_GE(sodium_init(), 0);
  const size_t lengths[] = {0, 1, 127, 128, 129, 255, 256, 257, 1000, 70000};
  for (size_t n : lengths) {
    std::string bytes(n, '\0');
    // The bytes run 7, 138, 13 and so on, repeating only after 256, so neighbouring blocks differ
    // and a skipped or repeated block changes the digest.
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>((i * 131 + 7) & 0xff);
    unsigned char want[32];
    crypto_generichash(want, sizeof want, reinterpret_cast<const unsigned char*>(bytes.data()), n, nullptr, 0);
    EXPECT_EQ(blake2b(bytes, 32), std::string(reinterpret_cast<char*>(want), sizeof want)) << n;
  }
  // BLAKE2b gives 1 to 64 bytes; a size outside that range yields an empty string.
  EXPECT_EQ(blake2b("x", 0), "");
  EXPECT_EQ(blake2b("x", 65), "");
}

}  // namespace
