#pragma once
// A replay: what makes a game happen again exactly, with the game's own
// frames. The generator's state when the game began, the difficulty, the
// ASSIST options, the screen size (the pointer is in its pixels and the
// camera's zoom follows it), and each frame's input; with the frame count,
// the height, the name and the state hash the game ended with, so a replay
// can be checked against the game that made it.
//
// The file (.zbr), little-endian, every byte accounted for:
//   "ZBRP"  magic
//   u8      format version (3; 2 and 1 are still read: 2 has no pauses,
//           1 neither pauses nor the kind of climb)
//   u8      difficulty 0..3
//   u8      ASSIST flags: 1 aim guide, 2 hook magnet
//   u8      game speed, percent
//   u16 x2  screen width, height (pixels)
//   u32     generator state at the start of the game
//   u32     frames
//   i32     height reached (feet)
//   u64     state hash at the end (hash_world)
//   u8 + n  game version text
//   u8 + n  player's name
//   u32     runs, then each run: varint frames, varint input bits, and the
//           pointer's change from the previous run, x then y, as zigzag
//           varints (7 bits a byte, low first; zigzag keeps small negative
//           numbers small)
//   u8      the kind of climb: 0 a game, 1 the daily climb (version 2 on)
//   u32     pauses, then each: u32 the frames played before it, u32 how
//           long it lasted (ms); in the order they came (version 3 on)
//   u32     CRC-32 (as zlib computes it) of every byte before it
// A frame repeats the input of the frame before it more often than not, so a
// run of equal frames costs a few bytes however long it is.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/replay_input.h"
#include "world/assists.h"

inline constexpr char replay_magic[] = "ZBRP";
constexpr int replay_format_version = 3;
// The oldest format still read: version 1 has no kind of climb.
constexpr int replay_oldest_format = 1;

// Limits of the reader; a file beyond them is damaged or not a replay.
constexpr size_t replay_file_limit = 32u << 20;    // bytes
constexpr uint32_t replay_frame_limit = 4u << 20;  // about 18 hours of play
constexpr size_t replay_text_limit = 64;           // bytes of a text
constexpr int32_t replay_pointer_limit = 1 << 20;  // pixels either way

// A pause of the game: after how many frames it came and how long the
// game waited. The board counts the waits when it times a daily climb.
struct treplay_pause {
  uint32_t frame = 0;
  uint32_t ms = 0;
  bool operator==(const treplay_pause&) const = default;
};

// A run of frames with the same input.
struct treplay_run {
  uint32_t frames = 0;
  treplay_input input;
  bool operator==(const treplay_run&) const = default;
};

struct treplay {
  int difficulty = 0;
  tassists assists;
  int screen_width = 0;
  int screen_height = 0;
  int32_t seed = 0;  // the generator's state when the game began
  uint32_t frames = 0;
  int32_t height = 0;  // feet
  uint64_t hash = 0;
  std::string game_version;
  std::string name;
  std::vector<treplay_run> runs;
  bool daily = false;  // a run of the daily climb
  std::vector<treplay_pause> pauses;

  // Appends one frame's input (and counts the frame).
  void add_frame(const treplay_input& input);
  // Notes a pause that came now (after the frames recorded so far).
  void add_pause(uint32_t ms);
  // Every pause's wait added up, ms.
  uint64_t paused_ms() const;
  bool operator==(const treplay&) const = default;
};

// Why a replay was not read.
enum class treplay_error { none, unreadable, too_large, checksum, not_a_replay, newer_format, damaged };
const char* replay_error_text(treplay_error e);

std::string encode_replay(const treplay& r);
// Reads a whole file's bytes. The checksum is tested before anything else,
// so a damaged file is reported as such before any of it is believed; every
// count and length is checked against the limits and the bytes left.
treplay_error decode_replay(std::string_view bytes, treplay& r);

// The file on disk: read whole (at most replay_file_limit bytes), or written
// crash-safely (a temporary file renamed into place). True when written.
treplay_error read_replay_file(const std::string& path, treplay& r);
bool write_replay_file(const std::string& path, const treplay& r);

// The game's version, as replays record it.
const char* game_version();
