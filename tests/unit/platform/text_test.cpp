/*
 * Checks the conversions between text and numbers, and upper-casing, on tables of input and
 * expected result. Reading never reports an error: it takes the longest number at the start and
 * gives 0 if there is none. Integers too large wrap to 32 bits, while doubles too large stop at
 * the largest finite value.
 */
#include "platform/text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct int_case {
  const char* text;
  int32_t want;
};

TEST(text, ToIntReadsSignsBasesAndStopsAtTheFirstOtherCharacter) {
  // One sign may come before the base mark, so "-$10" is -16, but a second sign or a space after
  // the sign leaves no digits and gives 0. 4294967297 is 2^32 + 1, so wrapping leaves 1.
  const int_case cases[] = {
      {"42", 42},
      {"  -42abc", -42},
      {"\t+7", 7},
      {"$ff", 255},
      {"$FF", 255},
      {"$7fffffff", 2147483647},
      {"-$10", -16},
      {"%101", 5},
      {"%102", 2},  // stops at the 2
      {"$", 0},
      {"%", 0},
      {"abc", 0},
      {"", 0},
      {"   ", 0},
      {"-", 0},
      {"+-3", 0},
      {"- 3", 0},
      {"12 34", 12},
      {"3.9", 3},
      {"007", 7},
      {"1e3", 1},
      {"$1g", 1},
      {"2147483647", 2147483647},
      {"-2147483648", std::numeric_limits<int32_t>::min()},
      {"2147483648", std::numeric_limits<int32_t>::min()},  // wraps like a 32-bit int
      {"4294967297", 1},
  };
  for (const int_case& c : cases) EXPECT_EQ(to_int(c.text), c.want) << '"' << c.text << '"';
  // A very long number wraps without undefined behaviour; its low 32 bits
  // are those of the exact value: 99999999999999999999999 mod 2^32.
  EXPECT_EQ(static_cast<uint32_t>(to_int("99999999999999999999999")), 4135583743u);
  // Nine hex digits are 36 bits; the leading 1 falls off the top.
  EXPECT_EQ(to_int("$123456789"), 0x23456789);
}

struct double_case {
  const char* text;
  double want;
};

TEST(text, ToDoubleReadsANumberOrGivesZero) {
  // An exponent without digits is ignored, so "2e+" is 2. "0x10" stops at the x and gives 0, and
  // the words for infinity and not-a-number are not read as numbers.
  const double_case cases[] = {
      {"1.5", 1.5},     {"  -0.25xyz", -0.25},
      {"+3", 3},        {".5", 0.5},
      {"5.", 5},        {"2e3", 2000},
      {"2E-2", 0.02},   {"2e", 2},
      {"2e+", 2},       {"1,5", 1},
      {"", 0},          {".", 0},
      {"-", 0},         {"abc", 0},
      {"nan", 0},       {"inf", 0},
      {"-infinity", 0}, {"0x10", 0},
      {"1e-400", 0},
  };
  for (const double_case& c : cases) EXPECT_EQ(to_double(c.text), c.want) << '"' << c.text << '"';
  EXPECT_EQ(to_double("1e400"), std::numeric_limits<double>::max());
  EXPECT_EQ(to_double("-1e400"), -std::numeric_limits<double>::max());
  EXPECT_EQ(to_double(std::string(400, '9')), std::numeric_limits<double>::max());
  EXPECT_EQ(to_double("0." + std::string(400, '0') + "1"), 0);  // below the smallest double
  EXPECT_DOUBLE_EQ(to_double("0.197"), 0.197);
}

TEST(text, UpperChangesOnlyAToZ) {
  // The backquote and the brace sit just before a and just after z in ASCII, so they catch a range
  // that is off by one.
  const char* cases[][2] = {
      {"abc", "ABC"}, {"Zimbozar 1!", "ZIMBOZAR 1!"}, {"", ""}, {"\xe9t\xe9", "\xe9T\xe9"}, {"{|}`", "{|}`"}};
  for (const auto& c : cases) EXPECT_EQ(upper(c[0]), c[1]) << c[0];
}

TEST(text, DecimalTextOf32And64BitIntegers) {
  // The braced types choose the 32-bit or the 64-bit version.
  EXPECT_EQ(to_text(int32_t{0}), "0");
  EXPECT_EQ(to_text(int32_t{-42}), "-42");
  EXPECT_EQ(to_text(std::numeric_limits<int32_t>::min()), "-2147483648");
  EXPECT_EQ(to_text(int64_t{1} << 40), "1099511627776");
  EXPECT_EQ(to_text(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
  // Round trip through to_int for every 32-bit value of a few shapes.
  for (int32_t v : {1, -1, 123456789, -2147483647, 2147483647}) EXPECT_EQ(to_int(to_text(v)), v);
}

}  // namespace
