/*
 * Checks the three angle routines and the marker against exact expected values. Theta turns a
 * pointer position into an angle in [0, 6.283184), measured around the centre (100, 300) with rows
 * growing downward. CirclePoint, AxisX and TangentY turn an angle into pixels by truncating
 * extended-precision values. DrawAngleMarker draws a disc around the circle point. Expected angles
 * are built by combining the stored short constants in Extended and narrowing once, and step
 * angles by repeated addition, so every comparison can be bit-exact.
 */
#include "trig/angle.h"

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "canvas/extended.h"
#include "canvas/trace_canvas.h"
#include "trig/angles.h"
#include "trig_trace.h"

namespace kansu::trig {
namespace {

// The k-th step angle of the arc: k double additions of 0.1 (not k * 0.1).
double StepAngle(int k, double step = kStep) {
  double t = 0;
  // Each addition rounds, so the error builds up: StepAngle(7) ends just below 0.7, while 7 * 0.1
  // would round differently.
  for (int i = 0; i < k; ++i) t += step;
  return t;
}

// --- The angle from the pointer -----------------------------------------------------------------

struct ThetaCase {
  const char* name;
  int X;
  int Y;
  // Compared with EXPECT_EQ, so this must be the exact double Theta returns, not a close one.
  double expected;
};

class ThetaTest : public ::testing::TestWithParam<ThetaCase> {};

TEST_P(ThetaTest, FollowsTheRuleOfItsQuadrant) {
  const ThetaCase& c = GetParam();
  EXPECT_EQ(Theta(c.X, c.Y), c.expected) << c.name;
}

// Narrowed to double only inside each case, after it has been combined with kPiL or kTwoPiL.
const Extended kAtan1 = ExtendedAtan(1);
// The stored doubles widened (not the long double literals 3.141592L and 6.283184L, which are
// other numbers).
const Extended kPiL = 3.141592;
const Extended kTwoPiL = 6.283184;

// Straight above the centre (X = 100, Y < 300) gives 1.570796. On the row Y = 300, right of the
// centre gives 0 and left gives 3.141592. Straight below gives 4.712388000000001, the double
// nearest the sum. For (180, 220), dx = 80 and the point is 80 rows up, so the ratio 1 gives atan
// 1. Mirroring that point to the left or below changes which short constant the arctangent is
// added to or taken from.
INSTANTIATE_TEST_SUITE_P(
    Pointers, ThetaTest,
    ::testing::Values(
        ThetaCase{"MenuCommand", 100, 10, 1.570796},
        ThetaCase{"StraightAboveFarOff", 100, INT_MIN, 1.570796},
        ThetaCase{"OnTheAxisRight", 729, 300, 0.0}, ThetaCase{"OnTheAxisJustRight", 101, 300, 0.0},
        ThetaCase{"OnTheAxisFarRight", INT_MAX, 300, 0.0},
        ThetaCase{"OnTheAxisLeft", 99, 300, 3.141592},
        ThetaCase{"OnTheAxisFarLeft", INT_MIN, 300, 3.141592},
        ThetaCase{"StraightBelow", 100, 599, 4.712388000000001},
        ThetaCase{"StraightBelowFarOff", 100, INT_MAX, 4.712388000000001},
        ThetaCase{"RightAbove", 180, 220, static_cast<double>(kAtan1)},
        ThetaCase{"LeftAbove", 20, 220, static_cast<double>(kPiL - kAtan1)},
        ThetaCase{"LeftBelow", 20, 380, static_cast<double>(kPiL + kAtan1)},
        ThetaCase{"RightBelow", 180, 380, static_cast<double>(kTwoPiL - kAtan1)},
        // Combined in extended precision: the double sums are one ulp off here.
        ThetaCase{"LeftBelowExtendedSum", 99, 315, static_cast<double>(kPiL + ExtendedAtan(15))},
        ThetaCase{"RightBelowExtendedSum", 101, 318, static_cast<double>(kTwoPiL - ExtendedAtan(18))},
        ThetaCase{"JustAboveTheAxisRightBelow", 729, 301,
                  static_cast<double>(kTwoPiL - ExtendedAtan(Extended(1) / Extended(629)))},
        ThetaCase{"TheCentreHasNoDirection", 100, 300, 0.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ThetaTest, ExtendedSumDiffersFromTheDoubleOne) {
  // Keeps the case above meaningful: double arithmetic would give another angle.
  EXPECT_NE(Theta(99, 315), 3.141592 + std::atan(15.0));
  // At (101, 318) the offsets are 1 column right and 18 rows down, so the arctangent term is atan
  // 18.
  EXPECT_NE(Theta(101, 318), 6.283184 - std::atan(18.0));
}

// At row 599 the pointer is 299 rows below the centre, so one column either side gives atan 299.
// The order checks and the gaps under 0.01 show the left, straight-below and right rules meet
// without a jump.
TEST(ThetaTest, BelowTheCentreTheRulesKeepTheirOrder) {
  const double left = Theta(99, 599);
  const double below = Theta(100, 599);
  const double right = Theta(101, 599);
  EXPECT_EQ(left, static_cast<double>(kPiL + ExtendedAtan(299)));
  EXPECT_EQ(below, 4.712388000000001);
  EXPECT_EQ(right, static_cast<double>(kTwoPiL - ExtendedAtan(299)));
  EXPECT_LT(left, below);
  EXPECT_LT(below, right);
  EXPECT_LT(below - left, 0.01);
  EXPECT_LT(right - below, 0.01);
}

TEST(ThetaTest, AboveTheCentreTheRulesKeepTheirOrder) {
  // At row 0 the pointer is 300 rows above the centre, so moving right lowers the angle and moving
  // left raises it.
  EXPECT_LT(Theta(101, 0), Theta(100, 0));
  EXPECT_LT(Theta(100, 0), Theta(99, 0));
  EXPECT_EQ(Theta(100, 0), 1.570796);
  EXPECT_LT(Theta(99, 0) - Theta(101, 0), 0.01);
}

// (729, 301) lies one row below the axis and 629 columns right, so Theta is 6.283184 -
// atan(1/629), just under the bound. The bound itself is never returned.
TEST(ThetaTest, NeverReachesTwoPi) {
  EXPECT_LT(Theta(729, 301), 6.283184);
  EXPECT_LT(Theta(INT_MAX, 301), 6.283184);
}

// The pairs include INT_MIN and INT_MAX, so offsets from the centre would overflow int. Every
// result must still be finite and inside [0, 6.283184).
TEST(ThetaTest, StaysInRangeForEveryExtremePosition) {
  const std::vector<int> values{INT_MIN, INT_MIN + 1, -1000000, -1,          0,      1,
                                99,      100,         101,      299,         300,    301,
                                599,     729,         1000000,  INT_MAX - 1, INT_MAX};
  for (int X : values) {
    for (int Y : values) {
      const double theta = Theta(X, Y);
      EXPECT_TRUE(std::isfinite(theta)) << X << "," << Y;
      EXPECT_GE(theta, 0.0) << X << "," << Y;
      EXPECT_LT(theta, 6.283184) << X << "," << Y;
    }
  }
}

// --- The mappings ----------------------------------------------------------------------------

struct MappingCase {
  const char* name;
  double angle;
  // The pixel CirclePoint gives, on the radius-80 circle around (100, 300): angle 0 gives (180,
  // 300).
  Point circle;
  // The column AxisX gives on the angle axis, which starts at column 200 for angle 0.
  int axisX;
};

class MappingTest : public ::testing::TestWithParam<MappingCase> {};

TEST_P(MappingTest, TruncatesTheExtendedValue) {
  const MappingCase& c = GetParam();
  EXPECT_EQ(CirclePoint(c.angle), c.circle) << c.name;
  EXPECT_EQ(AxisX(c.angle), c.axisX) << c.name;
}

// Most angles come from StepAngle, so they are the same doubles the arc loop produces. Their
// pixels can differ by one from those of the decimal angle.
INSTANTIATE_TEST_SUITE_P(
    Angles, MappingTest,
    ::testing::Values(MappingCase{"Zero", 0.0, {180, 300}, 200},
                      MappingCase{"StepJustBelowSeventenths", StepAngle(7), {161, 248}, 255},
                      MappingCase{
                          "ExactQuarterTurnHalf", static_cast<double>(kAtan1), {156, 243}, 262},
                      MappingCase{"StepJustAboveOnePointFive", StepAngle(15), {105, 220}, 320},
                      MappingCase{"StepJustAboveThreePointOne", StepAngle(31), {20, 296}, 448},
                      MappingCase{"ShortPi", 3.141592, {20, 299}, 451},
                      MappingCase{"StepFourPointSix", StepAngle(46), {91, 379}, 567},
                      MappingCase{"StepJustBelowFourPointSeven", StepAngle(47), {99, 379}, 575},
                      MappingCase{"StepJustBelowSixPointTwo", StepAngle(62), {179, 306}, 695}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MappingTest, StepAngleSevenIsPlacedBelowItsDoubleValue) {
  // The eighth step angle is the double 0.7, which lies just below 0.7. Double evaluation rounds
  // 80 t + 200 up to 256; the extended value stays just below and truncates to 255.
  const double t = StepAngle(7);
  EXPECT_LT(t, 0.7L);
  // Done in double, 0.7 * 80 + 200 rounds up to exactly 256 before the cast, which is why AxisX
  // has to use extended evaluation.
  EXPECT_EQ(static_cast<int>(t * 80.0 + 200.0), 256);
  EXPECT_EQ(AxisX(t), 255);
}

TEST(MappingTest, AxisColumnsOfTheStoredAngles) {
  // 200 + 80 * 1.570796 = 325.66 truncates to 325; 200 + 80 * 3.141592 = 451.33 truncates to 451.
  EXPECT_EQ(AxisX(kHalfPi), 325);
  EXPECT_EQ(AxisX(kPi), 451);
  EXPECT_EQ(AxisX(kTangentThirdRangeBound), 576);
  EXPECT_EQ(AxisX(kPieceBStart), 329);
  EXPECT_EQ(AxisX(kPieceDStart), 580);
}

struct TangentCase {
  const char* name;
  double angle;
  int row;
};

class TangentYTest : public ::testing::TestWithParam<TangentCase> {};

TEST_P(TangentYTest, TruncatesTheExtendedValue) {
  EXPECT_EQ(TangentY(GetParam().angle), GetParam().row) << GetParam().name;
}

// A row is 300 - 80 tan(t), truncated: tan 0.5 = 0.5463 gives 256. At 3.141592 the tangent is a
// tiny negative number, so the row stays 300. As t nears 1.5707963267948966 the tangent is so
// large that the row is pinned at INT_MIN.
INSTANTIATE_TEST_SUITE_P(
    Angles, TangentYTest,
    ::testing::Values(TangentCase{"Zero", 0.0, 300},
                      TangentCase{"ShortPiIsJustBelowTheAxis", 3.141592, 300},
                      TangentCase{"StepJustAboveOnePointFive", StepAngle(15), -828},
                      TangentCase{"StepJustAboveOnePointSix", StepAngle(16), 3038},
                      TangentCase{"StepFourPointSix", StepAngle(46), -408},
                      TangentCase{"StepJustBelowFourPointSeven", StepAngle(47), -6157},
                      TangentCase{"PieceBStart", kPieceBStart, 1898},
                      TangentCase{"PieceDStart", kPieceDStart, 1898},
                      TangentCase{"HeldAboveJustUnderTwentyUp", kHoldAbove, -1298},
                      TangentCase{"NearestDoubleToHalfPiSaturates", 1.5707963267948966, INT_MIN}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MappingTest, PieceASamplesJustBelowTheirDecimalsLoseAColumn) {
  // Samples 5 to 13 of the 0.05 steps (0.25 to 0.65); 0.3 to 0.6 lie just below their decimal
  // values, so their columns are one less than 200 + 80 t for the decimal t.
  const std::vector<Point> expected{{220, 279}, {223, 275}, {227, 270}, {231, 266}, {235, 261},
                                    {239, 256}, {243, 250}, {247, 245}, {252, 239}};
  for (int k = 5; k <= 13; ++k) {
    const double t = StepAngle(k, kFineStep);
    EXPECT_EQ((Point{AxisX(t), TangentY(t)}), expected[k - 5]) << "sample " << k;
  }
  // Samples 6 to 12 of the accumulated 0.05 steps lie below their long double decimals, which is
  // why their columns in the table above drop by one.
  for (int k = 6; k <= 12; ++k) {
    EXPECT_LT(StepAngle(k, kFineStep), k * 0.05L) << "sample " << k;
  }
}

// --- The marker -------------------------------------------------------------------------------

struct MarkerCase {
  const char* name;
  double angle;
  // The exact command lines TraceCanvas must record for the marker.
  testing::Lines lines;
};

class MarkerTest : public ::testing::TestWithParam<MarkerCase> {};

// TraceCanvas records each drawing call as a text line, so the whole marker can be compared in
// order.
TEST_P(MarkerTest, GreenDiscAroundTheCirclePointKeepingThePenWidth) {
  TraceCanvas canvas;
  DrawAngleMarker(canvas, GetParam().angle);
  EXPECT_EQ(canvas.Lines(), GetParam().lines) << GetParam().name;
}

// MarkerLines spans 4 pixels left and up to 5 right and down of the circle point: (180, 300) gives
// 176, 296, 185, 305, and (105, 220) gives 101, 216, 110, 225.
INSTANTIATE_TEST_SUITE_P(Angles, MarkerTest,
                         ::testing::Values(MarkerCase{"Zero", 0.0,
                                                      testing::MarkerLines(176, 296, 185, 305)},
                                           MarkerCase{"StepJustAboveOnePointFive", StepAngle(15),
                                                      testing::MarkerLines(101, 216, 110, 225)},
                                           MarkerCase{"StepJustBelowFourPointSeven", StepAngle(47),
                                                      testing::MarkerLines(95, 375, 104, 384)}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kansu::trig
