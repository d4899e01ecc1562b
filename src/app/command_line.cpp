/*
 * Turns the program's arguments into texts and an exit status for the caller, printing nothing
 * itself. answer_command_line checks the arguments and fills a tcommand_line_answer; the long help
 * text comes from usage, which takes the player's folder as a ready string. per_user_folder_name
 * works out such a string from two values passed in, so nothing here reads the environment or
 * touches a disk.
 */
#include "app/command_line.h"

#include "game/replay_file.h"
#include "platform/folders.h"

namespace {

// Also the last part of the path per_user_folder_name returns, so changing it changes that folder
// as well as the messages.
constexpr const char program_name[] = "zimbozar";

std::string usage(const std::string& per_user_folder) {
  const std::string data_variable = data_folder_variable;
  // The chain opens with a std::string because two plain literals cannot be added with +; the
  // neighbouring literals without a + are joined by the compiler.
  return std::string("Usage: ") + program_name +
         " [--help | --version]\n"
         "Zimbozar, an arcade climbing game: swing a monkey on a rope and climb away\n"
         "from the rising water. With no option the game starts (it needs a desktop).\n"
         "\n"
         "Options:\n"
         "  --help     show this help and end\n"
         "  --version  show the game's version and end\n"
         "\n"
         "The player's files stay beside the program when it runs from a folder of\n"
         "its own that can be written, as a copy of the game; an installed game\n"
         "keeps them in\n"
         "  " +
         per_user_folder +
         "\n"
         "They are:\n"
         "  prefs.txt       the options of the OPTIONS menu\n"
         "  assist.txt      the ASSIST settings\n"
         "  readable.txt    the READABLE TEXT settings\n"
         "  controls.txt    the keys chosen in CONTROLS\n"
         "  scores.txt      the best scores of each table\n"
         "  replays/        the replays of the tables' games\n"
         "  screenshots/    the pictures taken with F12\n"
         "  moviefile.zbm   the player's own recording of the tutorial\n"
         "  gamecontrollerdb.txt  extra controller mappings, read when present\n"
         "and, once ONLINE has been used:\n"
         "  online.txt      the ONLINE settings: on or off, the board's address, the ghost\n"
         "  player.key      the player's key, which signs the runs sent to the board\n"
         "  own-runs.txt    the board's ids of the runs sent, to mark them on WORLD\n"
         "  online-name.txt the name the board knows the key by, GAME OVER's first name\n"
         "  outbox/         runs waiting to be sent, and those the board refused\n"
         "  daily/          the player's best try of the day, the MY BEST ghost\n"
         "  world/          the world's tables as last read from the board\n"
         "\n"
         "The game's data (media/) are read from beside the program, or from\n"
         "../share/zimbozar beside it for an installed game, or from the folder\n"
         "named by " +
         data_variable +
         ".\n"
         "\n"
         "Environment:\n"
         "  " +
         data_variable +
         "  the folder holding media/, instead of the search above\n"
         "  XDG_DATA_HOME      where the per-user folder is made (~/.local/share)\n"
         "\n"
         "Exit status: 0 when the game or this help ends normally, 1 when there is\n"
         "no display, 2 for an option the game does not know.\n";
}

}  // namespace

// Every argument is checked before one is answered, so a mistake anywhere wins: "--help x" gives
// status 2 and no help, while "--version --help" prints the version alone.
tcommand_line_answer answer_command_line(const std::vector<std::string>& args, const std::string& per_user_folder) {
  tcommand_line_answer answer;
  if (args.empty()) return answer;
  // Status stays 0 from here unless the loop meets an argument it does not know.
  answer.play = false;
  for (const std::string& a : args) {
    if (a == "--help" || a == "--version") continue;
    // Only the wording of the error depends on this: "-x" is an unknown option, while a lone "-"
    // or an empty argument is an unexpected one.
    const bool option = a.size() > 1 && a[0] == '-';
    answer.err = std::string(program_name) + ": " + (option ? "unknown option '" : "unexpected argument '") + a +
                 "'\nTry '" + program_name + " --help' for the options.\n";
    answer.status = usage_error_status;
    return answer;
  }
  // Only known options: the first one answers.
  if (args.front() == "--version") {
    answer.out = std::string(program_name) + " " + game_version() + "\n";
  } else {
    answer.out = usage(per_user_folder);
  }
  return answer;
}

// An empty value counts as unset. "/data" as the first value gives "/data/zimbozar", whatever home
// holds.
std::string per_user_folder_name(const std::string& xdg_data_home, const std::string& home) {
  // As SDL finds it (SDL_GetPrefPath), without making it.
  if (!xdg_data_home.empty()) return xdg_data_home + "/" + program_name;
  // With no home the "~" is plain text for a reader; file calls do not expand it, so that result
  // cannot be opened as a path.
  return (home.empty() ? std::string("~") : home) + "/.local/share/" + program_name;
}
