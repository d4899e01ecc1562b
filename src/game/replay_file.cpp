/*
 * Turns a recorded game into the bytes of a replay file and back. The recording side grows runs of
 * equal input frame by frame. Encoding writes the fields in a fixed order through a small byte
 * writer and closes with a checksum. Decoding tests size, magic and checksum first, then reads the
 * same order through a bounded reader, so a change to one side needs the same change to the other.
 * The disk functions only wrap these two.
 */
#include "game/replay_file.h"

#include <algorithm>
#include <cstring>
#include <fstream>

#include "platform/crc32.h"
#include "platform/file_replace.h"

namespace {

constexpr uint8_t aim_guide_flag = 1;
constexpr uint8_t hook_magnet_flag = 2;
constexpr size_t magic_bytes = 4;
// The last byte's value for a run of the daily climb.
constexpr uint32_t daily_climb_kind = 1;
constexpr size_t checksum_bytes = 4;
// Bytes of one pause: its frame and its wait.
constexpr size_t pause_bytes = 8;
// Bytes from the magic to the texts.
constexpr size_t fixed_header_bytes = 36;

class tout {
 public:
  void u8(uint32_t v) { bytes.push_back(static_cast<char>(v & 0xff)); }
  void u16(uint32_t v) {
    u8(v);
    u8(v >> 8);
  }
  void u32(uint32_t v) {
    u16(v & 0xffff);
    u16(v >> 16);
  }
  void u64(uint64_t v) {
    u32(static_cast<uint32_t>(v));
    u32(static_cast<uint32_t>(v >> 32));
  }
  // Seven bits go out at a time, low ones first, with the top bit set while more follow. 300
  // becomes 0xAC 0x02.
  void varint(uint64_t v) {
    while (v >= 0x80) {
      u8(static_cast<uint32_t>(v) | 0x80);
      v >>= 7;
    }
    u8(static_cast<uint32_t>(v));
  }
  // Folds the sign into the lowest bit: 0, -1, 1, -2 become 0, 1, 2, 3. Small steps either way
  // then stay one byte long as varints.
  void zigzag(int64_t v) { varint((static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63)); }
  // A longer text is cut to the limit without a word, so the length fits its single byte and the
  // reader's own limit accepts it.
  void text(const std::string& s) {
    const size_t n = std::min(s.size(), replay_text_limit);
    u8(static_cast<uint32_t>(n));
    bytes.append(s, 0, n);
  }
  std::string bytes;
};

// Reads within the bytes it was given; every read past the end fails and
// leaves the reader failed.
class tin {
 public:
  // Keeps only a view, so the bytes must outlive the reader.
  explicit tin(std::string_view b) : b_(b) {}
  bool ok() const { return ok_; }
  size_t left() const { return b_.size() - at_; }

  uint32_t u8() {
    // Once failed, later reads also give 0 and do not move, so a caller may read several fields
    // and test ok() once after them.
    if (!ok_ || at_ >= b_.size()) return fail();
    return static_cast<uint8_t>(b_[at_++]);
  }
  uint32_t u16() { return u8() | (u8() << 8); }
  uint32_t u32() { return u16() | (u16() << 16); }
  uint64_t u64() {
    const uint64_t lo = u32();
    return lo | (static_cast<uint64_t>(u32()) << 32);
  }
  // At most ten bytes; a longer or overflowing number fails.
  uint64_t varint() {
    uint64_t v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      const uint32_t byte = u8();
      if (!ok_) return 0;
      const uint64_t part = byte & 0x7f;
      // The tenth byte has room for only bit 63, so a payload above 1 would be shifted out and
      // lost.
      if (shift == 63 && part > 1) return fail();
      v |= part << shift;
      if ((byte & 0x80) == 0) return v;
    }
    return fail();
  }
  int64_t zigzag() {
    const uint64_t v = varint();
    // Undoes the writer's folding: 3 gives 1 ^ -1, which is -2.
    return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1);
  }
  std::string text() {
    const size_t n = u8();
    if (!ok_ || n > replay_text_limit || n > left()) {
      fail();
      return {};
    }
    std::string s(b_.substr(at_, n));
    at_ += n;
    return s;
  }

 private:
  uint32_t fail() {
    ok_ = false;
    return 0;
  }
  std::string_view b_;
  size_t at_ = 0;
  bool ok_ = true;
};

bool known_difficulty(uint32_t d) { return d <= 3; }

