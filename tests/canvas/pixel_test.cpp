/*
 * Tests ToPixel, which turns a long double coordinate into an int pixel by truncating toward zero,
 * saturating at INT_MIN or INT_MAX beyond the int range and giving 0 for NaN. The cases cover
 * halves, values one ulp from whole numbers, the int limits, infinities and compile-time use.
 * SaturateToInt and IntAbs are checked at the edges of int.
 */
#include "canvas/pixel.h"

#include <climits>
#include <cmath>
#include <limits>
#include <random>

#include <gtest/gtest.h>

namespace kansu {
namespace {

struct ToPixelCase {
  long double value;
  int pixel;
};

TEST(ToPixelTest, TruncatesTowardZeroAndSaturates) {
  const long double inf = std::numeric_limits<long double>::infinity();
  const ToPixelCase cases[] = {
      {2.9L, 2}, {-2.9L, -2}, {-0.5L, 0}, {0.5L, 0}, {-0.0L, 0}, {0.0L, 0},
      // Halves: rounding to nearest even would move these; truncation never does.
      {2.5L, 2}, {3.5L, 3}, {-2.5L, -2}, {-3.5L, -3}, {1.5L, 1}, {-1.5L, -1},
      // Just below and above whole numbers, one extended ulp away.
      {std::nextafter(600.0L, 0.0L), 599}, {std::nextafter(56.0L, 0.0L), 55},
      {std::nextafter(1.0L, 0.0L), 0}, {std::nextafter(-1.0L, 0.0L), 0},
      {std::nextafter(-600.0L, -inf), -600}, {std::nextafter(600.0L, inf), 600},
      // The ends of the int range, and beyond: saturated, never undefined.
      {2147483647.0L, INT_MAX}, {2147483647.999L, INT_MAX}, {2147483648.0L, INT_MAX},
      {-2147483648.0L, INT_MIN}, {-2147483648.999L, INT_MIN}, {-2147483649.0L, INT_MIN},
      {1e30L, INT_MAX}, {-1e30L, INT_MIN}, {inf, INT_MAX}, {-inf, INT_MIN},
      {std::numeric_limits<long double>::quiet_NaN(), 0},
  };
  for (const ToPixelCase& c : cases) {
    EXPECT_EQ(ToPixel(c.value), c.pixel) << static_cast<double>(c.value);
  }
}

TEST(ToPixelTest, AgreesWithTheLanguagesTruncationOverTheWholeRange) {
  std::mt19937_64 random(20091231);
  std::uniform_real_distribution<long double> near(-5000.0L, 5000.0L);
  // Draws stay inside the int range, where static_cast<int> is defined and so serves as the
  // reference.
  std::uniform_real_distribution<long double> far(-2147483648.0L, 2147483647.0L);
  for (int i = 0; i < 200000; ++i) {
    // The third value is one ulp toward zero from a whole number: from 1234.7 it lies just under
    // 1234 and must give 1233.
    for (long double v : {near(random), far(random), std::nextafter(std::trunc(near(random)), 0.0L)}) {
      ASSERT_EQ(ToPixel(v), static_cast<int>(v)) << static_cast<double>(v);
    }
  }
}

TEST(ToPixelTest, EvaluatesAtCompileTime) {
  // static_assert needs ToPixel to be constexpr, so a wrong result stops the build.
  static_assert(ToPixel(-2.9L) == -2);
  static_assert(ToPixel(599.999L) == 599);
  static_assert(ToPixel(-1e300L) == INT_MIN);
}

TEST(SaturateToIntTest, ClampsSixtyFourBitSumsToTheIntRange) {
  // One past either end of int clamps to that end.
  EXPECT_EQ(SaturateToInt(static_cast<std::int64_t>(INT_MAX) + 1), INT_MAX);
  EXPECT_EQ(SaturateToInt(static_cast<std::int64_t>(INT_MIN) - 1), INT_MIN);
  EXPECT_EQ(SaturateToInt(-20), -20);
  // |INT_MIN| = 2147483648 does not fit in int, so IntAbs must return a wider type.
  EXPECT_EQ(IntAbs(INT_MIN), 2147483648LL);
}

}  // namespace
}  // namespace kansu
