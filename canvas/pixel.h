#pragma once

// The one place where a computed value becomes a pixel coordinate.
//
// Every expression that ends in a pixel is evaluated in the extended type (canvas/extended.h:
// a 64-bit significand) and then truncated toward zero: 2.9 gives 2, -2.9 gives -2, never rounded or
// floored. Values beyond the 32-bit range saturate to INT_MIN / INT_MAX instead of overflowing,
// so any input, however far off the surface, gives a defined coordinate.

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>

#include "canvas/soft_extended.h"

namespace kansu {

namespace detail {
// 1.5 * 2^(p - 1) for a significand of p bits: adding it to a value of magnitude below 2^31
// leaves exactly the integer nearest to the value in the sum, whatever p is.
constexpr long double RoundToIntegerConstant() {
  long double c = 1.5L;
  for (int i = 1; i < LDBL_MANT_DIG; ++i) c *= 2;
  return c;
}
}  // namespace detail

// Truncates toward zero and saturates to the int range. NaN has no pixel; it maps to 0 (the
// views never produce one; the fuzz target checks the floating-point flags to prove it).
constexpr int ToPixel(long double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483648.0L) return INT_MAX;
  if (v <= -2147483649.0L) return INT_MIN;
  // In range. The integer nearest to v, by the magic-number addition in the default
  // round-to-nearest mode, stepped toward zero where it went past v; an exact integer of this
  // size converts through double without rounding. The same result as static_cast<int>(v), but
  // without the x87 control-word switch that conversion costs on every call. The constant is
  // formed from the significand's width, so nothing here assumes the x87 format.
  constexpr long double kRoundToInteger = detail::RoundToIntegerConstant();
  long double r = (v + kRoundToInteger) - kRoundToInteger;
  if (v >= 0) {
    if (r > v) r -= 1;
  } else if (r < v) {
    r += 1;
  }
  return static_cast<int>(static_cast<double>(r));
}

// The same for the software extended type (the targets without the x87 format).
inline int ToPixel(const SoftExtended& v) { return v.TruncateToInt(); }

// Narrows a 64-bit integer (a sum or difference of two ints) to a coordinate, saturating.
constexpr int SaturateToInt(std::int64_t v) {
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

// The integer absolute value the views share, formed in 64 bits so |INT_MIN| is defined.
constexpr std::int64_t IntAbs(std::int64_t v) { return v < 0 ? -v : v; }

}  // namespace kansu
