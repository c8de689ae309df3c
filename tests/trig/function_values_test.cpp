#include "trig/function_values.h"

#include <vector>

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace kansu::trig
