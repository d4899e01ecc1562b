// readable.txt: READABLE TEXT and the options beside it, kept beside prefs.txt.
#include <gtest/gtest.h>

#include "app/readable_file.h"
#include "support/app_fixture.h"

namespace {

using namespace app_test;

// Checks the reader and writer of the four on/off options from both sides. Hand-written text goes
// through read_readable alone, which pins how lenient it is with files this writer would not
// produce; then values go through write_readable and back, which shows that the pair agree.
class readable_file_test : public app_folder_test {};

TEST_F(readable_file_test, old_and_new_files_read_and_anything_odd_leaves_an_option_off) {
  struct tcase {
    const char* what;
    std::string file;
    treadable want;
  };
  const tcase cases[] = {
      {"the older file's one line, on", "READABLE TEXT=1\r\n", {true, false, false, false}},
      {"the older file's one line, off", "READABLE TEXT=0\r\n", {}},
      {"all four on",
       "READABLE TEXT=1\r\nLINE MARKER=1\r\nSEE-THROUGH WATER=1\r\nSHOW HEIGHT=1\r\n",
       {true, true, true, true}},
      {"in any order, LF only", "SHOW HEIGHT=1\nLINE MARKER=1\n", {false, true, false, true}},
      {"the last line without its end", "SEE-THROUGH WATER=1", {false, false, true, false}},
      {"empty", "", {}},
      {"switches other than 0 and 1", "LINE MARKER=2\r\nSHOW HEIGHT=yes\r\nREADABLE TEXT=1 \r\n", {}},
      {"a later line has the last word", "SHOW HEIGHT=1\r\nSHOW HEIGHT=0\r\n", {}},
      {"unknown names, lower case and lines without =",
       "MARKER=1\r\nshow height=1\r\nSEE-THROUGH WATER\r\n=1\r\nSHOW HEIGHT =1\r\n",
       {}},
      {"a line far too long", std::string(200000, 'A') + "\nLINE MARKER=1\n", {false, true, false, false}},
      {"only the first 16 lines", std::string(16, '\n') + "SHOW HEIGHT=1\n", {}},
  };
  for (const tcase& c : cases) {
    write_file("readable.txt", c.file);
    EXPECT_EQ(read_readable("readable.txt"), c.want) << c.what;
  }
  EXPECT_EQ(read_readable("no such file.txt"), treadable{}) << "a missing file";
}

TEST_F(readable_file_test, every_combination_is_written_as_four_lines_and_read_back) {
  // Each bit is one option: 5 is 0101, so the first and third are on.
  for (int bits = 0; bits < 16; ++bits) {
    const treadable r{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0};
    ASSERT_TRUE(write_readable("readable.txt", r));
    EXPECT_EQ(read_readable("readable.txt"), r) << bits;
  }
  // The first line is the older file's, so an older game reads READABLE TEXT from it.
  write_readable("readable.txt", {true, false, true, false});
  // Compares exact text, because a reader and writer changed alike would still pass the round trip
  // above.
  EXPECT_EQ(read_file("readable.txt"), "READABLE TEXT=1\r\nLINE MARKER=0\r\nSEE-THROUGH WATER=1\r\nSHOW HEIGHT=0\r\n");
}

}  // namespace
