// The vertex and range of each mode, from the pointer column and the range setting.

#include "quadratic/range_modes.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

namespace kansu::quadratic {
namespace {

struct RangeCase {
  const char* name;
  int viewMode;
  int X;
  int rangeParam;
  int vertexX;
  std::int64_t left;
  std::int64_t right;
};

TEST(RangeForMode, Table) {
  constexpr std::int64_t kMin = INT_MIN;
  constexpr std::int64_t kMax = INT_MAX;
  const RangeCase cases[] = {
      // The first picture of each command (pointer column 100).
      {"D1 start", 11, 100, 280, 100, 280, 450},
      {"U1 start", 12, 100, 285, 100, 285, 445},
      {"D2 start", 21, 100, 285, 365, 100, 285},
      {"U2 start", 22, 100, 280, 365, 100, 280},
      {"D3 start", 31, 100, 130, 365, 100, 230},
      {"U3 start", 32, 100, 130, 365, 100, 230},
      // Mode 1: the range is symmetric about 365, the vertex follows the pointer.
      {"mode 1 one column", 11, 365, 365, 365, 365, 365},
      {"mode 1 click at 364", 12, 500, 364, 500, 364, 366},
      {"mode 1 full width", 11, -20, 0, -20, 0, 730},
      {"mode 1 beyond the left edge", 12, 0, -20, 0, -20, 750},
      // Mode 2: one comparison; equal values give the one column.
      {"mode 2 pointer left of the end", 21, 300, 285, 365, 285, 300},
      {"mode 2 pointer right of the end", 22, 200, 285, 365, 200, 285},
      {"mode 2 pointer on the end", 21, 285, 285, 365, 285, 285},
      {"mode 2 pointer far off", 22, -5000, 280, 365, -5000, 280},
      // Mode 3: fixed width, left end at the pointer.
      {"mode 3 width 0", 31, 500, 0, 365, 500, 500},
      {"mode 3 past the right edge", 32, 700, 130, 365, 700, 830},
      // Extreme values: the ends are exact 64-bit sums and differences.
      {"mode 1 RangeParam INT_MIN", 11, 365, INT_MIN, 365, kMin, 730 - kMin},
      {"mode 1 RangeParam INT_MAX", 12, INT_MIN, INT_MAX, INT_MIN, kMax, 730 - kMax},
      {"mode 2 extremes", 21, INT_MIN, INT_MAX, 365, kMin, kMax},
      {"mode 2 extremes swapped", 22, INT_MAX, INT_MIN, 365, kMin, kMax},
      {"mode 3 INT_MAX + INT_MAX", 31, INT_MAX, INT_MAX, 365, kMax, 2 * kMax},
      {"mode 3 INT_MIN + INT_MIN", 32, INT_MIN, INT_MIN, 365, kMin, 2 * kMin},
      {"mode 3 -2^20 wide 2^21", 31, -(1 << 20), 1 << 21, 365, -(1 << 20), 1 << 20},
  };
  for (const RangeCase& c : cases) {
    const std::optional<CurveRange> r = RangeForMode(c.viewMode, c.X, c.rangeParam);
    ASSERT_TRUE(r.has_value()) << c.name;
    EXPECT_EQ(r->VertexX, c.vertexX) << c.name;
    EXPECT_EQ(r->RangeLeft, c.left) << c.name;
    EXPECT_EQ(r->RangeRight, c.right) << c.name;
  }
}

TEST(RangeForMode, NoRangeOutsideTheQuadraticViews) {
  for (int viewMode : {0, 1, 10, 13, 20, 23, 33, 99, 100, 200, 300, -11}) {
    EXPECT_FALSE(RangeForMode(viewMode, 100, 280).has_value()) << viewMode;
  }
}

}  // namespace
}  // namespace kansu::quadratic
