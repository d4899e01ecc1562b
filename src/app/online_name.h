#pragma once
// online-name.txt, beside online.txt: the name the world board knows the
// player's key by. A board keeps the first name a key's run goes up under and
// refuses runs named otherwise, so the game learns the name from the board's
// answers (a run kept under it, a refusal that names it) and starts GAME
// OVER's name with it. The file names the key and the board it holds for;
// another key (after FORGET ME) or another board has no name yet:
//   KEY=<the key's public half, base64>
//   BOARD=http://127.0.0.1:8080
//   NAME=ANNA
#include <string>

inline constexpr const char online_name_path[] = "online-name.txt";

// The longest name believed, characters (the game's own are 15).
inline constexpr size_t online_name_longest = 64;

// A name the game can keep and show: 1 to online_name_longest printable
// ASCII characters, not only spaces.
bool online_name_valid(const std::string& name);

// The name in the file when it holds for this key and board; empty
// otherwise, and for a file that is not of this form.
std::string read_online_name(const std::string& path, const std::string& key_b64, const std::string& board);
// Replaces the file whole; false when it could not be written or the name is
// not one the game keeps.
bool write_online_name(const std::string& path, const std::string& key_b64, const std::string& board,
                       const std::string& name);
