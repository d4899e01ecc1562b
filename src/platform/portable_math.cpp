// Ported from fdlibm (FreeBSD msun via musl: k_sin.c, k_cos.c, s_sin.c,
// s_cos.c, e_rem_pio2.c, s_atan.c, e_atan2.c) and from musl's hypot.c.
//
// ====================================================
// Copyright (C) 1993 by Sun Microsystems, Inc. All rights reserved.
//
// Developed at SunSoft, a Sun Microsystems, Inc. business.
// Permission to use, copy, modify, and distribute this
// software is freely granted, provided that this notice
// is preserved.
// ====================================================
//
// musl's hypot.c: Copyright (c) 2005-2020 Rich Felker, et al., MIT licence
// (see copyright).
//
// Every step is a double operation rounded to nearest: the build keeps the
// compiler from fusing a multiply and an add (-ffp-contract=off), so the same
// arguments give the same bits on every platform.
#include "platform/portable_math.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

namespace portable {

namespace {

uint64_t bits_of(double x) {
  uint64_t u;
  std::memcpy(&u, &x, sizeof u);
  return u;
}

double from_bits(uint64_t u) {
  double x;
  std::memcpy(&x, &u, sizeof x);
  return x;
}

uint32_t high_word(double x) { return static_cast<uint32_t>(bits_of(x) >> 32); }
uint32_t low_word(double x) { return static_cast<uint32_t>(bits_of(x)); }

// sin on [-pi/4, pi/4] of x + y (y the tail of x; has_tail false: y is 0):
// a polynomial of degree 13, error below 2^-58.
double kernel_sin(double x, double y, bool has_tail) {
  constexpr double s1 = -1.66666666666666324348e-01;  // 0xBFC55555 55555549
  constexpr double s2 = 8.33333333332248946124e-03;   // 0x3F811111 1110F8A6
  constexpr double s3 = -1.98412698298579493134e-04;  // 0xBF2A01A0 19C161D5
  constexpr double s4 = 2.75573137070700676789e-06;   // 0x3EC71DE3 57B1FE7D
  constexpr double s5 = -2.50507602534068634195e-08;  // 0xBE5AE5E6 8A2B9CEB
  constexpr double s6 = 1.58969099521155010221e-10;   // 0x3DE5D93A 5ACFD57C
  const double z = x * x;
  const double w = z * z;
  const double r = s2 + z * (s3 + z * s4) + z * w * (s5 + z * s6);
  const double v = z * x;
  if (!has_tail) return x + v * (s1 + z * r);
  return x - ((z * (0.5 * y - v * r) - y) - v * s1);
}

// cos on [-pi/4, pi/4] of x + y: 1 - x*x/2 plus a polynomial of degree 14,
// summed so that 1 - x*x/2 loses no bits.
double kernel_cos(double x, double y) {
  constexpr double c1 = 4.16666666666666019037e-02;   // 0x3FA55555 5555554C
  constexpr double c2 = -1.38888888888741095749e-03;  // 0xBF56C16C 16C15177
  constexpr double c3 = 2.48015872894767294178e-05;   // 0x3EFA01A0 19CB1590
  constexpr double c4 = -2.75573143513906633035e-07;  // 0xBE927E4F 809C52AD
  constexpr double c5 = 2.08757232129817482790e-09;   // 0x3E21EE9E BDB4B1C4
  constexpr double c6 = -1.13596475577881948265e-11;  // 0xBDA8FAE9 BE8838D4
  const double z = x * x;
  double w = z * z;
  const double r = z * (c1 + z * (c2 + z * c3)) + w * w * (c4 + z * (c5 + z * c6));
  const double hz = 0.5 * z;
  w = 1.0 - hz;
  return w + (((1.0 - w) - hz) + (z * r - x * y));
}

// x - n * pi/2 as y[0] + y[1], with |y| <= about pi/4; answers n. Exact to
// 151 bits for |x| below 2^20 * pi/2 (a million radians, far beyond any
// angle of the game). Larger arguments are first brought below 2 pi by fmod,
// which is exact but not the remainder by the true pi: still the same bits
// everywhere, only less accurate than fdlibm's large reduction.
int reduce_by_half_pi(double x, double* y) {
  constexpr double to_integer = 1.5 / 2.220446049250313080847e-16;  // 1.5 / DBL_EPSILON
  constexpr double quarter_pi = 7.85398163397448278999e-01;         // 0x3FE921FB 54442D18
  constexpr double inv_half_pi = 6.36619772367581382433e-01;        // 0x3FE45F30 6DC9C883
  constexpr double pio2_1 = 1.57079632673412561417e+00;             // first 33 bits of pi/2
  constexpr double pio2_1t = 6.07710050650619224932e-11;            // pi/2 - pio2_1
  constexpr double pio2_2 = 6.07710050630396597660e-11;             // second 33 bits
  constexpr double pio2_2t = 2.02226624879595063154e-21;            // pi/2 - (pio2_1 + pio2_2)
  constexpr double pio2_3 = 2.02226624871116645580e-21;             // third 33 bits
  constexpr double pio2_3t = 8.47842766036889956997e-32;            // pi/2 - (pio2_1 + pio2_2 + pio2_3)
  constexpr double two_pi = 6.28318530717958647692e+00;

  uint32_t ix = high_word(x) & 0x7fffffff;
  if (ix >= 0x413921fb) {  // |x| >= 2^20 * pi/2
    x = std::fmod(x, two_pi);
    ix = high_word(x) & 0x7fffffff;
  }
  // rint(x / (pi/2))
  double fn = x * inv_half_pi + to_integer - to_integer;
  int n = static_cast<int>(fn);
  double r = x - fn * pio2_1;
  double w = fn * pio2_1t;  // first round, good to 85 bits
  if (r - w < -quarter_pi) {
    n -= 1;
    fn -= 1;
    r = x - fn * pio2_1;
    w = fn * pio2_1t;
  } else if (r - w > quarter_pi) {
    n += 1;
    fn += 1;
    r = x - fn * pio2_1;
    w = fn * pio2_1t;
  }
  y[0] = r - w;
  const int ex = static_cast<int>(ix >> 20);
  int ey = static_cast<int>((bits_of(y[0]) >> 52) & 0x7ff);
  if (ex - ey > 16) {  // second round, good to 118 bits
    double t = r;
    w = fn * pio2_2;
    r = t - w;
    w = fn * pio2_2t - ((t - r) - w);
    y[0] = r - w;
    ey = static_cast<int>((bits_of(y[0]) >> 52) & 0x7ff);
    if (ex - ey > 49) {  // third round, good to 151 bits
      t = r;
      w = fn * pio2_3;
      r = t - w;
      w = fn * pio2_3t - ((t - r) - w);
      y[0] = r - w;
    }
  }
  y[1] = (r - y[0]) - w;
  return n;
}

}  // namespace

double sin(double x) {
  const uint32_t ix = high_word(x) & 0x7fffffff;
  if (ix <= 0x3fe921fb) {           // |x| <= pi/4
    if (ix < 0x3e500000) return x;  // |x| < 2^-26
    return kernel_sin(x, 0.0, false);
  }
  if (ix >= 0x7ff00000) return x - x;  // infinity or NaN: NaN
  double y[2];
  switch (reduce_by_half_pi(x, y) & 3) {
    case 0: return kernel_sin(y[0], y[1], true);
    case 1: return kernel_cos(y[0], y[1]);
    case 2: return -kernel_sin(y[0], y[1], true);
    default: return -kernel_cos(y[0], y[1]);
  }
}

double cos(double x) {
  const uint32_t ix = high_word(x) & 0x7fffffff;
  if (ix <= 0x3fe921fb) {             // |x| <= pi/4
    if (ix < 0x3e46a09e) return 1.0;  // |x| < 2^-27 * sqrt(2)
    return kernel_cos(x, 0.0);
  }
  if (ix >= 0x7ff00000) return x - x;
  double y[2];
  switch (reduce_by_half_pi(x, y) & 3) {
    case 0: return kernel_cos(y[0], y[1]);
    case 1: return -kernel_sin(y[0], y[1], true);
    case 2: return -kernel_cos(y[0], y[1]);
    default: return kernel_sin(y[0], y[1], true);
  }
}

// The argument is brought into [0, 7/16] by atan(x) = atan(c) + atan((x -
// c) / (1 + x c)) with c one of 1/2, 1, 3/2 or infinity, then an odd
// polynomial of degree 23 gives the rest.
double atan(double x) {
  constexpr double atan_hi[] = {
      4.63647609000806093515e-01,  // atan(0.5) hi
      7.85398163397448278999e-01,  // atan(1.0) hi
      9.82793723247329054082e-01,  // atan(1.5) hi
      1.57079632679489655800e+00,  // atan(inf) hi
  };
  constexpr double atan_lo[] = {
      2.26987774529616870924e-17,  // atan(0.5) lo
      3.06161699786838301793e-17,  // atan(1.0) lo
      1.39033110312309984516e-17,  // atan(1.5) lo
      6.12323399573676603587e-17,  // atan(inf) lo
  };
  constexpr double a[] = {
      3.33333333333329318027e-01, -1.99999999998764832476e-01, 1.42857142725034663711e-01, -1.11111104054623557880e-01,
      9.09088713343650656196e-02, -7.69187620504482999495e-02, 6.66107313738753120669e-02, -5.83357013379057348645e-02,
      4.97687799461593236017e-02, -3.65315727442169155270e-02, 1.62858201153657823623e-02,
  };
  const uint32_t hx = high_word(x);
  const bool negative = (hx >> 31) != 0;
  const uint32_t ix = hx & 0x7fffffff;
  if (ix >= 0x44100000) {  // |x| >= 2^66
    if (std::isnan(x)) return x;
    const double z = atan_hi[3] + 0x1p-120;
    return negative ? -z : z;
  }
  int id = -1;
  if (ix < 0x3fdc0000) {            // |x| < 0.4375
    if (ix < 0x3e400000) return x;  // |x| < 2^-27
  } else {
    x = std::fabs(x);
    if (ix < 0x3ff30000) {    // |x| < 1.1875
      if (ix < 0x3fe60000) {  // 7/16 <= |x| < 11/16
        id = 0;
        x = (2.0 * x - 1.0) / (2.0 + x);
      } else {  // 11/16 <= |x| < 19/16
        id = 1;
        x = (x - 1.0) / (x + 1.0);
      }
    } else if (ix < 0x40038000) {  // |x| < 2.4375
      id = 2;
      x = (x - 1.5) / (1.0 + 1.5 * x);
    } else {  // 2.4375 <= |x| < 2^66
      id = 3;
      x = -1.0 / x;
    }
  }
  const double z = x * x;
  const double w = z * z;
  // The sum of a[i] z^(i+1), split into odd and even terms.
  const double s1 = z * (a[0] + w * (a[2] + w * (a[4] + w * (a[6] + w * (a[8] + w * a[10])))));
  const double s2 = w * (a[1] + w * (a[3] + w * (a[5] + w * (a[7] + w * a[9]))));
  if (id < 0) return x - x * (s1 + s2);
  const double r = atan_hi[id] - (x * (s1 + s2) - atan_lo[id] - x);
  return negative ? -r : r;
}

double atan2(double y, double x) {
  constexpr double pi = 3.1415926535897931160E+00;     // 0x400921FB 54442D18
  constexpr double pi_lo = 1.2246467991473531772E-16;  // 0x3CA1A626 33145C07
  if (std::isnan(x) || std::isnan(y)) return x + y;
  uint32_t ix = high_word(x);
  const uint32_t lx = low_word(x);
  uint32_t iy = high_word(y);
  const uint32_t ly = low_word(y);
  if (((ix - 0x3ff00000) | lx) == 0) return atan(y);       // x = 1
  const uint32_t m = ((iy >> 31) & 1) | ((ix >> 30) & 2);  // 2 * sign(x) + sign(y)
  ix &= 0x7fffffff;
  iy &= 0x7fffffff;
  if ((iy | ly) == 0) {  // y = 0
    switch (m) {
      case 0:
      case 1: return y;     // atan2(+-0, +anything) = +-0
      case 2: return pi;    // atan2(+0, -anything) = pi
      default: return -pi;  // atan2(-0, -anything) = -pi
    }
  }
  if ((ix | lx) == 0) return (m & 1) ? -pi / 2 : pi / 2;  // x = 0
  if (ix == 0x7ff00000) {                                 // x infinite
    if (iy == 0x7ff00000) {
      constexpr double both_infinite[] = {pi / 4, -pi / 4, 3 * pi / 4, -3 * pi / 4};
      return both_infinite[m];
    }
    constexpr double x_infinite[] = {0.0, -0.0, pi, -pi};
    return x_infinite[m];
  }
  if (ix + (64 << 20) < iy || iy == 0x7ff00000) return (m & 1) ? -pi / 2 : pi / 2;  // |y/x| > 2^64
  // atan(|y/x|) without a needless underflow
  const double z = ((m & 2) && iy + (64 << 20) < ix) ? 0.0 : atan(std::fabs(y / x));
  switch (m) {
    case 0: return z;
    case 1: return -z;
    case 2: return pi - (z - pi_lo);
    default: return (z - pi_lo) - pi;
  }
}

namespace {

// x * x as hi + lo exactly (Dekker's split into two 26-bit halves).
void exact_square(double x, double& hi, double& lo) {
  constexpr double split = 0x1p27 + 1;
  const double xc = x * split;
  const double xh = x - xc + xc;
  const double xl = x - xh;
  hi = x * x;
  lo = xh * xh - hi + 2 * xh * xl + xl * xl;
}

}  // namespace

double hypot(double x, double y) {
  uint64_t ux = bits_of(x) & ~(uint64_t{1} << 63);
  uint64_t uy = bits_of(y) & ~(uint64_t{1} << 63);
  if (ux < uy) std::swap(ux, uy);  // |x| >= |y|
  const int ex = static_cast<int>(ux >> 52);
  const int ey = static_cast<int>(uy >> 52);
  x = from_bits(ux);
  y = from_bits(uy);
  if (ey == 0x7ff) return y;  // both infinite or NaN: y is the infinity when there is one
  if (ex == 0x7ff || uy == 0) return x;
  if (ex - ey > 64) return x + y;  // y too small to count
  // Scaled so that the squares neither overflow nor underflow.
  double scale = 1;
  if (ex > 0x3ff + 510) {
    scale = 0x1p700;
    x *= 0x1p-700;
    y *= 0x1p-700;
  } else if (ey < 0x3ff - 450) {
    scale = 0x1p-700;
    x *= 0x1p700;
    y *= 0x1p700;
  }
  double hx, lx, hy, ly;
  exact_square(x, hx, lx);
  exact_square(y, hy, ly);
  return scale * std::sqrt(ly + lx + hy + hx);
}

}  // namespace portable
