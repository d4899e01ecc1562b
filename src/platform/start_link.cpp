/*
 * Turns a start link into a request by stripping one optional '#', matching a word, then reading
 * the rest as a decimal id; a failed check returns the default, none with id 0.
 */
#include "platform/start_link.h"

#include <cstdint>
#include <utility>

tstart_link parse_start_link(std::string_view text) {
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  tstart_kind kind = tstart_kind::none;
  for (const auto& [word, k] : {std::pair{std::string_view("watch="), tstart_kind::watch},
                                std::pair{std::string_view("race="), tstart_kind::race}}) {
    if (text.substr(0, word.size()) == word) {
      kind = k;
      text.remove_prefix(word.size());
      break;
    }
  }
  // At most 18 digits: every such number fits an id.
  if (kind == tstart_kind::none || text.empty() || text.size() > 18) return {};
  int64_t id = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return {};
    id = id * 10 + (c - '0');
  }
  // Digits alone can still give 0, as in "race=000".
  if (id < 1) return {};
  return {kind, id};
}
