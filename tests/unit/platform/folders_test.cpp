// Finding the data folder and the player's folder from the program's folder.
#include "platform/folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/headless_fixture.h"

namespace {

namespace fs = std::filesystem;

// Folder layouts a player can have, made under a temporary folder.
class folders_test : public ::testing::Test {
 protected:
  // Must stay declared before root: members are initialised in the order of declaration, and root
  // takes the working folder, which has to be the temporary one by then.
  tscoped_temp_dir dir{false};
  const fs::path root = fs::current_path();

  // A portable copy: the program with media/ beside it.
  fs::path portable_copy() {
    fs::create_directories(root / "copy/media");
    return root / "copy";
  }
  // An install under a prefix: bin/ and share/zimbozar/media.
  fs::path installed_program() {
    fs::create_directories(root / "prefix/bin");
    fs::create_directories(root / "prefix/share/zimbozar/media");
    return root / "prefix/bin";
  }
  // A folder of programs without media, as a bin/ of other things.
  fs::path bare_folder() {
    fs::create_directories(root / "bare");
    return root / "bare";
  }
};

TEST_F(folders_test, TheDataFolderIsBesideTheProgramThenInstalledThenTheProgramsOwn) {
  // The three layouts lie side by side under root, so each lookup also shows that it does not pick
  // up a neighbour's media folder.
  const fs::path copy = portable_copy();
  const fs::path bin = installed_program();
  const fs::path bare = bare_folder();
  struct tcase {
    fs::path program;
    fs::path expected;
  };
  // The copy has media beside it and is its own data folder. The bin folder has none, but
  // ../share/zimbozar/media exists, so the answer is prefix/share/zimbozar. The bare folder has
  // neither and falls back to itself.
  for (const tcase& c : {tcase{copy, copy}, tcase{bin, root / "prefix/share/zimbozar"}, tcase{bare, bare}})
    EXPECT_EQ(find_data_folder(c.program, ""), c.expected) << c.program;
}

TEST_F(folders_test, TheOverrideWinsAndIsMadeAbsolute) {
  const fs::path copy = portable_copy();
  fs::create_directories(root / "elsewhere/media");
  // The copy has its own media, so getting elsewhere shows that the override goes first.
  EXPECT_EQ(find_data_folder(copy, (root / "elsewhere").string()), root / "elsewhere");
  // A relative override is taken from the working folder, which is root here, so both spellings
  // give the same absolute path.
  EXPECT_EQ(find_data_folder(copy, "elsewhere"), root / "elsewhere");
}

TEST_F(folders_test, PlayerFilesStayBesideAPortableCopyAndGoToThePerUserFolderOtherwise) {
  const fs::path copy = portable_copy();
  const fs::path bin = installed_program();
  const fs::path bare = bare_folder();
  // This folder has no media; the prefs.txt in it is enough to keep the player's files there.
  fs::create_directories(root / "kept");
  std::ofstream(root / "kept/prefs.txt") << "3\r\n0\r\n6\r\n6\r\n";
  const fs::path per_user = root / "home/.local/share/zimbozar";
  // The per-user folder comes from a callback, and expected_asks is how often that callback may
  // run: 0 where the files stay beside the program, 1 where they do not.
  struct tcase {
    const char* layout;
    fs::path program;
    fs::path expected_user;
    int expected_asks;
  };
  const tcase cases[] = {
      {"portable copy", copy, copy, 0},
      {"folder already holding prefs.txt", root / "kept", root / "kept", 0},
      {"installed bin/", bin, per_user, 1},
      {"folder without media", bare, per_user, 1},
  };
  for (const tcase& c : cases) {
    // Counted afresh for each layout, since the callback adds to it by reference.
    int asks = 0;
    const tfolders f = find_folders(c.program, "", [&] {
      ++asks;
      return per_user;
    });
    EXPECT_EQ(f.user, c.expected_user) << c.layout;
    EXPECT_EQ(asks, c.expected_asks) << c.layout << ": the per-user folder is made only when it is used";
    // Where the player's files go has no effect on the data folder, which matches a direct lookup.
    EXPECT_EQ(f.data, find_data_folder(c.program, "")) << c.layout;
  }
}

TEST_F(folders_test, WithoutAPerUserFolderTheProgramsFolderKeepsTheFiles) {
  const fs::path bin = installed_program();
  // A callback that returns an empty path and a null callback come to the same: the program's own
  // folder is used, even though this one is an installed bin.
  EXPECT_EQ(find_folders(bin, "", [] { return fs::path(); }).user, bin);
  EXPECT_EQ(find_folders(bin, "", nullptr).user, bin);
}

TEST_F(folders_test, AFolderThatIsNotThereIsNotWritable) {
  EXPECT_TRUE(writable_folder(root));
  // The empty path counts as writable, yet keeps_files_beside refuses it below, so the two checks
  // cannot stand in for each other.
  EXPECT_TRUE(writable_folder(""));
  EXPECT_FALSE(writable_folder(root / "missing"));
  EXPECT_FALSE(keeps_files_beside(root / "missing"));
  EXPECT_FALSE(keeps_files_beside(""));
}

TEST(folder_files, NamesAreJoinedToTheirFolderOrLeftRelative) {
  tfolders f;
  // With an empty folder the name must come back unchanged; a slash put in front would turn it
  // into an absolute path.
  EXPECT_EQ(f.data_file("media/ball.png"), "media/ball.png");
  EXPECT_EQ(f.user_file("prefs.txt"), "prefs.txt");
  f.data = "/usr/share/zimbozar";
  f.user = "/home/player/.local/share/zimbozar";
  EXPECT_EQ(f.data_file("media/ball.png"), "/usr/share/zimbozar/media/ball.png");
  EXPECT_EQ(f.user_file("prefs.txt"), "/home/player/.local/share/zimbozar/prefs.txt");
}

TEST(program_folder, HoldsTheRunningProgram) {
  const fs::path folder = program_folder();
  ASSERT_FALSE(folder.empty());
  // equivalent compares the folders themselves and not their spelling, so a symbolic link in
  // either path does no harm. The check relies on /proc, as Linux has it.
  EXPECT_TRUE(fs::equivalent(folder, fs::canonical("/proc/self/exe").parent_path()));
  // Relies on a file named test_platform lying in the running program's folder; renaming that
  // program needs a change here.
  EXPECT_TRUE(fs::exists(folder / "test_platform"));
}

}  // namespace
