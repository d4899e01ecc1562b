/*
 * Compares replayed runs by their state hashes, and turns lists of those hashes into bytes and
 * back. own_from is where a comparison starts, and checkpoint_of_height gives a bound on where it
 * stops. Runs without such a stretch are compared whole.
 */
#include "server/run_fingerprint.h"

#include <algorithm>

#include "game/replay_world.h"

uint64_t trun_fingerprint::own_hash() const {
  return own_from >= 0 && static_cast<size_t>(own_from) < checkpoints.size() ? checkpoints[own_from] : final_hash;
}

// With 63 frames a checkpoint, frame 62 gives -1, frame 63 gives 0 and frame 130 gives 1.
int checkpoint_of_height(uint32_t reach_frame) { return static_cast<int>(reach_frame / replay_checkpoint_frames) - 1; }

bool same_game(const trun_fingerprint& later, const trun_fingerprint& earlier) {
  if (later.seed != earlier.seed || later.difficulty != earlier.difficulty || later.own_from != earlier.own_from)
    return false;
  if (later.own_from < 0 || later.height_at < later.own_from)
    return later.frames == earlier.frames && later.final_hash == earlier.final_hash &&
           later.checkpoints == earlier.checkpoints;
  const size_t from = static_cast<size_t>(later.own_from);
  // The end is exclusive, hence height_at + 1: own_from 3 and height_at 7 compare checkpoints 3 to
  // 7, not the full ten.
  const size_t to = std::min({from + copy_window_checkpoints, static_cast<size_t>(later.height_at) + 1,
                              later.checkpoints.size(), earlier.checkpoints.size()});
  // A list that ends before own_from leaves nothing to compare, which must not count as agreement.
  if (from >= to) return false;
  for (size_t k = from; k < to; ++k)
    if (later.checkpoints[k] != earlier.checkpoints[k]) return false;
  return true;
}

std::string checkpoint_bytes(const std::vector<uint64_t>& checkpoints) {
  std::string bytes;
  bytes.reserve(checkpoints.size() * 8);
  for (uint64_t h : checkpoints)
    for (int b = 0; b < 8; ++b) bytes += static_cast<char>((h >> (8 * b)) & 0xff);
  return bytes;
}

std::vector<uint64_t> checkpoints_of(const std::string& bytes) {
  std::vector<uint64_t> out(bytes.size() / 8);
  // The unsigned char cast keeps bytes of 0x80 and up from spreading their sign bit over the hash.
  for (size_t k = 0; k < out.size(); ++k)
    for (int b = 0; b < 8; ++b) out[k] |= uint64_t{static_cast<unsigned char>(bytes[8 * k + b])} << (8 * b);
  return out;
}
