#pragma once
// online.txt, beside prefs.txt: whether ONLINE is on and the board's
// address, one setting a line:
//   ONLINE=1
//   BOARD=https://board.example.org
// A missing file means ONLINE off and the build's board address. A file
// that is not of this form (a line without "=", a value that is none of the
// setting's, bytes that are not text) is damaged: it is set aside as
// online.txt.damaged with a note saying so, and the defaults hold. Lines of
// settings this version does not know are kept out of the way, not damage.
#include <string>

inline constexpr const char online_file_path[] = "online.txt";
inline constexpr const char set_aside_suffix[] = ".damaged";

struct tonline_settings {
  bool on = false;
  std::string board;  // http:// or https://; empty: this build has no board
};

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