// A pointer step far beyond the screen is cut to a size that cannot
// overflow; the position it leads to is then out of range all the same.
int64_t clamp_step(int64_t d) {
  return std::clamp<int64_t>(d, -4 * int64_t{replay_pointer_limit}, 4 * int64_t{replay_pointer_limit});
}
bool pointer_in_range(int64_t v) { return v >= -replay_pointer_limit && v <= replay_pointer_limit; }

}  // namespace

// The decoder refuses two pauses with the same frame count, so at least one frame must be added
// between two calls.
void treplay::add_pause(uint32_t ms) { pauses.push_back({frames, ms}); }

uint64_t treplay::paused_ms() const {
  uint64_t total = 0;
  for (const treplay_pause& p : pauses) total += p.ms;
  return total;
}

// Equal neighbours share a run: inputs A, A, A, B give runs of 3 and 1. The frame count must stay
// the sum of the runs, which the decoder checks. A full run counter starts a new run instead of
// wrapping.
void treplay::add_frame(const treplay_input& input) {
  frames += 1;
  if (!runs.empty() && runs.back().input == input && runs.back().frames < UINT32_MAX) {
    runs.back().frames += 1;
    return;
  }
  runs.push_back({1, input});
}

const char* replay_error_text(treplay_error e) {
  switch (e) {
    case treplay_error::none: return "ok";
    case treplay_error::unreadable: return "cannot be read";
    case treplay_error::too_large: return "too large";
    case treplay_error::checksum: return "damaged (checksum)";
    case treplay_error::not_a_replay: return "not a replay";
    case treplay_error::newer_format: return "made by a newer game";
    case treplay_error::damaged: return "damaged";
  }
  return "damaged";
}

std::string encode_replay(const treplay& r) {
  tout o;
  o.bytes.append(replay_magic, magic_bytes);
  o.u8(replay_format_version);
  o.u8(static_cast<uint32_t>(r.difficulty));
  o.u8((r.assists.aim_guide ? aim_guide_flag : 0) | (r.assists.hook_magnet ? hook_magnet_flag : 0));
  o.u8(static_cast<uint32_t>(r.assists.game_speed));
  o.u16(static_cast<uint32_t>(r.screen_width));
  o.u16(static_cast<uint32_t>(r.screen_height));
  o.u32(static_cast<uint32_t>(r.seed));
  o.u32(r.frames);
  o.u32(static_cast<uint32_t>(r.height));
  o.u64(r.hash);
  o.text(r.game_version);
  o.text(r.name);
  o.u32(static_cast<uint32_t>(r.runs.size()));
  // Starts at pointer 0, 0, as the decoder does, so the first run's step is its whole position.
  // For x of 500 and then 497 the steps are 500 and -3.
  treplay_input last;
  for (const treplay_run& run : r.runs) {
    o.varint(run.frames);
    o.varint(run.input.bits);
    o.zigzag(static_cast<int64_t>(run.input.x) - last.x);
    o.zigzag(static_cast<int64_t>(run.input.y) - last.y);
    last = run.input;
  }
  o.u8(r.daily ? daily_climb_kind : 0);
  o.u32(static_cast<uint32_t>(r.pauses.size()));
  for (const treplay_pause& p : r.pauses) {
    o.u32(p.frame);
    o.u32(p.ms);
  }
  // The sum is taken before its own four bytes are appended, so it covers what precedes it and
  // nothing else.
  o.u32(crc32_of(o.bytes));
  return std::move(o.bytes);
}

