/*
 * Reads a file through one fixed buffer and parses its lines as numbers. Both read_line and at_end
 * go through fill, which reads from disk only once pos_ has caught up with len_. So at_end may
 * load the buffer but consumes nothing from it.
 */
#include "physics/body_lines.h"

#include <charconv>
#include <cstdint>

tbody_lines::tbody_lines(const std::string& path) { file_ = std::fopen(path.c_str(), "rb"); }

tbody_lines::~tbody_lines() { close(); }

void tbody_lines::close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  // With the buffer emptied as well, fill returns false after a close instead of serving leftover
  // bytes.
  pos_ = len_ = 0;
}

bool tbody_lines::fill() {
  if (pos_ < len_) return true;
  if (!file_) return false;
  len_ = std::fread(buffer_, 1, sizeof buffer_, file_);
  pos_ = 0;
  return len_ > 0;
}

bool tbody_lines::at_end() { return !fill(); }

std::string tbody_lines::read_line() {
  std::string line;
  while (fill()) {
    char c = buffer_[pos_++];
    if (c == '\n' || c == '\0') break;  // a zero byte ends the line as LF does
    if (c == '\r') continue;
    if (line.size() < max_line) line.push_back(c);
  }
  return line;
}

namespace {
bool blank(char c) { return c == ' ' || c == '\t'; }

int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // Above every base in use, so any other character ends the number.
  return 99;
}
}  // namespace

int body_text_to_int(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && blank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  unsigned base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  } else if (i < text.size() && text[i] == '%') {
    base = 2;
    ++i;
  }
  uint32_t value = 0;  // unsigned, so that overflow wraps without harm
  for (; i < text.size(); ++i) {
    unsigned d = static_cast<unsigned>(digit_value(text[i]));
    // The base decides where digits stop: "%102" gives 2, because the last character is no binary
    // digit.
    if (d >= base) break;
    value = value * base + d;
  }
  if (negative) value = 0u - value;
  return static_cast<int32_t>(value);
}

double body_text_to_double(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && blank(text[i])) ++i;
  // from_chars accepts a minus sign but not a plus.
  if (i < text.size() && text[i] == '+') ++i;
  double value = 0;
  auto result = std::from_chars(text.data() + i, text.data() + text.size(), value);
  // A number out of range, such as "1e999", also gives 0.
  if (result.ec != std::errc()) return 0;
  return value;
}
