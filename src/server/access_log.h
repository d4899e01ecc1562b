#pragma once
// The board's access log: one line a request, with nothing in it a client
// could use to forge another line (every byte outside printable ASCII is
// written as \xHH) and nothing secret (no headers, keys or signatures).
#include <string>

// Text with control characters, spaces, quotes, backslashes and bytes past
// ASCII written as \xHH.
std::string log_escaped(const std::string& text);

struct taccess_entry {
  std::string address;
  std::string method;
  std::string path;  // without the query
  int status = 0;
  size_t bytes = 0;  // the answer's body
  double ms = 0;     // from the request's first header to the answer sent
};

// "ADDRESS METHOD PATH STATUS BYTES MSms", escaped, without a newline.
std::string access_line(const taccess_entry& e);
// The line, with its newline, on standard error in one write.
void log_access(const taccess_entry& e);
