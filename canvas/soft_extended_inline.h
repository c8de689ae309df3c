#pragma once

// The operations of SoftExtended that every pixel of a view goes through (conversions,
// addition, subtraction, multiplication, truncation), defined inline so that a chain of them
// compiles to straight-line code: in WebAssembly a call per operation costs as much as the
// operation. Included by canvas/soft_extended.h only.

#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>

namespace kansu {

namespace detail {

// The full 128-bit product of two 64-bit numbers, in 64-bit halves. WebAssembly has no wider
// multiplication than 64 x 64 -> 64, and a 128-bit product there is a call into the runtime
// that multiplies four 64-bit halves whatever they hold. Here a factor whose low half is zero
// (whole numbers and short constants such as 80, which the views multiply by all the time)
// saves the partial products it would make zero.
struct Wide {
  std::uint64_t high;
  std::uint64_t low;
};

inline Wide MultiplyWide(std::uint64_t a, std::uint64_t b) {
  constexpr std::uint64_t kLow32 = 0xFFFFFFFFu;
  const std::uint64_t a0 = a & kLow32, a1 = a >> 32, b0 = b & kLow32, b1 = b >> 32;
  if (b0 == 0 || a0 == 0) {
    if (b0 == 0 && a0 == 0) return {a1 * b1, 0};
    // One factor is f1 * 2^32, the other g1 * 2^32 + g0: the product is f1 g1 2^64 + f1 g0 2^32,
    // and f1 g1 + (f1 g0 >> 32) < 2^64.
    const std::uint64_t f1 = b0 == 0 ? b1 : a1;
    const std::uint64_t g0 = b0 == 0 ? a0 : b0;
    const std::uint64_t g1 = b0 == 0 ? a1 : b1;
    const std::uint64_t partial = f1 * g0;
    return {f1 * g1 + (partial >> 32), partial << 32};
  }
  const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  const std::uint64_t middle = (p00 >> 32) + (p01 & kLow32) + (p10 & kLow32);  // below 3 * 2^32
  return {p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), (middle << 32) | (p00 & kLow32)};
}

}  // namespace detail

inline SoftExtended SoftExtended::Finish(bool negative, std::int64_t exponent,
                                         std::uint64_t significand) {
  // One comparison for both ends: beyond them lies nothing the views use.
  constexpr std::int64_t kLowest = INT32_MIN / 2;
  constexpr std::int64_t kHighest = INT32_MAX / 2;
  if (static_cast<std::uint64_t>(exponent - kLowest) > static_cast<std::uint64_t>(kHighest - kLowest)) [[unlikely]]
    return exponent > 0 ? Infinity(negative) : Zero(negative);
  return FromParts(negative, static_cast<std::int32_t>(exponent), significand);
}

inline SoftExtended SoftExtended::RoundWide(bool negative, std::int64_t exponent,
                                            std::uint64_t high, std::uint64_t low, bool sticky) {
  // low is the part below the last kept bit: its top bit is the rounding bit.
  constexpr std::uint64_t kHalf = 1ULL << 63;
  const bool up = low > kHalf || (low == kHalf && (sticky || (high & 1) != 0));
  if (up && ++high == 0) {  // carried out of the top: 2^64
    high = kHalf;
    ++exponent;
  }
  return Finish(negative, exponent, high);
}

inline SoftExtended SoftExtended::Zero(bool negative) { return {Kind::Zero, negative, 0, 0}; }

inline SoftExtended SoftExtended::Infinity(bool negative) { return {Kind::Inf, negative, 0, 0}; }

inline SoftExtended SoftExtended::NaN() { return {Kind::NaN, false, 0, 0}; }

inline SoftExtended SoftExtended::FromParts(bool negative, std::int32_t exponent,
                                            std::uint64_t significand) {
  return {Kind::Finite, negative, exponent, significand};
}

