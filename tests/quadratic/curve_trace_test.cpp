// The column values of the parabola and the trace of one picture: band, axis, curve pens and
// the extremes found inside the range.

#include "quadratic/curve_trace.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "canvas/trace_canvas.h"
#include "frame_helpers.h"

namespace kansu::quadratic {
namespace {

constexpr double kDown = 0.015;
constexpr double kUp = -0.015;

struct CurveCase {
  const char* name;
  int x;
  int vertexX;
  double curveA;
  int vertexY;
  int expected;
};

TEST(CurveY, PinnedValues) {
  const CurveCase cases[] = {
      {"vertex convex-down", 365, 365, kDown, 550, 550},
      {"vertex convex-up", 365, 365, kUp, 50, 50},
      {"vertex far off the area", 0, 0, kDown, 550, 550},
      // The stored coefficient lies just below 0.015: at multiples of 20 the extended result
      // stays just short of the whole number (exact 56 and 200; double precision gives those).
      {"convex-up d=+20", 385, 365, kUp, 50, 55},
      {"convex-up d=-20", 345, 365, kUp, 50, 55},
      {"convex-up d=+100", 465, 365, kUp, 50, 199},
      {"convex-up d=-100", 265, 365, kUp, 50, 199},
      {"U1 first column", 0, 100, kUp, 50, 199},
      {"D1 first column", 0, 100, kDown, 550, 400},
      {"convex-down d=+1", 366, 365, kDown, 550, 549},
      {"convex-down d=-8", 357, 365, kDown, 550, 549},
      {"convex-down d=+8", 373, 365, kDown, 550, 549},
      {"convex-down d=+9", 374, 365, kDown, 550, 548},
      {"convex-up d=-8", 357, 365, kUp, 50, 50},
      {"convex-up d=+8", 373, 365, kUp, 50, 50},
      {"convex-up d=-9", 356, 365, kUp, 50, 51},
      {"convex-up d=+9", 374, 365, kUp, 50, 51},
      {"convex-down 191 away", 556, 365, kDown, 550, 2},
      {"convex-down 192 away", 557, 365, kDown, 550, -2},
      {"convex-down 192 left", 173, 365, kDown, 550, -2},
      {"convex-up 212 away", 577, 365, kUp, 50, 724},
      {"convex-up 213 away", 578, 365, kUp, 50, 730},
      {"convex-up 213 left", 152, 365, kUp, 50, 730},
      // Extreme vertex columns: the distance does not fit an int, the value saturates.
      {"vertex at 10^6", 0, 1000000, kDown, 550, INT_MIN},
      {"vertex at INT_MIN, convex-up", 729, INT_MIN, kUp, 50, INT_MAX},
      {"vertex at INT_MAX, convex-down", 0, INT_MAX, kDown, 550, INT_MIN},
      {"vertex at 2^20, convex-up", 0, 1 << 20, kUp, 50, INT_MAX},
      {"vertex at -2^20 + 300", 0, -(1 << 20) + 300, kDown, 550, INT_MIN},
  };
  for (const CurveCase& c : cases) {
    EXPECT_EQ(CurveY(c.x, c.vertexX, c.curveA, c.vertexY), c.expected) << c.name;
  }
}

// Convex-down: every value inside the area is the exact value truncated toward zero.
TEST(CurveY, ConvexDownInsideTheAreaIsExactTruncation) {
  for (int d = -400; d <= 400; ++d) {
    const std::int64_t exactThousandths = 550000 - 15 * std::int64_t{d} * d;
    const int exact = static_cast<int>(exactThousandths / 1000);  // truncates toward zero
    const int y = CurveY(365 + d, 365, kDown, 550);
    if (y >= 0 && y < 600) {
      EXPECT_EQ(y, exact) << "d = " << d;
    }
  }
}

// Convex-up: one less than exact truncation exactly where the exact value is a whole number
// (d a non-zero multiple of 20), exact everywhere else.
TEST(CurveY, ConvexUpFallsShortOnlyAtWholeNumbers) {
  for (int d = -400; d <= 400; ++d) {
    const std::int64_t exactThousandths = 50000 + 15 * std::int64_t{d} * d;
    const int exact = static_cast<int>(exactThousandths / 1000);
    const int expected = (d != 0 && d % 20 == 0) ? exact - 1 : exact;
    EXPECT_EQ(CurveY(365 + d, 365, kUp, 50), expected) << "d = " << d;
  }
}

struct Traced {
  test::SplitFrame frame;
  Extrema found;
};

Traced Trace(int vertexX, std::int64_t left, std::int64_t right, double curveA, int vertexY) {
  TraceCanvas canvas;
  Traced t;
  t.found = TraceCurve(canvas, {vertexX, left, right}, curveA, vertexY);
  t.frame = test::Split(canvas.Lines());
  return t;
}

TEST(TraceCurve, BandAxisAndCurveInOrder) {
  // The first picture of the convex-down command of mode 1.
  const Traced t = Trace(100, 280, 450, kDown, 550);
  ASSERT_TRUE(t.frame.ok);
  EXPECT_EQ(t.frame.head, (std::vector<std::string>{"fill_rect 280 0 450 600",
                                                    "pen_color #0000FF", "pen_width 1",
                                                    "move_to 365 0", "line_to 365 600",
                                                    "move_to 0 400"}));
  EXPECT_TRUE(t.frame.labels.empty());  // no brush change, no text
  EXPECT_EQ(test::RedRuns(t.frame), (std::vector<std::pair<int, int>>{{280, 450}}));
  EXPECT_EQ(t.frame.columns[279].pen, test::kWhitePen);
  EXPECT_EQ(t.frame.columns[280].pen, test::kRedPen);  // the segment into the range is red
  EXPECT_EQ(t.frame.columns[450].pen, test::kRedPen);
  EXPECT_EQ(t.frame.columns[451].pen, test::kWhitePen);  // the segment out of it is white
  EXPECT_EQ(t.frame.columns[0].y, 400);
  EXPECT_EQ(t.frame.columns[100].y, 550);
  EXPECT_EQ(t.frame.columns[280].y, 64);
  EXPECT_EQ(t.frame.columns[450].y, -1287);  // far above the area, passed on as it is
  EXPECT_EQ(t.frame.columns[729].y, -5384);

  EXPECT_EQ(t.found.MaxPointX, 450);
  EXPECT_EQ(t.found.MaxPointY, -1287);
  EXPECT_EQ(t.found.MinPointX, 280);
  EXPECT_EQ(t.found.MinPointY, 64);
}

TEST(TraceCurve, EveryColumnValueIsCurveY) {
  const Traced t = Trace(123, 0, 729, kUp, 50);
  ASSERT_TRUE(t.frame.ok);
  for (int x = 0; x < 730; ++x) EXPECT_EQ(t.frame.columns[x].y, CurveY(x, 123, kUp, 50));
  EXPECT_EQ(t.frame.head.back(), "move_to 0 " + std::to_string(CurveY(0, 123, kUp, 50)));
}

// A view traces the same curve at every movement and keeps its column values between pictures:
// pictures in a row, the vertex column moving (to the ends of the kept distances, -1024 and
// 1023, and past them) and the curve changing in its coefficient or its vertex height alone, each
// column still the value CurveY computes afresh.
TEST(TraceCurve, ColumnValuesKeptBetweenPicturesAreCurveY) {
  const struct {
    int vertexX;
    double curveA;
    int vertexY;
  } pictures[] = {
      {365, kDown, 550}, {366, kDown, 550}, {300, kDown, 550},  // the vertex follows the pointer
      {365, kUp, 550},                                          // another coefficient
      {365, kUp, 50},                                           // another height
      {365, kUp, 51},   {365, 0.0150000001, 51},                // a little off both
      {729 + 1024, kUp, 51},                                    // column 729 at distance -1024
      {729 + 1024, kDown, 51},                                  // the same distances, another curve
      {729 + 1025, kDown, 51},                                  // every column beyond
      {-1023, kDown, 51},                                       // column 0 at distance 1023
      {-1022, kUp, 51},   {-1023, kUp, 51},                     // column 1 at distance 1023, 1024
      {INT_MIN, kUp, 51}, {INT_MAX, kUp, 51},                   // the farthest vertices
      {365, kUp, 51},                                           // back to the first distances
  };
  for (const auto& p : pictures) {
    const Traced t = Trace(p.vertexX, 0, 729, p.curveA, p.vertexY);
    ASSERT_TRUE(t.frame.ok);
    for (int x = 0; x < 730; ++x) {
      ASSERT_EQ(t.frame.columns[x].y, CurveY(x, p.vertexX, p.curveA, p.vertexY))
          << "column " << x << " of the curve " << p.curveA << " with its vertex at " << p.vertexX << ", "
          << p.vertexY;
    }
    EXPECT_EQ(t.frame.head.back(), "move_to 0 " + std::to_string(CurveY(0, p.vertexX, p.curveA, p.vertexY)));
  }
}

struct ExtremaCase {
  const char* name;
  int vertexX;
  std::int64_t left;
  std::int64_t right;
  double curveA;
  int vertexY;
  std::optional<int> maxX;
  int maxY;
  std::optional<int> minX;
  int minY;
};

TEST(TraceCurve, ExtremaFound) {
  const ExtremaCase cases[] = {
      // Symmetric about the vertex: both ends have the same value and the left one is kept.
      {"convex-down symmetric", 365, 300, 430, kDown, 550, 300, 486, 365, 550},
      {"convex-up symmetric", 365, 300, 430, kUp, 50, 357, 50, 300, 113},
      // The flat top of the truncated convex-up curve: the leftmost column within 8.
      {"convex-up flat top clipped by the range", 365, 360, 400, kUp, 50, 360, 50, 400, 68},
      {"convex-up flat top left of the range end", 365, 200, 370, kUp, 50, 357, 50, 200, 458},
      // One column on the vertex: both extremes there.
      {"one column convex-down", 365, 365, 365, kDown, 550, 365, 550, 365, 550},
      {"one column convex-up", 365, 365, 365, kUp, 50, 365, 50, 365, 50},
      // Wholly outside the area: nothing found.
      {"right of the area", 365, 730, 900, kDown, 550, std::nullopt, 730, std::nullopt, 0},
      {"left of the area", 365, -50, -1, kUp, 50, std::nullopt, 730, std::nullopt, 0},
      // Convex-down, all columns at least 192 away: no value above 0.
      {"convex-down 192 away", 365, 557, 729, kDown, 550, 729, -1437, std::nullopt, 0},
      {"convex-down 191 away", 365, 556, 729, kDown, 550, 729, -1437, 556, 2},
      // Convex-up, all columns at least 213 away: no value below 730.
      {"convex-up 213 away", 365, 578, 729, kUp, 50, std::nullopt, 730, 729, 2037},
      {"convex-up 212 away", 365, 577, 729, kUp, 50, 577, 724, 729, 2037},
      // The range's ends beyond the int range: compared exactly.
      {"range over the whole int range", 365, std::int64_t{INT_MIN}, std::int64_t{INT_MAX} + 731,
       kDown, 550, 0, -1448, 365, 550},
      {"range past INT_MAX", 365, INT_MAX, std::int64_t{INT_MAX} * 2, kDown, 550, std::nullopt,
       730, std::nullopt, 0},
      // An empty range (left end beyond the right one): everything white.
      {"empty range", 365, 400, 330, kDown, 550, std::nullopt, 730, std::nullopt, 0},
  };
  for (const ExtremaCase& c : cases) {
    const Traced t = Trace(c.vertexX, c.left, c.right, c.curveA, c.vertexY);
    EXPECT_EQ(t.found.MaxPointX, c.maxX) << c.name;
    EXPECT_EQ(t.found.MaxPointY, c.maxY) << c.name;
    EXPECT_EQ(t.found.MinPointX, c.minX) << c.name;
    EXPECT_EQ(t.found.MinPointY, c.minY) << c.name;
  }
}

TEST(TraceCurve, OneColumnRangeHasAnEmptyBandAndOneRedColumn) {
  const Traced t = Trace(365, 365, 365, kDown, 550);
  ASSERT_TRUE(t.frame.ok);
  EXPECT_EQ(t.frame.head[0], "fill_rect 365 0 365 600");
  EXPECT_EQ(test::RedRuns(t.frame), (std::vector<std::pair<int, int>>{{365, 365}}));
}

TEST(TraceCurve, RangeOutsideTheAreaIsAllWhite) {
  for (auto [left, right] : {std::pair<std::int64_t, std::int64_t>{730, 900}, {-200, -1}}) {
    const Traced t = Trace(365, left, right, kDown, 550);
    ASSERT_TRUE(t.frame.ok);
    EXPECT_TRUE(test::RedRuns(t.frame).empty()) << left << ".." << right;
  }
}

TEST(TraceCurve, EndsBeyondTheIntRangeSaturateInTheBand) {
  {
    const Traced t = Trace(365, INT_MIN, std::int64_t{INT_MAX} + 731, kDown, 550);
    ASSERT_TRUE(t.frame.ok);
    EXPECT_EQ(t.frame.head[0], "fill_rect -2147483648 0 2147483647 600");
    EXPECT_EQ(test::RedRuns(t.frame), (std::vector<std::pair<int, int>>{{0, 729}}));
  }
  {
    const Traced t = Trace(365, INT_MAX, std::int64_t{INT_MAX} * 2, kDown, 550);
    ASSERT_TRUE(t.frame.ok);
    EXPECT_EQ(t.frame.head[0], "fill_rect 2147483647 0 2147483647 600");
    EXPECT_TRUE(test::RedRuns(t.frame).empty());
  }
  {
    // A right end that saturated to INT_MIN must not be mistaken for the left end.
    const Traced t = Trace(365, INT_MIN, std::int64_t{INT_MIN} - 5, kDown, 550);
    ASSERT_TRUE(t.frame.ok);
    EXPECT_EQ(t.frame.head[0], "fill_rect -2147483648 0 -2147483648 600");
    EXPECT_TRUE(test::RedRuns(t.frame).empty());
  }
}

}  // namespace
}  // namespace kansu::quadratic
