#pragma once
// The tutorial movie file: one record per frame, big-endian 32-bit integers
// and singles, no header.
//
// Record: M, M x (x, y, radius) of the visible grab balls; B, B x (x, y,
// state) of the visible bananas; K, K x (x, y) of the monkey's balls; the
// rope's attached flag; Q, Q x (x, y) of the rope's balls; the id of the rope
// hand; the hook's state, x and y; the water level; the banana energy; the
// input bits (W 1, A 2, S 4, D 8, mouse button 16); the pointer x and y.
#include <cstdint>
#include <string>

class tworld;

// Bytes of a record with m grab balls, b bananas, k monkey balls and q rope
// balls.
constexpr int64_t movie_record_bytes(int64_t m, int64_t b, int64_t k, int64_t q) {
  return 56 + 12 * m + 12 * b + 8 * k + 8 * q;
}

// No group of a frame holds more samples than this: the whole level window
// has 324 grab balls and 324 bananas, the monkey and the rope a few dozen
// balls. A larger count marks a damaged file.
constexpr int32_t movie_group_limit = 4096;

// Reads the movie at path into fresh movie arrays (tworld::movie) and sets
// movie_last_frame to the number of complete records read minus 2. Reading
// stops at the end of the file, after movie_capacity records, or at the first
// record that is cut short or holds a count that is negative, too large for
// the bytes left or beyond movie_group_limit; that record is dropped. A
// missing file reads as no record. Returns the number of records read.
int load_movie_file(tworld& world, const std::string& path);
