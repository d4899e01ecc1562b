#pragma once
// The program's few options: --version and --help answer on the terminal and
// end at once, before any display, sound or file is touched; anything else
// on the command line is a mistake the player is told about.
#include <string>
#include <vector>

// Exit status for a command line the game does not understand (as other
// programs use 2 for a usage error).
inline constexpr int usage_error_status = 2;

struct tcommand_line_answer {
  bool play = true;  // no option: start the game
  int status = 0;    // the exit status when not playing
  std::string out;   // for standard output
  std::string err;   // for standard error
};

// What the arguments after the program's name ask for. per_user_folder is
// the folder the player's files go to when they do not stay beside the
// program (named in the help; it is not made).
tcommand_line_answer answer_command_line(const std::vector<std::string>& args, const std::string& per_user_folder);

// $XDG_DATA_HOME/zimbozar, or ~/.local/share/zimbozar without it (as SDL finds
// it), from the two variables' values (either may be empty).
std::string per_user_folder_name(const std::string& xdg_data_home, const std::string& home);
