/*
 * Checks the file reader and the byte writer against each other and against exact bytes. Text goes
 * through as lines and numbers as four bytes each, most significant first. Tests write a small
 * file into a temporary folder, open a reader on it and read to the end, where a failed number
 * read must return false and leave zero.
 */
#include "platform/streams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "support/headless_fixture.h"
#include "test_files.h"

namespace {

class streams_test : public ::testing::Test {
 protected:
  tscoped_temp_dir dir{false};
};

// The end is tested before each read, so an empty file gives no lines and a closing line ending
// adds no empty one.
std::vector<std::string> all_lines(const std::string& path) {
  tfile_reader r(path);
  std::vector<std::string> lines;
  while (!r.eof()) lines.push_back(r.read_line());
  return lines;
}

struct lines_case {
  std::string bytes;
  std::vector<std::string> lines;
};

TEST_F(streams_test, LinesEndAtLineFeedOrZeroWithCarriageReturnsDropped) {
  // Cases holding a zero byte pass their length, since a string made from a plain literal stops at
  // the first zero. In the six bytes of "ab\0cd\n" the zero ends the first line and the line feed
  // the second.
  const lines_case cases[] = {
      {"3\r\n0\r\n6\r\n6\r\n", {"3", "0", "6", "6"}},
      {"3\n0", {"3", "0"}},  // the last line needs no ending
      {"", {}},
      {"\r\n", {""}},
      {"\n\n", {"", ""}},
      {"a\rb\r\n", {"ab"}},  // a carriage return anywhere is dropped
      {std::string("ab\0cd\n", 6), {"ab", "cd"}},
      {std::string("\0\0", 2), {"", ""}},
      {"NOBODY\r\n0\r\n", {"NOBODY", "0"}},
      {"\xff\x80\r\n", {"\xff\x80"}},
  };
  for (const lines_case& c : cases) {
    write_bytes("f.txt", c.bytes);
    EXPECT_EQ(all_lines("f.txt"), c.lines) << testing::PrintToString(c.bytes);
  }
}

TEST_F(streams_test, MissingFileIsNotOpenAndReadsNothing) {
  tfile_reader r("missing.txt");
  EXPECT_FALSE(r.is_open());
  EXPECT_TRUE(r.eof());
  EXPECT_EQ(r.read_line(), "");
  // Starts at 5 so that the 0 below proves the failed read wrote to it.
  int32_t i = 5;
  EXPECT_FALSE(r.read_int32(i));
  EXPECT_EQ(i, 0);
}

TEST_F(streams_test, AHugeLineIsCappedAndTheRestSkipped) {
  std::string huge(1 << 20, 'x');
  write_bytes("big.txt", huge + "\r\nnext\r\n");
  tfile_reader r("big.txt");
  std::string first = r.read_line();
  EXPECT_EQ(first.size(), tfile_reader::max_line_length);
  // What the cap cut off must not turn up as a line of its own.
  EXPECT_EQ(r.read_line(), "next");
  EXPECT_TRUE(r.eof());
}

TEST_F(streams_test, WriterEndsLinesWithCarriageReturnAndLineFeed) {
  tbyte_writer w;
  w.write_line("3");
  w.write_line("");
  w.write_line(std::string("\xe9", 1));
  EXPECT_EQ(w.bytes(), "3\r\n\r\n\xe9\r\n");
  write_bytes("out.txt", w.bytes());
  EXPECT_EQ(all_lines("out.txt"), (std::vector<std::string>{"3", "", "\xe9"}));
}

TEST_F(streams_test, BigEndianValuesRoundTrip) {
  const int32_t ints[] = {
      0, 1, -1, 0x12345678, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
  const float floats[] = {
      0.0f, -0.0f, 1.5f, -123.25f, 0.197f, std::numeric_limits<float>::min(), std::numeric_limits<float>::infinity()};
  tbyte_writer w;
  for (int32_t v : ints) w.write_int32(v);
  for (float v : floats) w.write_float32(v);
  // Each value takes 4 bytes, so the fourth integer starts at 12; the six integers fill 24, which
  // puts the third float at 32.
  EXPECT_EQ(w.bytes().substr(12, 4), "\x12\x34\x56\x78");                  // most significant byte first
  EXPECT_EQ(w.bytes().substr(32, 4), std::string("\x3f\xc0\x00\x00", 4));  // 1.5f
  write_bytes("v.bin", w.bytes());
  tfile_reader r("v.bin");
  for (int32_t v : ints) {
    int32_t got = 0;
    ASSERT_TRUE(r.read_int32(got));
    EXPECT_EQ(got, v);
  }
  for (float v : floats) {
    float got = 0;
    ASSERT_TRUE(r.read_float32(got));
    // -0.0f equals 0.0f, so only the sign bit shows that the minus survived.
    EXPECT_EQ(std::signbit(got), std::signbit(v));
    EXPECT_EQ(got, v);
  }
  EXPECT_TRUE(r.eof());
}

TEST_F(streams_test, ShortReadsReportFailureAtTheEnd) {
  for (size_t n : {0u, 1u, 3u}) {
    write_bytes("s.bin", std::string("\x01\x02\x03", n));
    tfile_reader r("s.bin");
    int32_t i = 7;
    EXPECT_FALSE(r.read_int32(i)) << n;
    EXPECT_EQ(i, 0);
    float f = 7;
    EXPECT_FALSE(r.read_float32(f));
    EXPECT_EQ(f, 0);
    // The failed reads also use up the one or three bytes left, so a loop that runs until eof
    // still ends.
    EXPECT_TRUE(r.eof());
  }
  // Four bytes make 0x2a, which is 42; the fifth keeps eof false until a read fails on it.
  write_bytes("s.bin", std::string("\0\0\0\x2a\x01", 5));
  tfile_reader r("s.bin");
  int32_t i = 0;
  EXPECT_TRUE(r.read_int32(i));
  EXPECT_EQ(i, 42);
  EXPECT_FALSE(r.eof());
  EXPECT_FALSE(r.read_int32(i));
  EXPECT_TRUE(r.eof());
}

}  // namespace
