#pragma once

// An exact software model of the x87 extended format's arithmetic: a 64-bit significand, every
// operation rounded to nearest (ties to even), as the floating-point unit does in its default
// mode. It stands in for `long double` on targets where that type is something else (binary128
// in WebAssembly, double elsewhere), so every target computes the same pixels.
//
// Differences from the hardware format, none of which the views come near: the exponent range is
// far wider (no overflow to infinity, no subnormals below 2^-16382), and NaNs carry no payload.
// Infinities and NaNs exist so that a division by zero or an invalid operation has a defined
// result; the views never produce one.

#include <compare>
#include <cstdint>

namespace kansu {

class SoftExtended {
 public:
  constexpr SoftExtended() = default;
  // Exact conversions: every int, 64-bit integer and double is representable.
  SoftExtended(int v) : SoftExtended(static_cast<std::int64_t>(v)) {}  // NOLINT: implicit, like long double
  SoftExtended(std::int64_t v);                                        // NOLINT
  SoftExtended(double v);                                              // NOLINT

  // The value of a binary128 number given by its two 64-bit halves, rounded to nearest even to a
  // 64-bit significand (one rounding: the source is exact).
  static SoftExtended FromBinary128(std::uint64_t high, std::uint64_t low);
  // The exact binary128 encoding of this value (113 bits hold any 64-bit significand).
  void ToBinary128(std::uint64_t& high, std::uint64_t& low) const;

  // Rounded to nearest even, as a conversion of long double to double.
  explicit operator double() const;

  // Truncated toward zero and saturated to the int range; NaN gives 0.
  int TruncateToInt() const;

  // The correctly rounded square root (negative operands give NaN, -0 gives -0).
  friend SoftExtended Sqrt(const SoftExtended& x);

  friend SoftExtended operator+(const SoftExtended& a, const SoftExtended& b);
  friend SoftExtended operator-(const SoftExtended& a, const SoftExtended& b);
  friend SoftExtended operator*(const SoftExtended& a, const SoftExtended& b);
  friend SoftExtended operator/(const SoftExtended& a, const SoftExtended& b);
  friend SoftExtended operator-(const SoftExtended& a);
  SoftExtended& operator+=(const SoftExtended& b) { return *this = *this + b; }
  SoftExtended& operator-=(const SoftExtended& b) { return *this = *this - b; }
  SoftExtended& operator*=(const SoftExtended& b) { return *this = *this * b; }
  SoftExtended& operator/=(const SoftExtended& b) { return *this = *this / b; }

  // IEEE comparisons: a NaN is unordered, +0 equals -0.
  friend bool operator==(const SoftExtended& a, const SoftExtended& b);
  friend std::partial_ordering operator<=>(const SoftExtended& a, const SoftExtended& b);

  bool IsNaN() const { return kind_ == Kind::NaN; }
  bool IsInf() const { return kind_ == Kind::Inf; }
  bool IsZero() const { return kind_ == Kind::Zero; }
  bool Negative() const { return negative_; }
  // For finite non-zero values: value = Significand() * 2^(Exponent() - 63), bit 63 set.
  std::uint64_t Significand() const { return significand_; }
  std::int32_t Exponent() const { return exponent_; }

  static SoftExtended Infinity(bool negative);
  static SoftExtended NaN();
  // The finite value significand * 2^(exponent - 63); the significand must have bit 63 set.
  static SoftExtended FromParts(bool negative, std::int32_t exponent, std::uint64_t significand);

 private:
  enum class Kind : std::uint8_t { Zero, Finite, Inf, NaN };

  constexpr SoftExtended(Kind kind, bool negative, std::int32_t exponent, std::uint64_t significand)
      : significand_(significand), exponent_(exponent), negative_(negative), kind_(kind) {}

  // Rounds (m + a part below its last bit, if sticky) * 2^exp2 to 64 bits.
  static SoftExtended Round(bool negative, std::int64_t exp2, unsigned __int128 m, bool sticky);
  // Rounds high + low / 2^64 (+ a part below low's last bit, if sticky) times 2^(exponent - 63)
  // to 64 bits; high has bit 63 set. The same rounding in 64-bit words.
  static SoftExtended RoundWide(bool negative, std::int64_t exponent, std::uint64_t high, std::uint64_t low,
                                bool sticky);
  // The finite value significand * 2^(exponent - 63) (bit 63 set), or an infinity or zero far
  // outside the range the type keeps.
  static SoftExtended Finish(bool negative, std::int64_t exponent, std::uint64_t significand);
  static SoftExtended Zero(bool negative);
  // |a| + |b| or |a| - |b| with the given result sign, for finite non-zero operands.
  static SoftExtended AddMagnitudes(const SoftExtended& a, const SoftExtended& b, bool subtract);
  // The product of two finite non-zero values.
  static SoftExtended MultiplyFinite(const SoftExtended& a, const SoftExtended& b);
  // The sum and the product where an operand is zero, infinite or NaN (out of line: the views
  // never reach them on the path of a pixel).
  static SoftExtended AddSpecial(const SoftExtended& a, const SoftExtended& b);
  static SoftExtended MultiplySpecial(const SoftExtended& a, const SoftExtended& b);

  std::uint64_t significand_ = 0;
  std::int32_t exponent_ = 0;
  bool negative_ = false;
  Kind kind_ = Kind::Zero;
};

}  // namespace kansu

#include "canvas/soft_extended_inline.h"  // IWYU pragma: export
