/*
 * Writes files through replace_file in a temporary folder and judges the result from the file
 * system alone. A test puts down an old state where it needs one, calls replace_file with relative
 * names, then reads the bytes back. Comparing the folder's listing with the exact names expected
 * makes a leftover temporary file fail the test, after a success as well as after a failure.
 */
#include "platform/file_replace.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/headless_fixture.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;

std::string read_all(const std::string& path) {
  // Binary mode keeps \r\n and zero bytes as they were written. A file that cannot be opened also
  // gives an empty string, so an empty result alone does not prove that the file exists.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Everything in the folder, so a test can see that no temporary file stayed.
std::vector<std::string> folder_names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  // The order of a directory_iterator is unspecified, so the names are sorted to compare as a
  // fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

class file_replace_test : public ::testing::Test {
 protected:
  tscoped_temp_dir dir{false};
};

TEST_F(file_replace_test, WritesANewFile) {
  ASSERT_TRUE(replace_file("prefs.txt", "3\r\n0\r\n6\r\n6\r\n"));
  EXPECT_EQ(read_all("prefs.txt"), "3\r\n0\r\n6\r\n6\r\n");
  EXPECT_EQ(folder_names("."), std::vector<std::string>{"prefs.txt"});
}

TEST_F(file_replace_test, ReplacesAnOldFileWholeAndKeepsItsMode) {
  // The old content is far longer than the new, so bytes left over from it would show in the
  // comparison.
  write_bytes("scores.txt", std::string(5000, 'o'));
  ::chmod("scores.txt", 0640);
  ASSERT_TRUE(replace_file("scores.txt", "short"));
  EXPECT_EQ(read_all("scores.txt"), "short");
  struct stat st {};
  ASSERT_EQ(::stat("scores.txt", &st), 0);
  // The mask drops the file type bits and leaves the permissions.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // Empty content is a valid replacement, not a failure.
  ASSERT_TRUE(replace_file("scores.txt", ""));
  EXPECT_EQ(read_all("scores.txt"), "");
  EXPECT_EQ(folder_names("."), std::vector<std::string>{"scores.txt"});
}

TEST_F(file_replace_test, WritesIntoAnotherFolder) {
  fs::create_directory("sub");
  // The length is given because the literal begins with a zero byte, where a plain C string would
  // end.
  ASSERT_TRUE(replace_file("sub/a.bin", std::string("\0\1\2", 3)));
  EXPECT_EQ(read_all("sub/a.bin"), std::string("\0\1\2", 3));
}

TEST_F(file_replace_test, AFailureLeavesTheOldStateAndNoTemporaryFile) {
  // The target is a folder: the rename over it fails after the temporary
  // file was written.
  fs::create_directory("prefs.txt");
  // The file inside shows that the folder's content survives, not just its name.
  write_bytes("prefs.txt/inside", "kept");
  EXPECT_FALSE(replace_file("prefs.txt", "new"));
  EXPECT_TRUE(fs::is_directory("prefs.txt"));
  EXPECT_EQ(read_all("prefs.txt/inside"), "kept");
  EXPECT_EQ(folder_names("."), std::vector<std::string>{"prefs.txt"});
  // A folder that does not exist and an empty name fail at once.
  EXPECT_FALSE(replace_file("nowhere/prefs.txt", "new"));
  EXPECT_FALSE(replace_file("", "new"));
  EXPECT_EQ(folder_names("."), std::vector<std::string>{"prefs.txt"});
}

}  // namespace
