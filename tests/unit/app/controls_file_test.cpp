// controls.txt: the player's own keys kept beside prefs.txt.
#include "app/controls_file.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/app_fixture.h"

namespace {

using namespace app_test;

// Key bindings are checked in both directions: text to tkey_bindings through read_controls, and
// back through write_controls. Expected values come from bound(), which binds places in action
// order on top of the defaults, 4, 7, 26, 22 and 19. Since binding a key that another action holds
// makes the two swap, the order of lines in a file can change the result.
class controls_file_test : public app_folder_test {};

// Bindings from places in the order swing left, swing right, shorten,
// lengthen, pause.
tkey_bindings bound(const std::vector<tkey_place>& places) {
  tkey_bindings b;
  // The index is cast straight to taction, so the lists here rely on the enum keeping the order
  // swing left to pause.
  for (size_t i = 0; i < places.size(); ++i) b.bind(static_cast<taction>(i), places[i]);
  return b;
}

TEST_F(controls_file_test, LinesBindInTurnAndAnythingOddChangesNothing) {
  const tkey_bindings defaults;
  struct tcase {
    const char* what;
    std::string file;
    tkey_bindings want;
  };
  // In the row with a key named twice, swing left first moves from 4 to 13; pause then takes 13
  // and swing left gets pause's old 19. The number too big for 32 bits is 2^32 + 13, which would
  // pass as the valid key 13 if it were cut to 32 bits. The zero-byte row needs its length, 7 + 1
  // + 13 + 1 = 22, to keep the text after the zero.
  const tcase cases[] = {
      {"every action", "SWING LEFT=13\r\nSWING RIGHT=15\r\nSHORTEN ROPE=12\r\nLENGTHEN ROPE=14\r\nPAUSE=225\r\n",
       bound({13, 15, 12, 14, 225})},
      {"some, in any order, LF only", "PAUSE=9\nSWING LEFT=13\n", bound({13, 7, 26, 22, 9})},
      {"empty", "", defaults},
      {"a key named twice: the later action has it, the earlier takes its key", "SWING LEFT=13\nPAUSE=13\n",
       bound({19, 7, 26, 22, 13})},
      {"another action's default key: they swap", "SHORTEN ROPE=22\n", bound({4, 7, 22, 26, 19})},
      {"one action named twice: the last line", "PAUSE=9\nPAUSE=10\n", bound({4, 7, 26, 22, 10})},
      {"Esc is kept for the menus", "SWING LEFT=41\r\nSWING RIGHT=15\r\n", bound({4, 15, 26, 22, 19})},
      {"so are the arrows, Enter, Space, T and F12",
       "SWING LEFT=80\nSWING RIGHT=79\nSHORTEN ROPE=82\nLENGTHEN ROPE=81\nPAUSE=40\nPAUSE=44\nPAUSE=23\nPAUSE=69\n",
       defaults},
      {"no key and places beyond the keyboard", "SWING LEFT=0\nSWING RIGHT=512\nPAUSE=-19\n", defaults},
      {"numbers with anything around them",
       "SWING LEFT=13x\nSWING LEFT= 13\nSWING LEFT=+13\nSWING LEFT=013\nSWING LEFT=$d\nSWING LEFT=\n", defaults},
      {"a number too big for 32 bits", "SWING LEFT=4294967309\n", defaults},
      {"unknown names and lines without =", "SWING=13\nswing left=13\nSWING LEFT 13\n=13\nSWING LEFT =13\n", defaults},
      {"a zero byte ends a line", std::string("PAUSE=9\0SWING LEFT=13\n", 22), bound({13, 7, 26, 22, 9})},
      {"a line far too long", std::string(200000, 'A') + "\nPAUSE=9\n", bound({4, 7, 26, 22, 9})},
      {"only the first 16 lines", std::string(16, '\n') + "PAUSE=9\n", defaults},
  };
  for (const tcase& c : cases) {
    write_file("controls.txt", c.file);
    EXPECT_EQ(read_controls("controls.txt"), c.want) << c.what;
  }
  EXPECT_EQ(read_controls("no such file.txt"), defaults) << "a missing file";
}

TEST_F(controls_file_test, BindingsAreWrittenOneActionALineAndReadBack) {
  // The last set exchanges default keys: reading SWING LEFT=7 already moves swing right to 4, and
  // the next line must leave that as it is. It must also stay last, because the bytes checked
  // below are the ones it leaves in the file.
  const tkey_bindings cases[] = {tkey_bindings{}, bound({13, 15, 12, 14, 225}), bound({7, 4, 22, 26, 9})};
  for (const tkey_bindings& b : cases) {
    ASSERT_TRUE(write_controls("controls.txt", b));
    EXPECT_EQ(read_controls("controls.txt"), b);
  }
  EXPECT_EQ(read_file("controls.txt"),
            "SWING LEFT=7\r\nSWING RIGHT=4\r\nSHORTEN ROPE=22\r\nLENGTHEN ROPE=26\r\nPAUSE=9\r\n");
}

}  // namespace
