/*
 * Reads and writes the online settings as lines of name=value, and holds the checks and choices
 * that go with them. Reading is all or nothing: a line that fails a check sets the file aside and
 * gives default settings with a note, while a file that cannot be opened gives the defaults
 * without one. Writing produces the three lines that reading knows, so a line with another name is
 * skipped on reading and gone after the next write.
 */
#include "app/online_file.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/file_replace.h"

#ifndef ZB_BOARD_URL
#define ZB_BOARD_URL ""
#endif

namespace {
const std::string online_key = "ONLINE";
const std::string board_key = "BOARD";
const std::string ghost_key = "GHOST";
// The GHOST line's values in the file, in the order of tghost_choice.
constexpr const char* ghost_values[] = {"BEST", "MINE", "OFF"};
// Indexed by tghost_choice like ghost_values, so both arrays, the enum and the count below must
// change together.
constexpr const char* ghost_texts[] = {"BEST OF THE DAY", "MY BEST", "OFF"};
constexpr int ghost_choice_count = 3;
// A longer file is no settings file of ours.
constexpr std::streamsize online_file_limit = 4096;
}  // namespace

const char* ghost_choice_text(tghost_choice choice) { return ghost_texts[static_cast<int>(choice)]; }

tghost_choice next_ghost_choice(tghost_choice choice, int step) {
  // In C++ the remainder keeps the sign, so the count is added and the remainder taken again: from
  // 0 with step -1, -1 % 3 is -1, plus 3 is 2, the last choice.
  const int next = ((static_cast<int>(choice) + step) % ghost_choice_count + ghost_choice_count) % ghost_choice_count;
  return static_cast<tghost_choice>(next);
}

std::string default_board_address() {
  const std::string url = ZB_BOARD_URL;
  // An address that fails the check becomes empty, which tonline::offered takes as no board.
  return board_address_valid(url) ? url : std::string();
}

bool board_address_valid(const std::string& address) {
  // Searching backwards from position 0 can match only at the start, so this is a prefix test; it
  // is case-sensitive.
  if (address.rfind("http://", 0) != 0 && address.rfind("https://", 0) != 0) return false;
  if (address.size() > 512) return false;
  for (unsigned char c : address)
    if (c <= 0x20 || c >= 0x7f) return false;
  return address.find("://") + 3 < address.size();
}

std::string set_file_aside(const std::string& path, const std::string& what_is_wrong) {
  const std::string aside = path + set_aside_suffix;
  std::error_code ec;
  // With an error code the rename does not throw on failure; the note then says that the file
  // stayed in place.
  std::filesystem::rename(path, aside, ec);
  const std::string name = std::filesystem::path(path).filename().string();
  const std::string note = ec ? name + " IS DAMAGED (" + what_is_wrong + ") AND COULD NOT BE MOVED"
                              : name + " WAS DAMAGED (" + what_is_wrong + "): SET ASIDE AS " + name + set_aside_suffix;
  std::fprintf(stderr, "zimbozar: %s\n", note.c_str());
  return note;
}

tonline_settings read_online_settings(const std::string& path, const std::string& default_board, std::string& note) {
  tonline_settings s;
  s.board = default_board;
  std::ifstream in(path, std::ios::binary);
  if (!in) return s;
  // One byte more than the limit, so a file that is too long shows itself without being read
  // whole.
  std::string text(static_cast<size_t>(online_file_limit) + 1, '\0');
  in.read(text.data(), online_file_limit + 1);
  text.resize(static_cast<size_t>(in.gcount()));
  // Starts from fresh settings, so values taken from lines before the damaged one are dropped too.
  auto damaged = [&](const std::string& why) {
    note = set_file_aside(path, why);
    tonline_settings fresh;
    fresh.board = default_board;
    return fresh;
  };
  if (text.size() > static_cast<size_t>(online_file_limit)) return damaged("too long");
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    // The file is opened as binary, so a Windows line end leaves its carriage return here, which
    // the check below would refuse.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    for (unsigned char c : line)
      if (c < 0x20 || c >= 0x7f) return damaged("not text");
    const size_t eq = line.find('=');
    if (eq == std::string::npos) return damaged("a line without =");
    // Split at the first =, so a board address may contain more of them.
    const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    if (key == online_key) {
      if (value != "0" && value != "1") return damaged("ONLINE is 0 or 1");
      s.on = value == "1";
    } else if (key == board_key) {
      // An empty value is accepted and replaces the default board, so ONLINE is then not offered.
      if (!value.empty() && !board_address_valid(value)) return damaged("not a board address");
      s.board = value;
    } else if (key == ghost_key) {
      int found = -1;
      for (int i = 0; i < ghost_choice_count; ++i)
        if (value == ghost_values[i]) found = i;
      if (found < 0) return damaged("GHOST is BEST, MINE or OFF");
      s.ghost = static_cast<tghost_choice>(found);
    }
  }
  return s;
}

bool write_online_settings(const std::string& path, const tonline_settings& settings) {
  std::string text = online_key + "=" + (settings.on ? "1" : "0") + "\n";
  text += board_key + "=" + settings.board + "\n";
  text += ghost_key + "=" + ghost_values[static_cast<int>(settings.ghost)] + "\n";
  return replace_file(path, text);
}
