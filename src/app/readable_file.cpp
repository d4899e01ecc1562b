/*
 * Reads and writes the display options as NAME=0 or NAME=1 lines, both ways through one table that
 * ties each name to its member of treadable, so an option added there is saved and loaded alike.
 */
#include "app/readable_file.h"

#include <string_view>

#include "platform/file_replace.h"
#include "platform/streams.h"

namespace {
constexpr int lines_read = 16;

struct tline {
  std::string_view name;
  bool treadable::*option;
};
// In the order they are written; READABLE TEXT, once the file's only line, first.
constexpr tline lines[] = {
    {"READABLE TEXT", &treadable::text},
    {"LINE MARKER", &treadable::line_marker},
    {"SEE-THROUGH WATER", &treadable::see_through_water},
    {"SHOW HEIGHT", &treadable::show_height},
};
}  // namespace

treadable read_readable(const std::string& path) {
  treadable options;
  tfile_reader in;
  if (!in.open(path)) return options;
  // Lines without "=" or with an unknown name count towards the limit too, so the table must not
  // outgrow lines_read.
  for (int n = 0; n < lines_read && !in.eof(); ++n) {
    const std::string line = in.read_line();
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string_view name = std::string_view(line).substr(0, eq);
    // When a name comes twice the later line wins: "=1" then "=0" leaves it off.
    for (const tline& l : lines)
      if (name == l.name) options.*l.option = std::string_view(line).substr(eq + 1) == "1";
  }
  return options;
}

bool write_readable(const std::string& path, const treadable& options) {
  tbyte_writer out;
  for (const tline& l : lines) out.write_line(std::string(l.name) + "=" + (options.*l.option ? "1" : "0"));
  return replace_file(path, out.bytes());
}