inline SoftExtended::SoftExtended(std::int64_t v) {
  if (v == 0) return;
  const bool negative = v < 0;
  // |INT64_MIN| = 2^63 fits the unsigned magnitude.
  const std::uint64_t magnitude =
      negative ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  const int shift = std::countl_zero(magnitude);
  *this = FromParts(negative, 63 - shift, magnitude << shift);
}

inline SoftExtended::SoftExtended(double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);  // emscripten's library has no std::bit_cast
  const bool negative = (bits >> 63) != 0;
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  const std::uint64_t fraction = bits & ((1ULL << 52) - 1);
  if (biased == 0x7FF) {
    *this = fraction != 0 ? NaN() : Infinity(negative);
    return;
  }
  if (biased == 0) {
    if (fraction == 0) {
      *this = Zero(negative);
      return;
    }
    // Subnormal: fraction * 2^-1074.
    const int shift = std::countl_zero(fraction);
    *this = FromParts(negative, -1011 - shift, fraction << shift);
    return;
  }
  // (2^52 + fraction) * 2^(biased - 1075), its 53 bits at the top of the significand.
  *this = FromParts(negative, biased - 1023, (fraction | (1ULL << 52)) << 11);
}

inline int SoftExtended::TruncateToInt() const {
  if (kind_ == Kind::Finite) [[likely]] {
    // Below 1 in magnitude gives 0; 2^31 or more saturates (-2^31 is INT_MIN anyway).
    if (static_cast<std::uint32_t>(exponent_) < 31) {
      const auto magnitude = static_cast<std::int64_t>(significand_ >> (63 - exponent_));
      return static_cast<int>(negative_ ? -magnitude : magnitude);
    }
    if (exponent_ < 0) return 0;
    return negative_ ? INT_MIN : INT_MAX;
  }
  if (kind_ == Kind::Inf) return negative_ ? INT_MIN : INT_MAX;
  return 0;  // zero or NaN
}

inline SoftExtended SoftExtended::AddMagnitudes(const SoftExtended& a, const SoftExtended& b,
                                                bool subtract) {
  // Order by magnitude: x is the larger.
  const bool aLarger =
      a.exponent_ > b.exponent_ || (a.exponent_ == b.exponent_ && a.significand_ >= b.significand_);
  const SoftExtended& x = aLarger ? a : b;
  const SoftExtended& y = aLarger ? b : a;
  bool negative = a.negative_;
  if (subtract && !aLarger) negative = !negative;

  // Everything in 64-bit words (WebAssembly has no wider integers): x's significand is the high
  // word of a 128-bit frame, y's is shifted into the frame by the exponents' difference, and
  // whatever is shifted out below it is only remembered as non-zero (sticky).
  const std::uint64_t mx = x.significand_;
  const std::uint64_t my = y.significand_;
  std::int64_t exponent = x.exponent_;
  const std::uint64_t d =
      static_cast<std::uint64_t>(static_cast<std::int64_t>(x.exponent_) - y.exponent_);
  if (d == 0) {
    if (subtract) {
      // Equal exponents: the difference is exact.
      const std::uint64_t difference = mx - my;
      if (difference == 0) return Zero(false);  // x - x is +0 when rounding to nearest
      const int shift = std::countl_zero(difference);
      return Finish(negative, exponent - shift, difference << shift);
    }
    // Two leading ones: the sum has 65 bits; its lowest is the rounding bit, with nothing below.
    const std::uint64_t sum = mx + my;  // 2^64 dropped
    return RoundWide(negative, exponent + 1, (sum >> 1) | (1ULL << 63), sum << 63, false);
  }
  std::uint64_t yHigh = 0;
  std::uint64_t yLow = 0;
  bool sticky = false;
  if (d < 64) {
    yHigh = my >> d;
    yLow = my << (64 - d);
  } else if (d == 64) {
    yLow = my;
  } else if (d < 128) {
    yLow = my >> (d - 64);
    sticky = (my << (128 - d)) != 0;
  } else {
    sticky = true;  // my is never 0
  }

  std::uint64_t high;
  std::uint64_t low;
  if (!subtract) {
    high = mx + yHigh;
    low = yLow;
    if (high < mx) {  // carried out: one more bit at the top
      sticky = sticky || (low & 1) != 0;
      low = (low >> 1) | (high << 63);
      high = (high >> 1) | (1ULL << 63);
      ++exponent;
    }
    return RoundWide(negative, exponent, high, low, sticky);
  }
  // A sticky part of y makes the exact difference a little less than the frame's: take one unit
  // more off the frame, and the sticky part stands for the fraction of a unit given back.
  const std::uint64_t takeLow = yLow + (sticky ? 1 : 0);
  const std::uint64_t takeHigh = yHigh + (takeLow < yLow ? 1 : 0);  // yHigh < 2^63: no overflow
  low = 0 - takeLow;
  high = mx - takeHigh - (takeLow != 0 ? 1 : 0);
  // x > y: the difference is positive. Only one exponent apart can it lose more than one leading
  // bit, and then it is exact (y has just one bit below the frame's high word, nothing sticky).
  if (high == 0) {
    high = low;
    low = 0;
    exponent -= 64;
  }
  const int shift = std::countl_zero(high);
  if (shift != 0) {
    // A sticky part, shifted up with the rest, stays below the rounding bit (shift is 1 then).
    high = (high << shift) | (low >> (64 - shift));
    low <<= shift;
    exponent -= shift;
  }
  return RoundWide(negative, exponent, high, low, sticky);
}

