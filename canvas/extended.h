#pragma once

// The one extended type of every expression that becomes a pixel: a 64-bit significand, rounded
// to nearest after every operation. On x86 it is the hardware's `long double` (the x87 format);
// on every other target (WebAssembly, where `long double` is binary128) it is SoftExtended, an
// exact software model of the same arithmetic, so every target draws the same pixels.
//
// Code is written once for both: construct from int, 64-bit integers or doubles (exact), use
// + - * / and comparisons, and end with ToPixel (canvas/pixel.h) or ToDouble. Literals are
// plain doubles or ints (no `L` suffix): every such constant is exact in both types.

#include <cfloat>

#include "canvas/soft_extended.h"

// KANSU_SOFT_EXTENDED (a build option) selects the software type on x86 too, so the whole program
// and its tests can run on it natively.
#if LDBL_MANT_DIG == 64 && (defined(__x86_64__) || defined(__i386__)) && !defined(KANSU_SOFT_EXTENDED)
#define KANSU_NATIVE_EXTENDED 1
#else
#define KANSU_NATIVE_EXTENDED 0
#endif

namespace kansu {

#if KANSU_NATIVE_EXTENDED
using Extended = long double;
#else
using Extended = SoftExtended;
#endif

// Rounded to nearest even.
inline double ToDouble(const Extended& v) { return static_cast<double>(v); }

// Correctly rounded to 64 bits on every target, so a picture never depends on the C library:
// computed in 113-bit precision (libquadmath natively, the binary128 `long double` functions in
// WebAssembly) and rounded once. A 113-bit result is within an ulp of the exact one, so the
// rounding can go wrong only where the exact value lies within 2^-112 of a point halfway between
// two 64-bit values: about one argument in 2^48.
Extended ExtendedSin(double a);
Extended ExtendedCos(double a);
Extended ExtendedTan(double a);
Extended ExtendedAtan(const Extended& x);
// Correctly rounded (the x87 square root natively, exact integer arithmetic in software).
Extended ExtendedSqrt(const Extended& x);

}  // namespace kansu
