#include "canvas/soft_extended.h"

#include <bit>
#include <climits>
#include <cstring>

namespace kansu {

namespace {

using u128 = unsigned __int128;

// The position of the highest set bit of a non-zero value.
int HighBit(u128 m) {
  const auto high = static_cast<std::uint64_t>(m >> 64);
  if (high != 0) return 127 - std::countl_zero(high);
  return 63 - std::countl_zero(static_cast<std::uint64_t>(m));
}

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

}  // namespace

SoftExtended SoftExtended::Finish(bool negative, std::int64_t exponent, std::uint64_t significand) {
  if (exponent > INT32_MAX / 2) return Infinity(negative);  // far outside anything the views use
  if (exponent < INT32_MIN / 2) return Zero(negative);
  return FromParts(negative, static_cast<std::int32_t>(exponent), significand);
}

SoftExtended SoftExtended::RoundWide(bool negative, std::int64_t exponent, std::uint64_t high, std::uint64_t low,
                                     bool sticky) {
  // low is the part below the last kept bit: its top bit is the rounding bit.
  constexpr std::uint64_t kHalf = 1ULL << 63;
  const bool up = low > kHalf || (low == kHalf && (sticky || (high & 1) != 0));
  if (up && ++high == 0) {  // carried out of the top: 2^64
    high = kHalf;
    ++exponent;
  }
  return Finish(negative, exponent, high);
}

SoftExtended SoftExtended::Zero(bool negative) {
  SoftExtended z;
  z.negative_ = negative;
  return z;
}

SoftExtended SoftExtended::Infinity(bool negative) {
  SoftExtended v;
  v.kind_ = Kind::Inf;
  v.negative_ = negative;
  return v;
}

SoftExtended SoftExtended::NaN() {
  SoftExtended v;
  v.kind_ = Kind::NaN;
  return v;
}

SoftExtended SoftExtended::FromParts(bool negative, std::int32_t exponent, std::uint64_t significand) {
  SoftExtended v;
  v.kind_ = Kind::Finite;
  v.negative_ = negative;
  v.exponent_ = exponent;
  v.significand_ = significand;
  return v;
}

SoftExtended SoftExtended::Round(bool negative, std::int64_t exp2, u128 m, bool sticky) {
  if (m == 0) return Zero(negative);  // callers never pass a lone sticky part
  const int top = HighBit(m);
  std::uint64_t significand;
  std::int64_t exponent = exp2 + top;  // of the leading bit
  if (top <= 63) {
    // At most 64 bits: exact, unless a sticky part lies below, which is less than half a unit
    // in the last place and rounds away.
    significand = static_cast<std::uint64_t>(m) << (63 - top);
  } else {
    const int shift = top - 63;
    significand = static_cast<std::uint64_t>(m >> shift);
    const u128 rest = m & ((static_cast<u128>(1) << shift) - 1);
    const u128 half = static_cast<u128>(1) << (shift - 1);
    const bool up = rest > half || (rest == half && (sticky || (significand & 1) != 0));
    if (up && ++significand == 0) {  // carried out of the top: 2^64
      significand = 1ULL << 63;
      ++exponent;
    }
  }
  return Finish(negative, exponent, significand);
}

SoftExtended::SoftExtended(std::int64_t v) {
  if (v == 0) return;
  const bool negative = v < 0;
  // |INT64_MIN| = 2^63 fits the unsigned magnitude.
  const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  const int shift = std::countl_zero(magnitude);
  *this = FromParts(negative, 63 - shift, magnitude << shift);
}

SoftExtended::SoftExtended(double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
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

SoftExtended SoftExtended::FromBinary128(std::uint64_t high, std::uint64_t low) {
  const bool negative = (high >> 63) != 0;
  const int biased = static_cast<int>((high >> 48) & 0x7FFF);
  const u128 fraction = (static_cast<u128>(high & ((1ULL << 48) - 1)) << 64) | low;
  if (biased == 0x7FFF) return fraction != 0 ? NaN() : Infinity(negative);
  if (biased == 0) {
    if (fraction == 0) return Zero(negative);
    return Round(negative, -16494, fraction, false);
  }
  return Round(negative, static_cast<std::int64_t>(biased) - 16495, fraction | (static_cast<u128>(1) << 112), false);
}

void SoftExtended::ToBinary128(std::uint64_t& high, std::uint64_t& low) const {
  const std::uint64_t sign = negative_ ? 1ULL << 63 : 0;
  low = 0;
  switch (kind_) {
    case Kind::Zero:
      high = sign;
      return;
    case Kind::Inf:
      high = sign | (0x7FFFULL << 48);
      return;
    case Kind::NaN:
      high = 0x7FFF8ULL << 44;
      return;
    case Kind::Finite:
      break;
  }
  // Beyond binary128's range (never in the views) gives its infinity or zero.
  const std::int64_t biased = static_cast<std::int64_t>(exponent_) + 16383;
  if (biased >= 0x7FFF) {
    high = sign | (0x7FFFULL << 48);
    return;
  }
  if (biased <= 0) {
    high = sign;
    return;
  }
  // The 63 bits below the leading one become the top of the 112-bit fraction.
  const u128 fraction = static_cast<u128>(significand_ & ~(1ULL << 63)) << 49;
  high = sign | (static_cast<std::uint64_t>(biased) << 48) | static_cast<std::uint64_t>(fraction >> 64);
  low = static_cast<std::uint64_t>(fraction);
}

SoftExtended::operator double() const {
  double result;
  switch (kind_) {
    case Kind::Zero:
      return negative_ ? -0.0 : 0.0;
    case Kind::Inf:
      return negative_ ? -__builtin_inf() : __builtin_inf();
    case Kind::NaN:
      return __builtin_nan("");
    case Kind::Finite:
      break;
  }
  std::uint64_t bits = negative_ ? 1ULL << 63 : 0;
  if (exponent_ > 1023) {
    bits |= 0x7FFULL << 52;
  } else {
    // Keep 53 bits (fewer below 2^-1022, where the result is subnormal), rounded to nearest even.
    int keep = 53;
    if (exponent_ < -1022) keep = 53 - (-1022 - exponent_);
    std::uint64_t kept = 0;
    std::int64_t exponent = exponent_;
    if (keep > 0) {
      const int shift = 64 - keep;
      kept = significand_ >> shift;
      const std::uint64_t rest = significand_ & ((1ULL << shift) - 1);
      const std::uint64_t half = 1ULL << (shift - 1);
      if (rest > half || (rest == half && (kept & 1) != 0)) ++kept;
    } else if (keep == 0) {
      // Half the smallest subnormal or more: rounds up unless exactly half (ties to even, 0).
      kept = significand_ > (1ULL << 63) ? 1 : 0;
    }
    if (exponent >= -1022) {
      if (kept == (1ULL << 53)) {  // carried into a new bit
        kept >>= 1;
        ++exponent;
      }
      if (exponent > 1023) {
        bits |= 0x7FFULL << 52;
      } else {
        bits |= static_cast<std::uint64_t>(exponent + 1023) << 52;
        bits |= kept & ((1ULL << 52) - 1);
      }
    } else {
      bits |= kept;  // subnormal, or the smallest normal when rounding carried into bit 52
    }
  }
  std::memcpy(&result, &bits, sizeof result);
  return result;
}

int SoftExtended::TruncateToInt() const {
  switch (kind_) {
    case Kind::Zero:
    case Kind::NaN:
      return 0;
    case Kind::Inf:
      return negative_ ? INT_MIN : INT_MAX;
    case Kind::Finite:
      break;
  }
  if (exponent_ < 0) return 0;  // below 1 in magnitude
  if (exponent_ >= 31) return negative_ ? INT_MIN : INT_MAX;  // 2^31 or more: -2^31 is INT_MIN anyway
  const auto magnitude = static_cast<std::int64_t>(significand_ >> (63 - exponent_));
  return static_cast<int>(negative_ ? -magnitude : magnitude);
}

SoftExtended SoftExtended::AddMagnitudes(const SoftExtended& a, const SoftExtended& b, bool subtract) {
  // Order by magnitude: x is the larger.
  const bool aLarger = a.exponent_ > b.exponent_ || (a.exponent_ == b.exponent_ && a.significand_ >= b.significand_);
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
  const std::uint64_t d = static_cast<std::uint64_t>(static_cast<std::int64_t>(x.exponent_) - y.exponent_);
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

SoftExtended operator+(const SoftExtended& a, const SoftExtended& b) {
  using Kind = SoftExtended::Kind;
  if (a.kind_ == Kind::NaN || b.kind_ == Kind::NaN) return SoftExtended::NaN();
  if (a.kind_ == Kind::Inf) {
    if (b.kind_ == Kind::Inf && a.negative_ != b.negative_) return SoftExtended::NaN();
    return a;
  }
  if (b.kind_ == Kind::Inf) return b;
  if (a.kind_ == Kind::Zero) {
    if (b.kind_ == Kind::Zero) return SoftExtended::Zero(a.negative_ && b.negative_);
    return b;
  }
  if (b.kind_ == Kind::Zero) return a;
  return SoftExtended::AddMagnitudes(a, b, a.negative_ != b.negative_);
}

SoftExtended operator-(const SoftExtended& a) {
  SoftExtended r = a;
  if (r.kind_ != SoftExtended::Kind::NaN) r.negative_ = !r.negative_;
  return r;
}

SoftExtended operator-(const SoftExtended& a, const SoftExtended& b) { return a + (-b); }

SoftExtended operator*(const SoftExtended& a, const SoftExtended& b) {
  using Kind = SoftExtended::Kind;
  const bool negative = a.negative_ != b.negative_;
  if (a.kind_ == Kind::NaN || b.kind_ == Kind::NaN) return SoftExtended::NaN();
  if (a.kind_ == Kind::Inf || b.kind_ == Kind::Inf) {
    if (a.kind_ == Kind::Zero || b.kind_ == Kind::Zero) return SoftExtended::NaN();
    return SoftExtended::Infinity(negative);
  }
  if (a.kind_ == Kind::Zero || b.kind_ == Kind::Zero) return SoftExtended::Zero(negative);
  // The product of two significands in [2^63, 2^64) lies in [2^126, 2^128): its leading bit is
  // bit 127 or bit 126.
  Wide product = MultiplyWide(a.significand_, b.significand_);
  std::int64_t exponent = static_cast<std::int64_t>(a.exponent_) + b.exponent_;
  if ((product.high >> 63) != 0) {
    ++exponent;
  } else {
    product.high = (product.high << 1) | (product.low >> 63);
    product.low <<= 1;
  }
  return SoftExtended::RoundWide(negative, exponent, product.high, product.low, false);
}

SoftExtended operator/(const SoftExtended& a, const SoftExtended& b) {
  using Kind = SoftExtended::Kind;
  const bool negative = a.negative_ != b.negative_;
  if (a.kind_ == Kind::NaN || b.kind_ == Kind::NaN) return SoftExtended::NaN();
  if (a.kind_ == Kind::Inf) {
    if (b.kind_ == Kind::Inf) return SoftExtended::NaN();
    return SoftExtended::Infinity(negative);
  }
  if (b.kind_ == Kind::Inf) return SoftExtended::Zero(negative);
  if (b.kind_ == Kind::Zero) {
    if (a.kind_ == Kind::Zero) return SoftExtended::NaN();
    return SoftExtended::Infinity(negative);
  }
  if (a.kind_ == Kind::Zero) return SoftExtended::Zero(negative);

  // Long division of the significands: the quotient's first part has 64 or 65 bits; when it has
  // only 64, a second part gives the bits below, so there is always a rounding bit, and the
  // remainder says whether anything lies beyond it.
  const u128 numerator = static_cast<u128>(a.significand_) << 64;
  const u128 q1 = numerator / b.significand_;
  const u128 r1 = numerator % b.significand_;
  const std::int64_t exponent = static_cast<std::int64_t>(a.exponent_) - b.exponent_;
  if ((q1 >> 64) != 0) return SoftExtended::Round(negative, exponent - 64, q1, r1 != 0);
  const u128 n2 = r1 << 64;
  const u128 q2 = n2 / b.significand_;
  const u128 r2 = n2 % b.significand_;
  return SoftExtended::Round(negative, exponent - 128, (q1 << 64) | q2, r2 != 0);
}

SoftExtended Sqrt(const SoftExtended& x) {
  using Kind = SoftExtended::Kind;
  if (x.kind_ == Kind::NaN) return x;
  if (x.kind_ == Kind::Zero) return x;
  if (x.negative_) return SoftExtended::NaN();
  if (x.kind_ == Kind::Inf) return x;

  // x = m * 2^e with an even e: the root is sqrt(m) * 2^(e/2). m is widened to 128 bits (the
  // significand's 64 bits shifted to the top, one less for an odd exponent), so its integer root
  // has 64 bits; the remainder tells whether the root is exact and which side of a half it lies.
  std::int64_t e = static_cast<std::int64_t>(x.exponent_) - 63;
  u128 m = static_cast<u128>(x.significand_) << 64;
  e -= 64;
  if ((e & 1) != 0) {
    m >>= 1;  // the bit shifted out is 0: the significand sat 64 bits up
    ++e;
  }
  // Integer square root of m, bit by bit (m < 2^128, root < 2^64).
  u128 root = 0;
  u128 remainder = m;
  u128 bit = static_cast<u128>(1) << 126;
  while (bit > remainder) bit >>= 2;
  while (bit != 0) {
    if (remainder >= root + bit) {
      remainder -= root + bit;
      root = (root >> 1) + bit;
    } else {
      root >>= 1;
    }
    bit >>= 2;
  }
  // root has 64 bits (m >= 2^126). The exact root is root + f with 0 <= f < 1, and f >= 1/2
  // exactly when m >= (root + 1/2)^2 = root^2 + root + 1/4, that is when the remainder exceeds
  // root; f is never exactly 1/2. So that comparison is the rounding bit, and a non-zero
  // remainder is the part beyond it.
  const u128 withRoundingBit = (root << 1) | (remainder > root ? 1 : 0);
  return SoftExtended::Round(false, e / 2 - 1, withRoundingBit, remainder != 0);
}

bool operator==(const SoftExtended& a, const SoftExtended& b) {
  return (a <=> b) == std::partial_ordering::equivalent;
}

std::partial_ordering operator<=>(const SoftExtended& a, const SoftExtended& b) {
  using Kind = SoftExtended::Kind;
  if (a.kind_ == Kind::NaN || b.kind_ == Kind::NaN) return std::partial_ordering::unordered;
  if (a.kind_ == Kind::Zero && b.kind_ == Kind::Zero) return std::partial_ordering::equivalent;
  // Signs first (a zero counts as neither).
  auto sign = [](const SoftExtended& v) { return v.kind_ == Kind::Zero ? 0 : (v.negative_ ? -1 : 1); };
  const int sa = sign(a);
  const int sb = sign(b);
  if (sa != sb) return sa < sb ? std::partial_ordering::less : std::partial_ordering::greater;
  // Same sign, both non-zero: compare magnitudes.
  auto magnitudeOrder = [&]() {
    if (a.kind_ == Kind::Inf || b.kind_ == Kind::Inf) {
      if (a.kind_ == b.kind_) return std::partial_ordering::equivalent;
      return a.kind_ == Kind::Inf ? std::partial_ordering::greater : std::partial_ordering::less;
    }
    if (a.exponent_ != b.exponent_) return a.exponent_ < b.exponent_ ? std::partial_ordering::less : std::partial_ordering::greater;
    if (a.significand_ != b.significand_) return a.significand_ < b.significand_ ? std::partial_ordering::less : std::partial_ordering::greater;
    return std::partial_ordering::equivalent;
  };
  const std::partial_ordering m = magnitudeOrder();
  if (sa > 0) return m;
  if (m == std::partial_ordering::less) return std::partial_ordering::greater;
  if (m == std::partial_ordering::greater) return std::partial_ordering::less;
  return m;
}

}  // namespace kansu
