// assist.txt: the ASSIST options kept beside prefs.txt.
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/assist_file.h"
#include "support/app_fixture.h"

namespace {

using namespace app_test;

// Each table row is written to disk as raw text, parsed by read_assists and compared as a whole
// tassists, so a bad line also shows whether it disturbed the other options. A second test goes
// the other way, from options to file and back, and then checks the exact bytes.
class assist_file_test : public app_folder_test {};

TEST_F(assist_file_test, lines_are_read_and_anything_odd_leaves_the_option_off) {
  struct tcase {
    const char* what;
    std::string file;
    tassists want;
  };
  // The zero-byte row gives its length, 11 + 1 + 13 + 1 = 26, because a std::string built from the
  // bare literal would end at the zero and lose HOOK MAGNET.
  const tcase cases[] = {
      {"all on", "GAME SPEED=50\r\nAIM GUIDE=1\r\nHOOK MAGNET=1\r\n", {50, true, true}},
      {"in any order, LF only", "HOOK MAGNET=1\nGAME SPEED=75\n", {75, false, true}},
      {"empty", "", {}},
      {"a speed not on offer", "GAME SPEED=60\r\nAIM GUIDE=1\r\n", {100, true, false}},
      {"a speed with trailing text", "GAME SPEED=50x\r\n", {}},
      {"switches other than 0 and 1", "AIM GUIDE=2\r\nHOOK MAGNET=yes\r\n", {}},
      {"a later bad line turns an option off", "AIM GUIDE=1\r\nAIM GUIDE=on\r\n", {}},
      {"unknown names and lines without =", "SPEED=50\r\nAIM GUIDE\r\naim guide=1\r\n=1\r\n", {}},
      {"a zero byte ends a line", std::string("AIM GUIDE=1\0HOOK MAGNET=1\n", 26), {100, true, true}},
      {"a line far too long", std::string(200000, 'A') + "\nHOOK MAGNET=1\n", {100, false, true}},
      {"only the first 16 lines", std::string(16 * 2, '\n') + "AIM GUIDE=1\n", {}},
  };
  for (const tcase& c : cases) {
    write_file("assist.txt", c.file);
    EXPECT_EQ(read_assists("assist.txt"), c.want) << c.what;
  }
  EXPECT_EQ(read_assists("no such file.txt"), tassists{}) << "a missing file";
}

TEST_F(assist_file_test, every_combination_is_written_as_three_lines_and_read_back) {
  for (int speed : game_speeds)
    for (bool guide : {false, true})
      for (bool magnet : {false, true}) {
        const tassists a{speed, guide, magnet};
        ASSERT_TRUE(write_assists("assist.txt", a));
        EXPECT_EQ(read_assists("assist.txt"), a);
      }
  // The file still holds the last combination of the loops, so this line depends on game_speeds
  // ending with 40.
  EXPECT_EQ(read_file("assist.txt"), "GAME SPEED=40\r\nAIM GUIDE=1\r\nHOOK MAGNET=1\r\n");
}

}  // namespace
