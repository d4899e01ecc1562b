/*
 * Reads and writes a single on/off setting as a line of text, replacing the file through
 * replace_file.
 */
#include "app/readable_file.h"

#include "platform/file_replace.h"
#include "platform/streams.h"

namespace {
const std::string readable_line = "READABLE TEXT=";
constexpr int lines_read = 16;
}  // namespace

bool read_readable_text(const std::string& path) {
  tfile_reader in;
  if (!in.open(path)) return false;
  bool on = false;
  for (int n = 0; n < lines_read && !in.eof(); ++n) {
    const std::string line = in.read_line();
    // The rest of the line must be exactly 1; if the setting appears twice, the later line wins.
    if (line.rfind(readable_line, 0) == 0) on = line.substr(readable_line.size()) == "1";
  }
  return on;
}

bool write_readable_text(const std::string& path, bool on) {
  tbyte_writer out;
  out.write_line(readable_line + (on ? "1" : "0"));
  return replace_file(path, out.bytes());
}
