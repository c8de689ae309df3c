#include "trig/angles.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace kansu::trig {
namespace {

double UlpAbove(double v) { return std::nextafter(v, std::numeric_limits<double>::infinity()); }

// The long constants are one ulp above the doubles nearest their decimals; a constant typed in
// as the short decimal would silently move a sample or a bound.
TEST(StoredAnglesTest, LongConstantsLieOneUlpAboveTheirDecimals) {
  EXPECT_EQ(kThreeHalfPi, UlpAbove(4.712388));
  EXPECT_EQ(kHoldBelow, UlpAbove(4.662388));
  EXPECT_EQ(kPieceBStart, UlpAbove(1.620796));
  EXPECT_EQ(kPieceCBound, UlpAbove(4.612388));
  EXPECT_EQ(kPieceDStart, UlpAbove(4.762388));
}

TEST(StoredAnglesTest, TheTangentViewsThirdRangeEndsOneUlpBelowTheDerivedThreeHalfPi) {
  EXPECT_EQ(UlpAbove(kTangentThirdRangeBound), kThreeHalfPi);
}

TEST(StoredAnglesTest, ShortConstantsAreTheDecimals) {
  EXPECT_EQ(kHalfPi, 1.570796);
  EXPECT_EQ(kPi, 3.141592);
  EXPECT_EQ(kTwoPi, 6.283184);
  EXPECT_EQ(kHoldAbove, 1.520796);
  EXPECT_EQ(kPieceABound, 1.470796);
}

}  // namespace
}  // namespace kansu::trig
