// The replay file: what is written is read back unchanged; any damage is
// reported before anything of the file is believed; the reader keeps within
// its limits whatever the bytes claim.
#include "game/replay_file.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "world/difficulty.h"

namespace {

// A small game: held keys, the button pressed and let go, the pointer moving
// both ways (also below zero), a long still run and the ASSIST options.
treplay sample_replay() {
  treplay r;
  r.difficulty = difficulty_hard;
  r.assists.game_speed = 75;
  r.assists.hook_magnet = true;
  r.screen_width = 800;
  r.screen_height = 600;
  r.seed = 123456789;
  r.height = 412;
  r.hash = 0x8000000000000001ull;
  r.game_version = "1.2.3";
  r.name = "AB C";
  const treplay_input frames[] = {
      {0, 512, 384},
      {replay_button | replay_button_before_pause, 700, 100},
      {replay_w | replay_a | replay_button, 700, 100},
      {replay_up | replay_left | replay_escape, -3, 479},
      {replay_button_before_pause, 0, 0},
  };
  for (const treplay_input& f : frames) r.add_frame(f);
  r.add_pause(0);
  for (int i = 0; i < 70000; ++i) r.add_frame(frames[2]);
  r.add_pause(UINT32_MAX);
  return r;
}

// The same game as a format older than pauses kept: none were noted.
treplay without_pauses(treplay r) {
  r.pauses.clear();
  return r;
}

// The sample's last bytes: the kind of climb, the pause count, its two
// pauses (frame, ms) and the checksum.
constexpr size_t sample_pauses = 2;
size_t kind_at(const std::string& b) { return b.size() - 4 - 8 * sample_pauses - 4 - 1; }
size_t pause_count_at(const std::string& b) { return kind_at(b) + 1; }
size_t pause_at(const std::string& b, size_t i) { return pause_count_at(b) + 4 + 8 * i; }

// The bytes with the checksum made right again after a change.
std::string resealed(std::string bytes) {
  const size_t body = bytes.size() - 4;
  const uint32_t crc = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), body));
  for (int i = 0; i < 4; ++i) bytes[body + i] = static_cast<char>((crc >> (8 * i)) & 0xff);
  return bytes;
}

TEST(replay_file, WhatIsWrittenIsReadBackUnchanged) {
  const treplay r = sample_replay();
  ASSERT_EQ(r.frames, 70005u);
  ASSERT_EQ(r.pauses, (std::vector<treplay_pause>{{5, 0}, {70005, UINT32_MAX}}));
  EXPECT_EQ(r.paused_ms(), uint64_t{UINT32_MAX});
  treplay back;
  ASSERT_EQ(decode_replay(encode_replay(r), back), treplay_error::none);
  EXPECT_EQ(back, r);
}

// A daily climb says so after its runs; the older formats are still read:
// 2, which keeps no pauses, and 1, which does not say the kind of climb
// either (a game). Each ends where its format ends.
TEST(replay_file, TheDailyClimbIsMarkedAndOlderFormatsStillRead) {
  treplay daily = sample_replay();
  daily.daily = true;
  treplay back;
  ASSERT_EQ(decode_replay(encode_replay(daily), back), treplay_error::none);
  EXPECT_TRUE(back.daily);
  EXPECT_EQ(back, daily);

  const std::string now = encode_replay(daily);
  struct told {
    int version;
    size_t kept;  // bytes kept before the checksum
    bool daily;
  };
  for (const told& t : {told{2, pause_count_at(now), true}, told{1, kind_at(now), false}}) {
    std::string old = now.substr(0, t.kept) + std::string(4, '\0');
    old[4] = static_cast<char>(t.version);
    ASSERT_EQ(decode_replay(resealed(old), back), treplay_error::none) << "format " << t.version;
    treplay expected = without_pauses(daily);
    expected.daily = t.daily;
    EXPECT_EQ(back, expected) << "format " << t.version;
    const std::string one_byte_more = old.substr(0, old.size() - 4) + std::string(5, '\0');
    EXPECT_EQ(decode_replay(resealed(one_byte_more), back), treplay_error::damaged)
        << "format " << t.version << " ends there";
  }
}

TEST(replay_file, EqualFramesInARowMakeOneRun) {
  treplay r;
  const treplay_input still{0, 10, 10}, moved{0, 11, 10};
  for (const treplay_input& f : {still, still, still, moved, still}) r.add_frame(f);
  ASSERT_EQ(r.runs.size(), 3u);
  EXPECT_EQ(r.runs[0], (treplay_run{3, still}));
  EXPECT_EQ(r.runs[1], (treplay_run{1, moved}));
  EXPECT_EQ(r.frames, 5u);
}

// CRC-32 catches every change of one byte: none is read as a good replay,
// and a change anywhere after the magic is reported as a bad checksum.
TEST(replay_file, AnyChangedByteIsReportedAsDamage) {
  const std::string good = encode_replay(sample_replay());
  for (size_t i = 0; i < good.size(); ++i) {
    for (unsigned flip : {0x01u, 0x80u, 0xffu}) {
      std::string bad = good;
      bad[i] = static_cast<char>(bad[i] ^ flip);
      treplay r;
      const treplay_error e = decode_replay(bad, r);
      EXPECT_EQ(e, i < 4 ? treplay_error::not_a_replay : treplay_error::checksum) << "byte " << i;
    }
  }
}

