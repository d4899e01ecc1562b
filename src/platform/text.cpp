#include "platform/text.h"

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

int digit_value(char c, int base) {
  int v = -1;
  if (c >= '0' && c <= '9')
    v = c - '0';
  else if (c >= 'a' && c <= 'f')
    v = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F')
    v = c - 'A' + 10;
  return v < base ? v : -1;
}

size_t skip_blanks(std::string_view t, size_t i) {
  while (i < t.size() && is_blank(t[i])) ++i;
  return i;
}

// The power of ten of a number's leading digit ("123.4e5" gives 7), for
// telling an overflow from an underflow; saturates far beyond the double range.
long decimal_magnitude(std::string_view n) {
  constexpr long far = 100000;
  size_t i = 0;
  long whole_digits = 0;
  bool nonzero = false;
  for (; i < n.size() && is_digit(n[i]); ++i) {
    nonzero = nonzero || n[i] != '0';
    if (nonzero) ++whole_digits;
  }
  long mag = whole_digits - 1;
  if (i < n.size() && n[i] == '.') {
    ++i;
    long zeros = 0;
    for (; i < n.size() && is_digit(n[i]); ++i) {
      if (!nonzero && n[i] == '0')
        ++zeros;
      else if (!nonzero) {
        nonzero = true;
        mag = -(zeros + 1);
      }
    }
  }
  if (!nonzero) return -far;
  if (i < n.size() && (n[i] == 'e' || n[i] == 'E')) {
    ++i;
    bool neg = false;
    if (i < n.size() && (n[i] == '-' || n[i] == '+')) neg = n[i++] == '-';
    long e = 0;
    for (; i < n.size() && is_digit(n[i]); ++i) e = e < far ? e * 10 + (n[i] - '0') : far;
    mag += neg ? -e : e;
  }
  return mag;
}

}  // namespace

int32_t to_int(std::string_view t) {
  size_t i = skip_blanks(t, 0);
  bool negative = false;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) negative = t[i++] == '-';
  int base = 10;
  if (i < t.size() && t[i] == '$') {
    base = 16;
    ++i;
  } else if (i < t.size() && t[i] == '%') {
    base = 2;
    ++i;
  }
  // Unsigned arithmetic wraps by definition, which gives the 32-bit wrap
  // without overflow in signed integers.
  uint32_t v = 0;
  for (; i < t.size(); ++i) {
    int d = digit_value(t[i], base);
    if (d < 0) break;
    v = v * static_cast<uint32_t>(base) + static_cast<uint32_t>(d);
  }
  if (negative) v = 0u - v;
  return static_cast<int32_t>(v);
}

double to_double(std::string_view t) {
  size_t start = skip_blanks(t, 0);
  size_t i = start;
  bool negative = false;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) negative = t[i++] == '-';
  size_t number = i;
  size_t digits = 0;
  while (i < t.size() && is_digit(t[i])) ++i, ++digits;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && is_digit(t[i])) ++i, ++digits;
  }
  if (digits == 0) return 0;
  // An exponent counts only when digits follow it ("2e" reads as 2).
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    size_t j = i + 1;
    if (j < t.size() && (t[j] == '-' || t[j] == '+')) ++j;
    if (j < t.size() && is_digit(t[j])) {
      while (j < t.size() && is_digit(t[j])) ++j;
      i = j;
    }
  }
  // strtod rounds correctly as from_chars does (which the web build's
  // library lacks for doubles); the game never changes the C locale, so the
  // point is the decimal point.
  const std::string digits_text(t.substr(number, i - number));
  errno = 0;
  double v = std::strtod(digits_text.c_str(), nullptr);
  // Too large reads as the largest double; too small is what strtod gives
  // (a denormal, or 0).
  if (errno == ERANGE && decimal_magnitude(digits_text) > 0) v = std::numeric_limits<double>::max();
  return negative ? -v : v;
}

std::string upper(std::string_view text) {
  std::string s(text);
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

std::string to_text(int32_t value) { return std::to_string(value); }

std::string to_text(int64_t value) { return std::to_string(value); }