// On an error r may hold the fields read so far; use it only when the result is none.
treplay_error decode_replay(std::string_view bytes, treplay& r) {
  r = treplay{};
  if (bytes.size() > replay_file_limit) return treplay_error::too_large;
  if (bytes.size() < magic_bytes + fixed_header_bytes + checksum_bytes ||
      bytes.substr(0, magic_bytes) != std::string_view(replay_magic, magic_bytes))
    return treplay_error::not_a_replay;
  const std::string_view body = bytes.substr(0, bytes.size() - checksum_bytes);
  tin crc_in(bytes.substr(body.size()));
  if (crc_in.u32() != crc32_of(body)) return treplay_error::checksum;

  // The view ends before the checksum, so left() counts content bytes only.
  tin in(body.substr(magic_bytes));
  const uint32_t version = in.u8();
  if (version > replay_format_version) return treplay_error::newer_format;
  if (version < replay_oldest_format) return treplay_error::damaged;
  const uint32_t difficulty = in.u8();
  const uint32_t flags = in.u8();
  const uint32_t speed = in.u8();
  r.difficulty = static_cast<int>(difficulty);
  r.assists.aim_guide = (flags & aim_guide_flag) != 0;
  r.assists.hook_magnet = (flags & hook_magnet_flag) != 0;
  r.assists.game_speed = static_cast<int>(speed);
  r.screen_width = static_cast<int>(in.u16());
  r.screen_height = static_cast<int>(in.u16());
  r.seed = static_cast<int32_t>(in.u32());
  r.frames = in.u32();
  r.height = static_cast<int32_t>(in.u32());
  r.hash = in.u64();
  r.game_version = in.text();
  r.name = in.text();
  const uint32_t runs = in.u32();
  // The run count is bounded by the frames and the bytes left before it sizes the reservation
  // below, so a false count cannot ask for huge memory.
  if (!in.ok() || !known_difficulty(difficulty) || (flags & ~(aim_guide_flag | hook_magnet_flag)) != 0 ||
      !game_speed_on_offer(r.assists.game_speed) || r.frames > replay_frame_limit || runs > r.frames ||
      runs > in.left())  // a run takes at least a byte
    return treplay_error::damaged;

  r.runs.reserve(runs);
  int64_t x = 0, y = 0;
  uint64_t frames = 0;
  for (uint32_t i = 0; i < runs; ++i) {
    treplay_run run;
    const uint64_t n = in.varint();
    const uint64_t bits = in.varint();
    const int64_t dx = in.zigzag();
    const int64_t dy = in.zigzag();
    // Comparing with the frames still free avoids overflow in a sum: with 10 frames and 7 taken, a
    // run of 4 fails. The bits are tested at full width, before the cast could drop high ones.
    if (!in.ok() || n == 0 || n > r.frames - frames || (bits & ~uint64_t{replay_known_bits}) != 0 ||
        !pointer_in_range(x + clamp_step(dx)) || !pointer_in_range(y + clamp_step(dy)))
      return treplay_error::damaged;
    // The unclamped step is fine here: a step that clamping would have changed has already failed
    // the range test.
    x += dx;
    y += dy;
    frames += n;
    run.frames = static_cast<uint32_t>(n);
    run.input.bits = static_cast<uint32_t>(bits);
    run.input.x = static_cast<int32_t>(x);
    run.input.y = static_cast<int32_t>(y);
    r.runs.push_back(run);
  }
  if (version >= 2) {
    const uint32_t kind = in.u8();
    if (!in.ok() || kind > daily_climb_kind) return treplay_error::damaged;
    r.daily = kind == daily_climb_kind;
  }
  if (version >= 3) {
    // A pause comes at most once a frame and before the next one, in order.
    const uint32_t pauses = in.u32();
    // Distinct frame counts from 0 to r.frames allow one pause more than there are frames.
    // Dividing the bytes left avoids a product that could overflow.
    if (!in.ok() || pauses > uint64_t{r.frames} + 1 || pauses > in.left() / pause_bytes) return treplay_error::damaged;
    r.pauses.reserve(pauses);
    for (uint32_t i = 0; i < pauses; ++i) {
      treplay_pause p;
      p.frame = in.u32();
      p.ms = in.u32();
      if (!in.ok() || p.frame > r.frames || (!r.pauses.empty() && p.frame <= r.pauses.back().frame))
        return treplay_error::damaged;
      r.pauses.push_back(p);
    }
  }
  // The runs must fill the stated frame count exactly, and leftover bytes are refused too.
  if (frames != r.frames || in.left() != 0) return treplay_error::damaged;
  return treplay_error::none;
}

treplay_error read_replay_file(const std::string& path, treplay& r) {
  r = treplay{};
  std::ifstream in(path, std::ios::binary);
  if (!in) return treplay_error::unreadable;
  std::string bytes;
  char buf[64 * 1024];
  // The last, short block makes read() fail but still leaves a count, so gcount() keeps it from
  // being dropped.
  while (in.read(buf, sizeof buf) || in.gcount() > 0) {
    bytes.append(buf, static_cast<size_t>(in.gcount()));
    if (bytes.size() > replay_file_limit) return treplay_error::too_large;
  }
  // Reaching the end of the file sets other flags than bad(), so only a real read error stops
  // here.
  if (in.bad()) return treplay_error::unreadable;
  return decode_replay(bytes, r);
}

bool write_replay_file(const std::string& path, const treplay& r) { return replace_file(path, encode_replay(r)); }
