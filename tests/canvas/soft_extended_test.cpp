// The software extended type against the x87 hardware it models: the same bits for every
// operation, on random operands and on the cases that test the rounding itself.

#include "canvas/soft_extended.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "canvas/pixel.h"
#include "extended_test_support.h"

namespace kansu {
namespace {

static_assert(LDBL_MANT_DIG == 64, "these tests compare with the x87 format");

using testing::Hardware;
using testing::Soft;

std::string Show(long double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%La", v);
  return buf;
}

// Same bits: equal values, and equal signs of zero (NaNs are all alike here).
::testing::AssertionResult SameValue(const SoftExtended& soft, long double hard) {
  const long double s = Hardware(soft);
  if (std::isnan(hard) && std::isnan(s)) return ::testing::AssertionSuccess();
  if (s == hard && std::signbit(s) == std::signbit(hard)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "soft " << Show(s) << " hardware " << Show(hard);
}

// Random operands spread over what the views use and well beyond: random significands at
// exponents -80..80, and whole numbers, with random signs; often near-equal pairs, so that
// subtraction cancels.
class Operands {
 public:
  explicit Operands(std::uint64_t seed) : random_(seed) {}

  long double Next() {
    const std::uint64_t kind = random_() % 8;
    long double v;
    if (kind == 0) {
      v = static_cast<long double>(static_cast<std::int64_t>(random_()) >> (random_() % 63));
    } else if (kind == 1) {
      v = static_cast<double>(static_cast<std::int64_t>(random_() % 4000) - 2000) / 8;  // short decimals
    } else {
      const std::uint64_t significand = random_() | (1ULL << 63);
      const int exponent = static_cast<int>(random_() % 161) - 80;
      v = std::ldexp(static_cast<long double>(significand), exponent - 63);
      if (random_() & 1) v = -v;
    }
    last_ = v;
    return v;
  }

  // A value near the last one: a few ulps away, or the same magnitude with a few bits changed.
  long double Near() {
    long double v = last_;
    if (v == 0) return 0;  // no subnormals: the type does not model them
    const int steps = static_cast<int>(random_() % 5);
    for (int i = 0; i < steps; ++i) v = std::nextafter(v, (random_() & 1) ? HUGE_VALL : -HUGE_VALL);
    return (random_() % 4 == 0) ? -v : v;
  }

  bool Coin() { return (random_() & 1) != 0; }

 private:
  std::mt19937_64 random_;
  long double last_ = 1;
};

TEST(SoftExtendedTest, ArithmeticMatchesTheHardwareOnRandomOperands) {
  Operands operands(0x6b616e7375);
  int failures = 0;
  for (int i = 0; i < 1'000'000 && failures < 10; ++i) {
    const long double a = operands.Next();
    const long double b = operands.Coin() ? operands.Near() : operands.Next();
    const SoftExtended sa = Soft(a);
    const SoftExtended sb = Soft(b);
    ASSERT_TRUE(SameValue(sa, a));
    const struct {
      const char* op;
      SoftExtended soft;
      long double hard;
    } results[] = {
        {"+", sa + sb, a + b},
        {"-", sa - sb, a - b},
        {"*", sa * sb, a * b},
        {"/", sa / sb, a / b},
        {"sqrt", Sqrt(Soft(std::fabs(a))), std::sqrt(std::fabs(a))},
    };
    for (const auto& r : results) {
      const ::testing::AssertionResult same = SameValue(r.soft, r.hard);
      if (!same) {
        ++failures;
        ADD_FAILURE() << Show(a) << " " << r.op << " " << Show(b) << ": " << same.message();
      }
    }
    if ((sa < sb) != (a < b) || (sa == sb) != (a == b) || (sa > sb) != (a > b)) {
      ++failures;
      ADD_FAILURE() << "comparison of " << Show(a) << " and " << Show(b);
    }
  }
}

TEST(SoftExtendedTest, ConversionsMatchTheHardware) {
  std::mt19937_64 random(1234);
  for (int i = 0; i < 300'000; ++i) {
    // Any double, from random bits (NaNs, infinities and subnormals included).
    std::uint64_t bits = random();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    ASSERT_TRUE(SameValue(SoftExtended(d), static_cast<long double>(d))) << d;

    const auto n = static_cast<std::int64_t>(random()) >> (random() % 64);
    ASSERT_TRUE(SameValue(SoftExtended(n), static_cast<long double>(n))) << n;

    // To double and to a pixel, over a wide range of magnitudes (down to the subnormal doubles).
    const long double v = std::ldexp(static_cast<long double>(random() | (1ULL << 63)),
                                     static_cast<int>(random() % 2400) - 1200 - 63) * ((random() & 1) ? -1 : 1);
    const double hardDouble = static_cast<double>(v);
    const double softDouble = static_cast<double>(Soft(v));
    ASSERT_TRUE(softDouble == hardDouble && std::signbit(softDouble) == std::signbit(hardDouble))
        << Show(v) << " " << softDouble << " " << hardDouble;
    const long double p = std::ldexp(static_cast<long double>(random() | (1ULL << 63)),
                                     static_cast<int>(random() % 40) - 4 - 63) * ((random() & 1) ? -1 : 1);
    ASSERT_EQ(ToPixel(Soft(p)), ToPixel(p)) << Show(p);
  }
}

// Results that lie exactly halfway between two neighbours, and just beside: ties go to the even
// neighbour, everything else to the nearer one.
TEST(SoftExtendedTest, HalfwayCasesRoundLikeTheHardware) {
  std::mt19937_64 random(99);
  for (int i = 0; i < 200'000; ++i) {
    const long double x = std::ldexp(static_cast<long double>(random() | (1ULL << 63)), static_cast<int>(random() % 40) - 20 - 63);
    int e = 0;
    std::frexp(x, &e);
    const long double halfUlp = std::ldexp(1.0L, e - 65);
    for (const long double y : {halfUlp, -halfUlp / 2, halfUlp * 3, std::nextafter(halfUlp, 0.0L),
                                std::nextafter(halfUlp, 1.0L), -std::nextafter(halfUlp, 1.0L)}) {
      ASSERT_TRUE(SameValue(Soft(x) + Soft(y), x + y)) << Show(x) << " + " << Show(y);
      ASSERT_TRUE(SameValue(Soft(x) - Soft(y), x - y)) << Show(x) << " - " << Show(y);
    }
    // Products of two 33-bit odd numbers have 65 or 66 bits: exact halves and near halves.
    const long double a = static_cast<long double>((random() >> 31) | (1ULL << 32) | 1);
    const long double b = static_cast<long double>((random() >> 31) | (1ULL << 32) | 1);
    ASSERT_TRUE(SameValue(Soft(a) * Soft(b), a * b)) << Show(a) << " * " << Show(b);
    // Quotients that are exact, and ones that need the remainder to round.
    ASSERT_TRUE(SameValue(Soft(a * b) / Soft(b), (a * b) / b)) << Show(a) << " " << Show(b);
  }
}

// Significands with few bits (whole numbers, short constants, doubles) multiply in one 64-bit
// product when their bits number 64 or fewer together; at 65 the product may need rounding.
// Pairs on both sides of that line, with every split of the bits, rounded as the hardware does.
TEST(SoftExtendedTest, ProductsOfShortSignificandsMatchTheHardware) {
  std::mt19937_64 random(2024);
  // A random significand of exactly `bits` bits (leading and lowest bit set), as a value of
  // random sign and exponent.
  auto shortValue = [&](int bits) {
    std::uint64_t m = bits == 64 ? random() : random() & ((1ULL << bits) - 1);
    m |= 1ULL << (bits - 1);
    m |= 1;
    const long double v = std::ldexp(static_cast<long double>(m), static_cast<int>(random() % 81) - 40 - bits);
    return (random() & 1) ? -v : v;
  };
  for (int i = 0; i < 20'000; ++i) {
    const int bitsA = 1 + static_cast<int>(random() % 64);
    for (const int together : {63, 64, 65, 66}) {
      const int bitsB = together - bitsA;
      if (bitsB < 1 || bitsB > 64) continue;
      const long double a = shortValue(bitsA);
      const long double b = shortValue(bitsB);
      ASSERT_TRUE(SameValue(Soft(a) * Soft(b), a * b)) << bitsA << " and " << bitsB << " bits: " << Show(a) << " * " << Show(b);
      ASSERT_TRUE(SameValue(Soft(b) * Soft(a), b * a)) << bitsB << " and " << bitsA << " bits: " << Show(b) << " * " << Show(a);
    }
  }
  // Far outside the range the views use, either kind of product still ends in an infinity or a
  // zero, not in a wrapped exponent.
  const SoftExtended huge = SoftExtended::FromParts(false, 600'000'000, 1ULL << 63);
  const SoftExtended hugeLong = SoftExtended::FromParts(true, 600'000'000, ~0ULL);
  const SoftExtended tiny = SoftExtended::FromParts(false, -600'000'000, 1ULL << 63);
  EXPECT_TRUE((huge * huge).IsInf());
  EXPECT_TRUE((hugeLong * hugeLong).IsInf() && !(hugeLong * hugeLong).Negative());
  EXPECT_TRUE((tiny * tiny).IsZero());
  EXPECT_TRUE((-tiny * tiny).IsZero() && (-tiny * tiny).Negative());
  EXPECT_TRUE((hugeLong * huge).IsInf() && (hugeLong * huge).Negative());
  EXPECT_EQ(Hardware(huge * tiny), 1.0L);
}

TEST(SoftExtendedTest, SpecialValuesFollowTheRules) {
  const SoftExtended zero(0);
  const SoftExtended one(1);
  const SoftExtended inf = SoftExtended::Infinity(false);
  EXPECT_TRUE((one / zero).IsInf());
  EXPECT_TRUE((zero / zero).IsNaN());
  EXPECT_TRUE((inf - inf).IsNaN());
  EXPECT_TRUE((inf * zero).IsNaN());
  EXPECT_TRUE(Sqrt(-one).IsNaN());
  EXPECT_TRUE((one - one).IsZero());
  EXPECT_FALSE((one - one).Negative());  // x - x is +0
  EXPECT_TRUE((-zero - zero).Negative());
  EXPECT_FALSE(SoftExtended::NaN() == SoftExtended::NaN());
  EXPECT_TRUE(zero == -zero);
  EXPECT_EQ(ToPixel(SoftExtended::NaN()), 0);
  EXPECT_EQ(ToPixel(inf), INT_MAX);
  EXPECT_EQ(ToPixel(-inf), INT_MIN);
  EXPECT_EQ(ToPixel(SoftExtended(-2147483648.9)), INT_MIN);
  EXPECT_EQ(ToPixel(SoftExtended(2147483647.9)), INT_MAX);
  EXPECT_EQ(ToPixel(SoftExtended(-0.5)), 0);
}

// Binary128 values (what the WebAssembly functions return) rounded once to 64 bits: the same as
// the hardware's conversion; and the way back is exact.
TEST(SoftExtendedTest, Binary128ConversionsMatchTheHardware) {
  std::mt19937_64 random(7);
  for (int i = 0; i < 300'000; ++i) {
    std::uint64_t high = random();
    const std::uint64_t low = random();
    // Mostly exponents near 1, where the functions' results lie; sometimes anything.
    if (i % 4 != 0) high = (high & 0x8000FFFFFFFFFFFFULL) | (static_cast<std::uint64_t>(16383 - 40 + random() % 80) << 48);
    __float128 q;
    const std::uint64_t parts[2] = {low, high};
    std::memcpy(&q, parts, sizeof q);
    const long double hard = static_cast<long double>(q);
    // The edges of the format's range, which the type does not model: subnormal results and
    // rounding up to infinity.
    if (std::fpclassify(hard) == FP_SUBNORMAL || (std::isinf(hard) && q - q == 0)) continue;
    const SoftExtended soft = SoftExtended::FromBinary128(high, low);
    ASSERT_TRUE(SameValue(soft, hard)) << std::hex << high << " " << low;

    std::uint64_t backHigh = 0;
    std::uint64_t backLow = 0;
    soft.ToBinary128(backHigh, backLow);
    if (!soft.IsNaN() && !soft.IsInf() && hard != 0 && std::isnormal(hard)) {
      __float128 back;
      const std::uint64_t backParts[2] = {backLow, backHigh};
      std::memcpy(&back, backParts, sizeof back);
      ASSERT_TRUE(back == static_cast<__float128>(hard)) << std::hex << high << " " << low;
    }
  }
}

}  // namespace
}  // namespace kansu
