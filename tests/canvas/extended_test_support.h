#pragma once

// The software extended type beside the x87 long double it models, for the tests that compare
// the two: exact conversions both ways (same sign, exponent and significand).

#include <cmath>
#include <cstdint>
#include <limits>

#include "canvas/soft_extended.h"

namespace kansu::testing {

// The hardware value of a software one.
inline long double Hardware(const SoftExtended& v) {
  if (v.IsNaN()) return std::numeric_limits<long double>::quiet_NaN();
  if (v.IsInf()) return v.Negative() ? -HUGE_VALL : HUGE_VALL;
  if (v.IsZero()) return v.Negative() ? -0.0L : 0.0L;
  return std::ldexp(static_cast<long double>(v.Significand()), v.Exponent() - 63) * (v.Negative() ? -1 : 1);
}

// The software value of a hardware one (split into significand and exponent).
inline SoftExtended Soft(long double v) {
  if (std::isnan(v)) return SoftExtended::NaN();
  if (std::isinf(v)) return SoftExtended::Infinity(v < 0);
  if (v == 0) return std::signbit(v) ? -SoftExtended(0) : SoftExtended(0);
  int e = 0;
  const long double m = std::frexp(std::fabs(v), &e);  // [0.5, 1)
  const auto significand = static_cast<std::uint64_t>(std::ldexp(m, 64));
  return SoftExtended::FromParts(v < 0, e - 1, significand);
}

}  // namespace kansu::testing
