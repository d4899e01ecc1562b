#pragma once
// online.txt, beside prefs.txt: whether ONLINE is on, the board's address
// and the ghost of the daily climb, one setting a line:
//   ONLINE=1
//   BOARD=https://board.example.org
//   GHOST=BEST
// A missing file means ONLINE off and the build's board address; a missing
// GHOST line (a file of an older version) the day's best as the ghost. A file
// that is not of this form (a line without "=", a value that is none of the
// setting's, bytes that are not text) is damaged: it is set aside as
// online.txt.damaged with a note saying so, and the defaults hold. Lines of
// settings this version does not know are kept out of the way, not damage.
#include <string>

inline constexpr const char online_file_path[] = "online.txt";
inline constexpr const char set_aside_suffix[] = ".damaged";

// The ghost climbing beside the player in the daily climb: the day's best
// run on the board, the player's own best of the day, or none.
enum class tghost_choice { best_of_day, my_best, off };

struct tonline_settings {
  bool on = false;
  std::string board;  // http:// or https://; empty: this build has no board
  tghost_choice ghost = tghost_choice::best_of_day;
};

// The GHOST line of OPTIONS names the choice so.
const char* ghost_choice_text(tghost_choice choice);
// The next choice along the line (Right: +1, Left: -1), round and round.
tghost_choice next_ghost_choice(tghost_choice choice, int step);

// The build's board address (-DZB_BOARD_URL=), empty when it has none.
std::string default_board_address();

// True for an address the game will talk to: http:// or https://, printable,
// no spaces.
bool board_address_valid(const std::string& address);

// Reads the file; when it is damaged, sets it aside and says so in note.
tonline_settings read_online_settings(const std::string& path, const std::string& default_board, std::string& note);
// Replaces the file whole or not at all; false when it could not be written.
bool write_online_settings(const std::string& path, const tonline_settings& settings);

// Moves a damaged file out of the way as PATH.damaged (replacing an older
// one); the note to show the player, which names both.
std::string set_file_aside(const std::string& path, const std::string& what_is_wrong);
