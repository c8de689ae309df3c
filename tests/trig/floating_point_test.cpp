// No pointer position may raise an invalid operation, a division by zero or an overflow: those
// are errors of the redraw, not silent infinities.

#include <cfenv>
#include <cmath>
#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "canvas/canvas.h"
#include "canvas/null_canvas.h"
#include "trig/trig_view.h"
#include "trig_trace.h"

namespace kansu::trig {
namespace {

constexpr int kFaults = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

std::string Faults(int flags) {
  std::string s;
  if (flags & FE_INVALID) s += " invalid";
  if (flags & FE_DIVBYZERO) s += " division-by-zero";
  if (flags & FE_OVERFLOW) s += " overflow";
  return s;
}

// Draws every view in every choice at (X, Y); returns the faults raised, or 0.
int FaultsAt(Canvas& canvas, const PixelBuffer& pi, int X, int Y) {
  for (int mode : {100, 200, 300}) {
    for (int choice : {0, 1, 2}) {
      std::feclearexcept(FE_ALL_EXCEPT);
      DrawTrigView(canvas, pi, mode, choice, X, Y);
      const int raised = std::fetestexcept(kFaults);
      if (raised != 0) return raised;
    }
  }
  return 0;
}

// The check itself sees faults of the extended unit, where the pixel arithmetic runs.
TEST(FloatingPointTest, TheCheckSeesExtendedFaults) {
  volatile long double zero = 0;
  volatile long double huge = 1e4000L;
  std::feclearexcept(FE_ALL_EXCEPT);
  volatile long double q = 1 / zero;
  EXPECT_NE(std::fetestexcept(FE_DIVBYZERO), 0);
  std::feclearexcept(FE_ALL_EXCEPT);
  volatile long double t = tanl(huge);  // tan of a huge argument is fine; inf is not
  EXPECT_EQ(std::fetestexcept(kFaults), 0);
  volatile long double nan = tanl(q);
  EXPECT_NE(std::fetestexcept(FE_INVALID), 0);
  (void)t;
  (void)nan;
}

TEST(FloatingPointTest, ExtremePositionsRaiseNoFault) {
  NullCanvas canvas;
  const PixelBuffer pi = testing::PiPicture();
  const std::vector<int> values{INT_MIN, INT_MIN + 1, -1000000000, -1000, -1, 0,   1,
                                90,      91,          99,          100,   101, 109, 110,
                                299,     300,         301,         599,   729, 1000000000,
                                INT_MAX - 1, INT_MAX};
  for (int X : values) {
    for (int Y : values) {
      const int raised = FaultsAt(canvas, pi, X, Y);
      EXPECT_EQ(raised, 0) << "(" << X << ", " << Y << "):" << Faults(raised);
    }
  }
}

TEST(FloatingPointTest, PositionsAroundTheAreaRaiseNoFault) {
  NullCanvas canvas;
  const PixelBuffer pi = testing::PiPicture();
  int failures = 0;
  for (int X = -100; X <= 830 && failures < 5; X += 13) {
    for (int Y = -100; Y <= 700 && failures < 5; Y += 13) {
      const int raised = FaultsAt(canvas, pi, X, Y);
      if (raised != 0) {
        ++failures;
        ADD_FAILURE() << "(" << X << ", " << Y << "):" << Faults(raised);
      }
    }
  }
}

TEST(FloatingPointTest, NearTheVerticalThroughTheCentreRaisesNoFault) {
  // The columns around the hold, where the tangent of an unheld angle is largest.
  NullCanvas canvas;
  const PixelBuffer pi = testing::PiPicture();
  for (int X = 85; X <= 115; ++X) {
    for (int Y : {INT_MIN, -100000, 0, 10, 200, 299, 300, 301, 400, 599, 100000, INT_MAX}) {
      const int raised = FaultsAt(canvas, pi, X, Y);
      EXPECT_EQ(raised, 0) << "(" << X << ", " << Y << "):" << Faults(raised);
    }
  }
}

}  // namespace
}  // namespace kansu::trig
