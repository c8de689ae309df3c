#include <cmath>
#include <cstdint>
#include <cstring>

#include "canvas/extended.h"

#if KANSU_NATIVE_EXTENDED

// libquadmath's binary128 functions, declared here rather than through <quadmath.h>, which lies in
// GCC's private include folder where clang does not look.
extern "C" {
__float128 sinq(__float128);
__float128 cosq(__float128);
__float128 tanq(__float128);
__float128 atanq(__float128);
}

namespace kansu {

// The conversion from binary128 to the x87 format rounds to nearest even (one rounding).
Extended ExtendedSin(double a) { return static_cast<long double>(sinq(static_cast<__float128>(a))); }
Extended ExtendedCos(double a) { return static_cast<long double>(cosq(static_cast<__float128>(a))); }
Extended ExtendedTan(double a) { return static_cast<long double>(tanq(static_cast<__float128>(a))); }
Extended ExtendedAtan(const Extended& x) {
  return static_cast<long double>(atanq(static_cast<__float128>(x)));  // exact widening
}
// fsqrt is correctly rounded in the x87's default (extended) precision.
Extended ExtendedSqrt(const Extended& x) { return std::sqrt(x); }

}  // namespace kansu

#else

static_assert(LDBL_MANT_DIG == 113, "the software path computes the functions in binary128 long double");

namespace kansu {

namespace {

// The two halves of a binary128 value, high first (the layout in memory is little-endian).
SoftExtended FromQuad(long double q) {
  std::uint64_t half[2];
  std::memcpy(half, &q, sizeof half);
  return SoftExtended::FromBinary128(half[1], half[0]);
}

long double ToQuad(const SoftExtended& x) {
  std::uint64_t half[2];
  x.ToBinary128(half[1], half[0]);
  long double q;
  std::memcpy(&q, half, sizeof q);
  return q;
}

}  // namespace

Extended ExtendedSin(double a) { return FromQuad(sinl(static_cast<long double>(a))); }
Extended ExtendedCos(double a) { return FromQuad(cosl(static_cast<long double>(a))); }
Extended ExtendedTan(double a) { return FromQuad(tanl(static_cast<long double>(a))); }
Extended ExtendedAtan(const Extended& x) { return FromQuad(atanl(ToQuad(x))); }
Extended ExtendedSqrt(const Extended& x) { return Sqrt(x); }

}  // namespace kansu

#endif
