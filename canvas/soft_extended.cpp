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

}  // namespace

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

SoftExtended SoftExtended::AddSpecial(const SoftExtended& a, const SoftExtended& b) {
  if (a.kind_ == Kind::NaN || b.kind_ == Kind::NaN) return NaN();
  if (a.kind_ == Kind::Inf) {
    if (b.kind_ == Kind::Inf && a.negative_ != b.negative_) return NaN();
    return a;
  }
  if (b.kind_ == Kind::Inf) return b;
  if (a.kind_ == Kind::Zero) {
    if (b.kind_ == Kind::Zero) return Zero(a.negative_ && b.negative_);
    return b;
  }
  return a;  // b is zero
}

SoftExtended SoftExtended::MultiplySpecial(const SoftExtended& a, const SoftExtended& b) {
  const bool negative = a.negative_ != b.negative_;
  if (a.kind_ == Kind::NaN || b.kind_ == Kind::NaN) return NaN();
  if (a.kind_ == Kind::Inf || b.kind_ == Kind::Inf) {
    if (a.kind_ == Kind::Zero || b.kind_ == Kind::Zero) return NaN();
    return Infinity(negative);
  }
  return Zero(negative);  // a zero times a finite value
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
