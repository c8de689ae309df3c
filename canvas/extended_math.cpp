#include <cmath>
#include <cstdint>
#include <cstring>

#include "canvas/extended.h"

// libquadmath's binary128 functions (for both types on x86), declared here rather than through
// <quadmath.h>, which lies in GCC's private include folder where clang does not look.
#if LDBL_MANT_DIG != 113 && defined(__SIZEOF_FLOAT128__)
extern "C" {
__float128 sinq(__float128);
__float128 cosq(__float128);
__float128 tanq(__float128);
__float128 atanq(__float128);
}
#endif

#if KANSU_NATIVE_EXTENDED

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

// The software type: the functions in binary128, rounded once by SoftExtended::FromBinary128.
// In WebAssembly `long double` is binary128; on x86 (the software type chosen for testing) it is
// libquadmath's __float128.
#if LDBL_MANT_DIG == 113
using Binary128 = long double;
#define KANSU_SIN128 sinl
#define KANSU_COS128 cosl
#define KANSU_TAN128 tanl
#define KANSU_ATAN128 atanl
#elif defined(__SIZEOF_FLOAT128__)
using Binary128 = __float128;
#define KANSU_SIN128 sinq
#define KANSU_COS128 cosq
#define KANSU_TAN128 tanq
#define KANSU_ATAN128 atanq
#else
#error "the extended type's functions need a binary128 type"
#endif

namespace kansu {

namespace {

static_assert(sizeof(Binary128) == 16);

// The two halves of a binary128 value, high first (the layout in memory is little-endian).
SoftExtended FromQuad(Binary128 q) {
  std::uint64_t half[2];
  std::memcpy(half, &q, sizeof half);
  return SoftExtended::FromBinary128(half[1], half[0]);
}

Binary128 ToQuad(const SoftExtended& x) {
  std::uint64_t half[2];
  x.ToBinary128(half[1], half[0]);
  Binary128 q;
  std::memcpy(&q, half, sizeof q);
  return q;
}

}  // namespace

Extended ExtendedSin(double a) { return FromQuad(KANSU_SIN128(static_cast<Binary128>(a))); }
Extended ExtendedCos(double a) { return FromQuad(KANSU_COS128(static_cast<Binary128>(a))); }
Extended ExtendedTan(double a) { return FromQuad(KANSU_TAN128(static_cast<Binary128>(a))); }
Extended ExtendedAtan(const Extended& x) { return FromQuad(KANSU_ATAN128(ToQuad(x))); }
Extended ExtendedSqrt(const Extended& x) { return Sqrt(x); }

}  // namespace kansu

#endif
