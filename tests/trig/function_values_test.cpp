#include "trig/function_values.h"

#include <vector>

#include <gtest/gtest.h>

#include "trig/angle.h"
#include "trig/angles.h"

namespace kansu::trig {
namespace {

// The step angles come from the table, every other angle is computed on the spot: both must be
// the correctly rounded values bit for bit.
TEST(FunctionValuesTest, StepAnglesAndOtherAnglesGiveTheCorrectlyRoundedValues) {
  std::vector<double> angles;
  for (double t = 0; t <= 6.5; t += kStep) angles.push_back(t);
  for (double t = 0; t <= 2.0; t += kFineStep) angles.push_back(t);
  for (double t = kPieceBStart; t <= 3.3; t += kFineStep) angles.push_back(t);
  for (double t = kPi; t <= 4.9; t += kFineStep) angles.push_back(t);
  for (double t = kPieceDStart; t <= 6.4; t += kFineStep) angles.push_back(t);
  // Angles off the grids: decimal multiples, the held angles, the pointer's angles.
  for (double a : {0.3, 0.7, 1.0, kHoldAbove, kHoldBelow, kHalfPi, kThreeHalfPi, 1.1071487177940904,
                   6.283184 - 0.0015898, -0.0, 1e-300}) {
    angles.push_back(a);
  }
  for (double a : angles) {
    EXPECT_EQ(Sin(a), ExtendedSin(a)) << a;
    EXPECT_EQ(Cos(a), ExtendedCos(a)) << a;
    EXPECT_EQ(Tan(a), ExtendedTan(a)) << a;
  }
}

// The pixels of a step angle are kept with its values; every other angle's are computed on the
// spot. Both must be the pixels of the correctly rounded values, field by field.
TEST(FunctionValuesTest, StepAnglesKeepThePixelsOfTheirValues) {
  std::vector<double> steps;
  for (double t = 0; t <= kTwoPi; t += kStep) steps.push_back(t);
  for (double t = 0; t <= kHalfPi; t += kFineStep) steps.push_back(t);
  for (double t = kPieceBStart; t <= kThreeHalfPi; t += kFineStep) steps.push_back(t);
  for (double t = kPi; t <= kThreeHalfPi; t += kFineStep) steps.push_back(t);
  for (double t = kPieceDStart; t <= kTwoPi; t += kFineStep) steps.push_back(t);
  for (double a : steps) {
    const StepPixels* p = FindStepPixels(a);
    ASSERT_NE(p, nullptr) << a;
    EXPECT_EQ(p->circleColumn, CircleColumn(ExtendedCos(a))) << a;
    EXPECT_EQ(p->sineRow, SineRow(ExtendedSin(a))) << a;
    EXPECT_EQ(p->cosineRow, CosineRow(ExtendedCos(a))) << a;
    EXPECT_EQ(p->tangentRow, TangentRow(ExtendedTan(a))) << a;
    EXPECT_EQ(p->angleColumn, AngleColumn(a)) << a;
  }
  std::vector<double> angles = steps;
  for (double a : {0.3, 0.7, 1.0, kHoldAbove, kHoldBelow, kHalfPi, kThreeHalfPi, 1.1071487177940904,
                   6.283184 - 0.0015898, -0.0, 1e-300, 7.0, -1.5}) {
    angles.push_back(a);
  }
  for (double a : angles) {
    EXPECT_EQ(CirclePoint(a), (Point{CircleColumn(ExtendedCos(a)), SineRow(ExtendedSin(a))})) << a;
    EXPECT_EQ(AxisX(a), AngleColumn(a)) << a;
    EXPECT_EQ(TangentY(a), TangentRow(ExtendedTan(a))) << a;
  }
  // The formulas themselves, at an angle of known pixels: cos 0.5 = 0.8776, sin 0.5 = 0.4794,
  // tan 0.5 = 0.5463.
  EXPECT_EQ(CircleColumn(ExtendedCos(0.5)), 170);
  EXPECT_EQ(SineRow(ExtendedSin(0.5)), 261);
  EXPECT_EQ(CosineRow(ExtendedCos(0.5)), 229);
  EXPECT_EQ(TangentRow(ExtendedTan(0.5)), 256);
  EXPECT_EQ(AngleColumn(0.5), 240);
}

}  // namespace
}  // namespace kansu::trig