inline SoftExtended operator+(const SoftExtended& a, const SoftExtended& b) {
  using Kind = SoftExtended::Kind;
  if (a.kind_ != Kind::Finite || b.kind_ != Kind::Finite) [[unlikely]] return SoftExtended::AddSpecial(a, b);
  return SoftExtended::AddMagnitudes(a, b, a.negative_ != b.negative_);
}

inline SoftExtended operator-(const SoftExtended& a) {
  SoftExtended r = a;
  if (r.kind_ != SoftExtended::Kind::NaN) r.negative_ = !r.negative_;
  return r;
}

inline SoftExtended operator-(const SoftExtended& a, const SoftExtended& b) { return a + (-b); }

inline SoftExtended SoftExtended::MultiplyFinite(const SoftExtended& a, const SoftExtended& b) {
  const bool negative = a.negative_ != b.negative_;
  std::int64_t exponent = static_cast<std::int64_t>(a.exponent_) + b.exponent_;
  // Whole numbers, short constants and doubles have zeros at the bottom of the significand. When
  // the two significands without them have at most 64 bits together, their product is exact in
  // one 64-bit multiplication and needs no rounding: (pa 2^ta)(pb 2^tb) with pa pb < 2^64.
  const int ta = std::countr_zero(a.significand_);
  const int tb = std::countr_zero(b.significand_);
  if (ta + tb >= 64) {
    const std::uint64_t product = (a.significand_ >> ta) * (b.significand_ >> tb);
    const int shift = std::countl_zero(product);
    return Finish(negative, exponent + ta + tb - 63 - shift, product << shift);
  }
  // The product of two significands in [2^63, 2^64) lies in [2^126, 2^128): its leading bit is
  // bit 127 or bit 126.
  detail::Wide product = detail::MultiplyWide(a.significand_, b.significand_);
  if ((product.high >> 63) != 0) {
    ++exponent;
  } else {
    product.high = (product.high << 1) | (product.low >> 63);
    product.low <<= 1;
  }
  return RoundWide(negative, exponent, product.high, product.low, false);
}

inline SoftExtended operator*(const SoftExtended& a, const SoftExtended& b) {
  using Kind = SoftExtended::Kind;
  if (a.kind_ != Kind::Finite || b.kind_ != Kind::Finite) [[unlikely]] return SoftExtended::MultiplySpecial(a, b);
  return SoftExtended::MultiplyFinite(a, b);
}

}  // namespace kansu
