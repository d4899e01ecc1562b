#pragma once
// Reading the body definition file: lines up to LF with CR dropped and a
// zero byte ending the line, each line cut at a sane length, and the game's
// text-to-number rules. Memory stays bounded whatever the file holds.
#include <cstdio>
#include <string>

class tbody_lines {
 public:
  // Longest line kept; the rest of a longer line is read past and dropped.
  static constexpr std::size_t max_line = 4096;

  explicit tbody_lines(const std::string& path);
  ~tbody_lines();
  tbody_lines(const tbody_lines&) = delete;
  tbody_lines& operator=(const tbody_lines&) = delete;

  bool is_open() const { return file_ != nullptr; }
  // True once every byte has been read.
  bool at_end();
  // The next line; empty at the end of the file.
  std::string read_line();
  void close();

 private:
  bool fill();

  std::FILE* file_ = nullptr;
  char buffer_[16384];
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
};

// Leading blanks skipped, an optional sign, "$" hexadecimal, "%" binary,
// else decimal digits up to the first other character; 0 when there are none.
// Wraps to 32 bits as the game's integers do.
int body_text_to_int(const std::string& text);
// Leading blanks skipped, a decimal number; 0 when the text holds none.
double body_text_to_double(const std::string& text);
