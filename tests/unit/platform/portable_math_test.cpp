// The game's own sin, cos, atan, atan2 and hypot: within one unit in the
// last place of the C library's on a spread of the angles and lengths the
// game meets, the special values as C defines them, and fixed bits for a few
// arguments, which every platform must give alike.
#include "platform/portable_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

int64_t ulps_apart(double a, double b) {
  int64_t x, y;
  std::memcpy(&x, &a, sizeof x);
  std::memcpy(&y, &b, sizeof y);
  return x > y ? x - y : y - x;
}

uint64_t bits(double x) {
  uint64_t u;
  std::memcpy(&u, &x, sizeof u);
  return u;
}

TEST(portable_math, within_one_unit_of_the_c_library) {
  // A fixed linear congruential sequence: arguments from -2000 to 2000, far
  // wider than the game's radians and world units.
  uint64_t s = 1;
  auto next = [&] {
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    return (static_cast<double>(s >> 11) / 9007199254740992.0 - 0.5) * 4000;
  };
  int64_t worst[5] = {};
  for (int i = 0; i < 200000; ++i) {
    const double a = next(), b = next();
    const int64_t u[5] = {
        ulps_apart(portable::sin(a), std::sin(a)),           ulps_apart(portable::cos(a), std::cos(a)),
        ulps_apart(portable::atan(a / b), std::atan(a / b)), ulps_apart(portable::atan2(a, b), std::atan2(a, b)),
        ulps_apart(portable::hypot(a, b), std::hypot(a, b)),
    };
    for (int k = 0; k < 5; ++k) worst[k] = std::max(worst[k], u[k]);
  }
  const char* names[5] = {"sin", "cos", "atan", "atan2", "hypot"};
  for (int k = 0; k < 5; ++k) EXPECT_LE(worst[k], 1) << names[k];
}

TEST(portable_math, special_values_as_c_defines_them) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double pi = 3.141592653589793;
  EXPECT_TRUE(std::isnan(portable::sin(inf)));
  EXPECT_TRUE(std::isnan(portable::cos(-inf)));
  EXPECT_TRUE(std::isnan(portable::sin(nan)));
  EXPECT_EQ(bits(portable::sin(-0.0)), bits(-0.0));
  EXPECT_EQ(portable::cos(0.0), 1.0);
  EXPECT_EQ(portable::atan(inf), pi / 2);
  EXPECT_EQ(portable::atan(-inf), -pi / 2);
  struct tatan2 {
    double y, x, result;
  };
  const tatan2 cases[] = {
      {0.0, 1.0, 0.0},      {0.0, -1.0, pi},         {-0.0, -1.0, -pi},         {1.0, 0.0, pi / 2},
      {-1.0, 0.0, -pi / 2}, {inf, inf, pi / 4},      {-inf, -inf, -3 * pi / 4}, {1.0, inf, 0.0},
      {1.0, -inf, pi},      {1e300, 1e-300, pi / 2}, {1.0, 1.0, pi / 4},
  };
  for (const tatan2& c : cases) EXPECT_EQ(portable::atan2(c.y, c.x), c.result) << c.y << ", " << c.x;
  EXPECT_TRUE(std::isnan(portable::atan2(nan, 1.0)));
  EXPECT_EQ(portable::hypot(3.0, -4.0), 5.0);
  EXPECT_EQ(portable::hypot(inf, nan), inf);
  EXPECT_EQ(portable::hypot(1e300, 1e300), 1e300 * std::sqrt(2.0));  // no overflow on the way
  EXPECT_GT(portable::hypot(3e-320, 4e-320), 0.0);                   // nor underflow
  EXPECT_EQ(portable::hypot(0.0, -0.0), 0.0);
}

TEST(portable_math, same_bits_on_every_platform) {
  // Bits this implementation gives, the same in the native and the web
  // build; a C library may differ in the last bit.
  struct tcase {
    const char* name;
    double result;
    uint64_t expected;
  };
  const tcase cases[] = {
      {"sin(1)", portable::sin(1.0), 0x3feaed548f090ceeull},
      {"cos(2.5)", portable::cos(2.5), 0xbfe9a2f7ef858b7dull},
      {"sin(1e7)", portable::sin(1e7), 0x3fdaea414a28fc0bull},
      {"atan(0.3)", portable::atan(0.3), 0x3fd2a73a661eaf06ull},
      {"atan2(-3, -7)", portable::atan2(-3.0, -7.0), 0xc005e4c36ca0118aull},
      {"hypot(1.5, 2.25)", portable::hypot(1.5, 2.25), 0x4005a22073490377ull},
  };
  for (const tcase& c : cases) EXPECT_EQ(bits(c.result), c.expected) << c.name << " = " << c.result;
}

}  // namespace
