/*
 * Turns one request's entry into a single line for stderr, escaping its three text fields so that
 * a space in the line always parts two fields.
 */
#include "server/access_log.h"

#include <cstdio>

std::string log_escaped(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (const unsigned char c : text) {
    if (c > 0x20 && c < 0x7f && c != '\\' && c != '"') {
      out += static_cast<char>(c);
    } else {
      // Four characters and the closing null: a space becomes \x20.
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    }
  }
  return out;
}

std::string access_line(const taccess_entry& e) {
  char tail[64];
  std::snprintf(tail, sizeof tail, " %d %zu %.1fms", e.status, e.bytes, e.ms);
  return log_escaped(e.address) + " " + log_escaped(e.method) + " " + log_escaped(e.path) + tail;
}

void log_access(const taccess_entry& e) {
  const std::string line = access_line(e) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
}