TEST(replay_file, ACutFileIsNeverRead) {
  const std::string good = encode_replay(sample_replay());
  for (size_t n = 0; n < good.size(); ++n) {
    treplay r;
    EXPECT_NE(decode_replay(std::string_view(good).substr(0, n), r), treplay_error::none) << n << " bytes";
  }
}

// Sealed files whose content breaks a rule: each is refused, however well
// its checksum fits. Offsets are those of the header in replay_file.h.
struct tbad_content {
  const char* what;
  std::function<void(std::string&)> change;
  treplay_error error;
};

class replay_file_content : public ::testing::TestWithParam<tbad_content> {};

TEST_P(replay_file_content, IsRefused) {
  std::string bytes = encode_replay(sample_replay());
  GetParam().change(bytes);
  treplay r;
  EXPECT_EQ(decode_replay(resealed(bytes), r), GetParam().error) << GetParam().what;
}

void put_u32(std::string& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xff);
}

// Offsets: version 4, difficulty 5, flags 6, speed 7, frames 16, then the
// version text at 32 ("1.2.3": length 5) and the name at 38 ("AB C": 4),
// the run count at 43 and the first run at 47.
INSTANTIATE_TEST_SUITE_P(
    cases, replay_file_content,
    ::testing::Values(
        tbad_content{"a newer format", [](std::string& b) { b[4] = 4; }, treplay_error::newer_format},
        tbad_content{"format 0", [](std::string& b) { b[4] = 0; }, treplay_error::damaged},
        tbad_content{"a kind of climb no game plays", [](std::string& b) { b[kind_at(b)] = 2; },
                     treplay_error::damaged},
        tbad_content{"no kind of climb in format 3", [](std::string& b) { b.erase(kind_at(b), 1); },
                     treplay_error::damaged},
        tbad_content{"pauses in format 2", [](std::string& b) { b[4] = 2; }, treplay_error::damaged},
        tbad_content{"one pause more than the file holds", [](std::string& b) { put_u32(b, pause_count_at(b), 3); },
                     treplay_error::damaged},
        tbad_content{"more pauses than bytes", [](std::string& b) { put_u32(b, pause_count_at(b), 0x7fffffff); },
                     treplay_error::damaged},
        tbad_content{"a pause after the last frame", [](std::string& b) { put_u32(b, pause_at(b, 1), 70006); },
                     treplay_error::damaged},
        tbad_content{"pauses out of order", [](std::string& b) { put_u32(b, pause_at(b, 0), 70005); },
                     treplay_error::damaged},
        tbad_content{"difficulty 4", [](std::string& b) { b[5] = 4; }, treplay_error::damaged},
        tbad_content{"an unknown ASSIST flag", [](std::string& b) { b[6] = 4; }, treplay_error::damaged},
        tbad_content{"a game speed not on offer", [](std::string& b) { b[7] = 60; }, treplay_error::damaged},
        tbad_content{"one frame more than the runs hold", [](std::string& b) { put_u32(b, 16, 70006); },
                     treplay_error::damaged},
        tbad_content{"one frame less than the runs hold", [](std::string& b) { put_u32(b, 16, 70004); },
                     treplay_error::damaged},
        tbad_content{"more frames than a replay may have",
                     [](std::string& b) { put_u32(b, 16, replay_frame_limit + 1); }, treplay_error::damaged},
        tbad_content{"a name running past the end", [](std::string& b) { b[38] = 120; }, treplay_error::damaged},
        tbad_content{"more runs than bytes", [](std::string& b) { put_u32(b, 43, 0x7fffffff); },
                     treplay_error::damaged},
        tbad_content{"a run of no frames", [](std::string& b) { b[47] = 0; }, treplay_error::damaged},
        tbad_content{"an input bit no game records",
                     [](std::string& b) { b[48] = static_cast<char>(0x80), b.insert(49, 1, 0x10); },
                     treplay_error::damaged},
        tbad_content{"a byte left over", [](std::string& b) { b.insert(b.size() - 4, 1, 0); },
                     treplay_error::damaged}));

TEST(replay_file, APointerFarOffTheScreenIsRefused) {
  treplay r;
  r.difficulty = difficulty_easy;
  r.assists = tassists{};
  r.add_frame({0, replay_pointer_limit, 0});
  treplay back;
  ASSERT_EQ(decode_replay(encode_replay(r), back), treplay_error::none);
  r.runs[0].input.x = replay_pointer_limit + 1;
  EXPECT_EQ(decode_replay(encode_replay(r), back), treplay_error::damaged);
  r.runs[0].input.x = 0;
  r.runs[0].input.y = -replay_pointer_limit - 1;
  EXPECT_EQ(decode_replay(encode_replay(r), back), treplay_error::damaged);
}

TEST(replay_file, AFileThatIsNotThereOrTooLargeIsReported) {
  treplay r;
  EXPECT_EQ(read_replay_file("/nonexistent/folder/game.zbr", r), treplay_error::unreadable);
  EXPECT_EQ(decode_replay(std::string(replay_file_limit + 1, 'Z'), r), treplay_error::too_large);
}

}  // namespace
