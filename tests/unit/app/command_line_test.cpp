// The command line: --version and --help answer and end, anything else is a
// usage error with status 2; no argument starts the game.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include "game/replay_file.h"

namespace {

// Arguments and a folder name go into answer_command_line, which hands back whether to play, an
// exit status and the texts for output and error, so the tests check values and start no process.
// The folder passed in matters just to the help text, which must quote it. The rule that picks
// that folder is tested separately through per_user_folder_name.
TEST(command_line_test, no_argument_plays) {
  const tcommand_line_answer a = answer_command_line({}, "/u");
  EXPECT_TRUE(a.play);
  EXPECT_TRUE(a.out.empty());
  EXPECT_TRUE(a.err.empty());
}

TEST(command_line_test, version_prints_the_games_version_and_ends) {
  const tcommand_line_answer a = answer_command_line({"--version"}, "/u");
  EXPECT_FALSE(a.play);
  EXPECT_EQ(a.status, 0);
  EXPECT_EQ(a.out, std::string("zimbozar ") + game_version() + "\n");
  EXPECT_TRUE(a.err.empty());
}

TEST(command_line_test, help_names_the_options_the_folders_and_the_data_variable) {
  const tcommand_line_answer a = answer_command_line({"--help"}, "/home/ann/.local/share/zimbozar");
  EXPECT_FALSE(a.play);
  EXPECT_EQ(a.status, 0);
  EXPECT_TRUE(a.err.empty());
  // Fragments are looked for instead of the whole text, so the help can be reworded as long as
  // these stay in it.
  for (const char* part : {"Usage: zimbozar", "--help", "--version", "/home/ann/.local/share/zimbozar", "prefs.txt",
                           "scores.txt", "ZIMBOZAR_DATA_DIR", "../share/zimbozar", "Exit status"})
    EXPECT_NE(a.out.find(part), std::string::npos) << part;
}

TEST(command_line_test, anything_else_is_a_usage_error_naming_it) {
  struct tcase {
    std::vector<std::string> args;
    std::string named;
  };
  // A good --help does not hide a bad option after it, and a lone - counts as an argument, not an
  // option.
  for (const tcase& c :
       {tcase{{"--fullscreen"}, "unknown option '--fullscreen'"}, tcase{{"-v"}, "unknown option '-v'"},
        tcase{{"--help", "--bogus"}, "unknown option '--bogus'"},
        tcase{{"scores.txt"}, "unexpected argument 'scores.txt'"}, tcase{{"-"}, "unexpected argument '-'"}}) {
    const tcommand_line_answer a = answer_command_line(c.args, "/u");
    EXPECT_FALSE(a.play) << c.named;
    EXPECT_EQ(a.status, usage_error_status) << c.named;
    // The number itself is pinned as well, since scripts see 2 and not the constant's name.
    EXPECT_EQ(a.status, 2);
    EXPECT_TRUE(a.out.empty()) << c.named;
    EXPECT_NE(a.err.find(c.named), std::string::npos) << a.err;
    EXPECT_NE(a.err.find("zimbozar --help"), std::string::npos) << a.err;
  }
}

TEST(command_line_test, the_per_user_folder_follows_xdg_data_home_then_home) {
  EXPECT_EQ(per_user_folder_name("/x/data", "/home/ann"), "/x/data/zimbozar");
  EXPECT_EQ(per_user_folder_name("", "/home/ann"), "/home/ann/.local/share/zimbozar");
  // With neither folder known, the name keeps a literal ~ in place of a home.
  EXPECT_EQ(per_user_folder_name("", ""), "~/.local/share/zimbozar");
}

}  // namespace
