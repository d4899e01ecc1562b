/*
 * Carries key bindings to and from a small text file, with action_names as the one spelling shared
 * by reading, writing and action_name. Reading starts from a default tkey_bindings and binds line
 * by line, so whatever a file leaves out keeps its default.
 */
#include "app/controls_file.h"

#include <string_view>

#include "platform/file_replace.h"
#include "platform/streams.h"
#include "platform/text.h"

namespace {
// In the order of taction.
constexpr const char* action_names[action_count] = {"SWING LEFT", "SWING RIGHT", "SHORTEN ROPE", "LENGTHEN ROPE",
                                                    "PAUSE"};

taction action_at(size_t i) { return static_cast<taction>(i); }
}  // namespace

const char* action_name(taction action) {
  const size_t i = static_cast<size_t>(action);
  return i < action_count ? action_names[i] : "";
}

tkey_bindings read_controls(const std::string& path) {
  tkey_bindings bindings;
  tfile_reader in;
  if (!in.open(path)) return bindings;
  for (int n = 0; n < controls_file_lines && !in.eof(); ++n) {
    const std::string line = in.read_line();
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string_view name = std::string_view(line).substr(0, eq);
    const std::string_view value = std::string_view(line).substr(eq + 1);
    const tkey_place place = to_int(value);
    // Converting back must give the same text, so "04" or "4x" is skipped rather than bound as 4.
    if (to_text(place) != value) continue;
    for (size_t i = 0; i < action_count; ++i)
      if (name == action_names[i]) bindings.bind(action_at(i), place);
  }
  return bindings;
}

// The whole text is built in memory first, so replace_file gets it in one piece.
bool write_controls(const std::string& path, const tkey_bindings& bindings) {
  tbyte_writer out;
  for (size_t i = 0; i < action_count; ++i)
    out.write_line(std::string(action_names[i]) + "=" + to_text(bindings.place(action_at(i))));
  return replace_file(path, out.bytes());
}
