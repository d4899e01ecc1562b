#pragma once
// Text and number conversions of the game's text files and screens.
#include <cstdint>
#include <string>
#include <string_view>

// Text to a 32-bit integer: leading blanks skipped, an optional sign, then
// "$" and hexadecimal digits, "%" and binary digits, or decimal digits, up to
// the first other character; 0 when there are no digits. Values too large
// for 32 bits wrap around as a 32-bit integer does ("4294967297" gives 1).
int32_t to_int(std::string_view text);

// Text to a double: leading blanks skipped, an optional sign, digits with an
// optional fraction and exponent, up to the first other character; 0 when
// the text holds no number. Never infinite or NaN: a value beyond the double
// range gives the largest finite double of its sign ("nan" and "inf" are not
// numbers here).
double to_double(std::string_view text);

// a-z to A-Z; every other byte unchanged.
std::string upper(std::string_view text);

// Decimal text of an integer ("-42").
std::string to_text(int32_t value);
std::string to_text(int64_t value);
