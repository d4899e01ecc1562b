/*
 * Computes an unkeyed digest by folding the input, 128 bytes at a time, into eight 64-bit words.
 * blake2b sets up those words, feeds each block in order to compress with the running byte count,
 * and reads the digest out of them at the end. compress stirs a 16-word work area with mix, in an
 * order given by sigma.
 */
#include "platform/blake2b.h"

#include <cstdint>

namespace {

constexpr uint64_t iv[8] = {0x6a09e667f3bcc908, 0xbb67ae8584caa73b, 0x3c6ef372fe94f82b, 0xa54ff53a5f1d36f1,
                            0x510e527fade682d1, 0x9b05688c2b3e6c1f, 0x1f83d9abfb41bd6b, 0x5be0cd19137e2179};

// One row per round, giving the order in which the message words are used; the last two rows
// repeat the first two.
constexpr uint8_t sigma[12][16] = {
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, {14, 10, 4, 8, 9, 15, 13, 6, 1, 12, 0, 2, 11, 7, 5, 3},
    {11, 8, 12, 0, 5, 2, 15, 13, 10, 14, 3, 6, 7, 1, 9, 4}, {7, 9, 3, 1, 13, 12, 11, 14, 2, 6, 5, 10, 4, 0, 15, 8},
    {9, 0, 5, 7, 2, 4, 10, 15, 14, 1, 11, 12, 6, 8, 3, 13}, {2, 12, 6, 10, 0, 11, 8, 3, 4, 13, 7, 5, 15, 14, 1, 9},
    {12, 5, 1, 15, 14, 13, 4, 10, 0, 7, 6, 3, 9, 2, 8, 11}, {13, 11, 7, 14, 12, 1, 3, 9, 5, 0, 15, 4, 8, 6, 2, 10},
    {6, 15, 14, 9, 11, 3, 0, 8, 12, 2, 13, 7, 1, 4, 10, 5}, {10, 2, 8, 4, 7, 6, 1, 5, 15, 11, 9, 14, 3, 12, 13, 0},
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, {14, 10, 4, 8, 9, 15, 13, 6, 1, 12, 0, 2, 11, 7, 5, 3},
};

constexpr size_t block_bytes = 128;

// n must stay within 1 to 63, since a shift by 64 is undefined.
uint64_t rotr(uint64_t x, int n) { return (x >> n) | (x << (64 - n)); }

// Each line uses the result of the one before, so their order matters; sums wrap modulo 2^64.
void mix(uint64_t* v, int a, int b, int c, int d, uint64_t x, uint64_t y) {
  v[a] = v[a] + v[b] + x;
  v[d] = rotr(v[d] ^ v[a], 32);
  v[c] = v[c] + v[d];
  v[b] = rotr(v[b] ^ v[c], 24);
  v[a] = v[a] + v[b] + y;
  v[d] = rotr(v[d] ^ v[a], 16);
  v[c] = v[c] + v[d];
  v[b] = rotr(v[b] ^ v[c], 63);
}

// One block into the state; counted is the bytes taken so far with it.
void compress(uint64_t* h, const unsigned char* block, uint64_t counted, bool last) {
  uint64_t m[16];
  for (int i = 0; i < 16; ++i) {
    m[i] = 0;
    // Going from byte 7 down leaves byte 0 lowest, whatever the machine's byte order.
    for (int k = 7; k >= 0; --k) m[i] = (m[i] << 8) | block[i * 8 + k];
  }
  uint64_t v[16];
  for (int i = 0; i < 8; ++i) {
    v[i] = h[i];
    v[i + 8] = iv[i];
  }
  v[12] ^= counted;  // the count's high word stays 0: no body is 2^64 bytes
  if (last) v[14] = ~v[14];
  for (const auto& s : sigma) {
    // The first four calls mix the columns of v seen as a 4 by 4 square, the next four its
    // diagonals.
    mix(v, 0, 4, 8, 12, m[s[0]], m[s[1]]);
    mix(v, 1, 5, 9, 13, m[s[2]], m[s[3]]);
    mix(v, 2, 6, 10, 14, m[s[4]], m[s[5]]);
    mix(v, 3, 7, 11, 15, m[s[6]], m[s[7]]);
    mix(v, 0, 5, 10, 15, m[s[8]], m[s[9]]);
    mix(v, 1, 6, 11, 12, m[s[10]], m[s[11]]);
    mix(v, 2, 7, 8, 13, m[s[12]], m[s[13]]);
    mix(v, 3, 4, 9, 14, m[s[14]], m[s[15]]);
  }
  for (int i = 0; i < 8; ++i) h[i] ^= v[i] ^ v[i + 8];
}

}  // namespace

std::string blake2b(std::string_view bytes, size_t out_bytes) {
  // The eight state words hold just 64 bytes; other lengths get an empty string.
  if (out_bytes < 1 || out_bytes > 64) return {};
  uint64_t h[8];
  for (int i = 0; i < 8; ++i) h[i] = iv[i];
  // With the length mixed in, a 32-byte digest is not the start of the 64-byte one.
  h[0] ^= 0x01010000 ^ out_bytes;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t left = bytes.size();
  uint64_t counted = 0;
  // Every whole block but the last; the last (whole or not, maybe empty)
  // goes in padded with zeros and marked.
  while (left > block_bytes) {
    counted += block_bytes;
    compress(h, p, counted, false);
    p += block_bytes;
    left -= block_bytes;
  }
  // An input of 128 bytes skips the loop and lands here whole; one of 129 leaves a single byte.
  unsigned char last[block_bytes] = {};
  for (size_t i = 0; i < left; ++i) last[i] = p[i];
  counted += left;
  compress(h, last, counted, true);
  std::string out(out_bytes, '\0');
  // Low byte first: byte 9 is bits 8 to 15 of h[1].
  for (size_t i = 0; i < out_bytes; ++i) out[i] = static_cast<char>((h[i / 8] >> (8 * (i % 8))) & 0xff);
  return out;
}
