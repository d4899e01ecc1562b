#pragma once
// The transcendental functions the simulation uses, computed by one
// implementation of our own on every platform. The C libraries round their
// last bits each their own way (glibc's sin, cos, atan, atan2 and hypot give
// other bits than the web build's), and one bit is enough for a seeded game
// or a replay to end elsewhere. sqrt and fmod are exact in every library
// (IEEE 754 rounds them correctly) and stay the library's.
//
// The algorithms are fdlibm's (Sun Microsystems, 1993, by way of FreeBSD's
// msun and musl), and hypot is musl's: see copyright for the notices. Each
// result is within about one unit in the last place of the true value.

namespace portable {

double sin(double x);
double cos(double x);
double atan(double x);
// y first, as the C library's atan2 takes it.
double atan2(double y, double x);
// The length of (x, y), without overflow or underflow on the way.
double hypot(double x, double y);

}  // namespace portable
