/*
 * Keeps one player name in a small text file, tied to the key and the board address it holds for.
 * The writer passes three lines to replace_file; the reader gives the name back only when key and
 * address equal the caller's. Both apply the same name check.
 */
#include "app/online_name.h"

#include <fstream>
#include <sstream>

#include "platform/file_replace.h"

namespace {
const std::string key_line = "KEY=";
const std::string board_line = "BOARD=";
const std::string name_line = "NAME=";
// A longer file is none of ours.
constexpr std::streamsize online_name_file_limit = 2048;
}  // namespace

bool online_name_valid(const std::string& name) {
  if (name.empty() || name.size() > online_name_longest) return false;
  // This keeps line breaks out too, so a name cannot add a line to the file.
  for (unsigned char c : name)
    if (c < 0x20 || c > 0x7e) return false;
  return name.find_first_not_of(' ') != std::string::npos;
}

std::string read_online_name(const std::string& path, const std::string& key_b64, const std::string& board) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::string text(static_cast<size_t>(online_name_file_limit) + 1, '\0');
  // One byte past the limit is asked for: 2048 bytes pass, 2049 mean the file is too long.
  in.read(text.data(), online_name_file_limit + 1);
  text.resize(static_cast<size_t>(in.gcount()));
  if (text.size() > static_cast<size_t>(online_name_file_limit)) return {};
  std::istringstream lines(text);
  std::string line, key, address, name;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind(key_line, 0) == 0) key = line.substr(key_line.size());
    if (line.rfind(board_line, 0) == 0) address = line.substr(board_line.size());
    if (line.rfind(name_line, 0) == 0) name = line.substr(name_line.size());
  }
  // Without the empty check, a file with no KEY line would match a missing key.
  if (key_b64.empty() || key != key_b64 || address != board || !online_name_valid(name)) return {};
  return name;
}

bool write_online_name(const std::string& path, const std::string& key_b64, const std::string& board,
                       const std::string& name) {
  if (!online_name_valid(name) || key_b64.empty()) return false;
  return replace_file(path, key_line + key_b64 + "\n" + board_line + board + "\n" + name_line + name + "\n");
}
