// One-pixel and wide lines on the raster surface: the Bresenham path from the start with the end
// pixel left out, round wide pens, and clipping that never changes which pixels are drawn.

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "canvas/raster_canvas.h"
#include "canvas/raster_line.h"
#include "canvas/raster_pen.h"
#include "raster_test_support.h"

namespace kansu {
namespace {

using testing::FilledCanvas;
using testing::PixelSet;
using testing::PixelsNot;
using testing::PixelsOf;
using testing::ReferenceLine;

PixelSet DrawLine(int x0, int y0, int x1, int y1, int penWidth, int width = 730, int height = 600) {
  RasterCanvas canvas = FilledCanvas(colors::White, width, height);
  canvas.SetPenColor(colors::Red);
  canvas.SetPenWidth(penWidth);
  canvas.MoveTo(x0, y0);
  canvas.LineTo(x1, y1);
  return PixelsNot(canvas, colors::White);
}

struct OctantCase {
  const char* name;
  int x1, y1;
  PixelSet pixels;
};

// From (10, 10) into each octant; the end pixel is never drawn, a tie goes away from the start.
TEST(RasterThinLine, EachOctantGivesTheMidpointPathWithoutItsEndPixel) {
  const std::vector<OctantCase> cases = {
      {"right-down shallow", 15, 12, {{10, 10}, {11, 10}, {12, 11}, {13, 11}, {14, 12}}},
      {"right-down steep", 12, 15, {{10, 10}, {10, 11}, {11, 12}, {11, 13}, {12, 14}}},
      {"left-down steep", 8, 15, {{10, 10}, {10, 11}, {9, 12}, {9, 13}, {8, 14}}},
      {"left-down shallow", 5, 12, {{10, 10}, {9, 10}, {8, 11}, {7, 11}, {6, 12}}},
      {"left-up shallow", 5, 8, {{10, 10}, {9, 10}, {8, 9}, {7, 9}, {6, 8}}},
      {"left-up steep", 8, 5, {{10, 10}, {10, 9}, {9, 8}, {9, 7}, {8, 6}}},
      {"right-up steep", 12, 5, {{10, 10}, {10, 9}, {11, 8}, {11, 7}, {12, 6}}},
      {"right-up shallow", 15, 8, {{10, 10}, {11, 10}, {12, 9}, {13, 9}, {14, 8}}},
      {"horizontal", 14, 10, {{10, 10}, {11, 10}, {12, 10}, {13, 10}}},
      {"vertical up", 10, 7, {{10, 10}, {10, 9}, {10, 8}}},
      {"diagonal", 13, 13, {{10, 10}, {11, 11}, {12, 12}}},
      {"one step", 11, 10, {{10, 10}}},
  };
  for (const OctantCase& c : cases) {
    EXPECT_EQ(DrawLine(10, 10, c.x1, c.y1, 1), c.pixels) << c.name;
  }
}

TEST(RasterThinLine, ZeroLengthDrawsNothing) {
  EXPECT_TRUE(DrawLine(100, 100, 100, 100, 1).empty());
  EXPECT_TRUE(DrawLine(0, 0, 0, 0, 1).empty());
}

TEST(RasterThinLine, TheNextSegmentOfAChainDrawsTheSharedPoint) {
  RasterCanvas canvas = FilledCanvas(colors::White);
  canvas.SetPenColor(colors::Blue);
  canvas.MoveTo(10, 10);
  canvas.LineTo(20, 10);
  canvas.LineTo(20, 20);
  const PixelSet drawn = PixelsOf(canvas, colors::Blue);
  EXPECT_TRUE(drawn.count({20, 10}));   // start of the second segment
  EXPECT_FALSE(drawn.count({20, 20}));  // end of the chain
  EXPECT_EQ(drawn.size(), 20u);
}

TEST(RasterThinLine, AxisLinesOfTheStageCoverTheirRowAndColumn) {
  // (0, 300)-(730, 300) covers the whole row; (365, 0)-(365, 600) the whole column.
  PixelSet row = DrawLine(0, 300, 730, 300, 1);
  EXPECT_EQ(row.size(), 730u);
  EXPECT_EQ(*row.begin(), (testing::Pixel{0, 300}));
  EXPECT_EQ(*row.rbegin(), (testing::Pixel{729, 300}));
  EXPECT_EQ(DrawLine(365, 0, 365, 600, 1).size(), 600u);
}

TEST(RasterThinLine, PenIsOpaqueOverAnyColour) {
  RasterCanvas canvas = FilledCanvas(colors::Navy);
  canvas.SetBrushColor(colors::Aqua);
  canvas.FillRect({0, 0, 50, 50});
  canvas.SetPenColor(colors::Blue);
  canvas.MoveTo(10, 5);
  canvas.LineTo(90, 5);
  for (int x = 10; x < 90; ++x) EXPECT_EQ(canvas.PixelAt(x, 5), colors::Blue) << x;
}

// A far line's visible pixels are the pixels of the same path drawn on a surface large enough
// to hold it unclipped.
TEST(RasterLineClipping, ClippedPixelsEqualThoseOfTheUnclippedPath) {
  struct Case {
    int x0, y0, x1, y1;
  };
  const std::vector<Case> cases = {
      {0, 0, 730 * 2, 600 * 2},   {730 * 2, 600 * 2, 0, 0},  {-700, -500, 1400, 1100},
      {1400, -500, -700, 1100},   {-700, 300, 1400, 305},    {365, -700, 366, 1400},
      {-500, 1000, 1300, -600},   {-1, -1, 1300, 1190},      {100, -700, 600, 1400},
  };
  // The big surface is offset by (720, 720) and holds every case unclipped.
  const int offset = 720, bigSize = 2240;
  for (const int penWidth : {1, 2, 3, 4}) {
    for (const Case& c : cases) {
      RasterCanvas big = FilledCanvas(colors::White, bigSize, bigSize);
      big.SetPenColor(colors::Red);
      big.SetPenWidth(penWidth);
      big.MoveTo(c.x0 + offset, c.y0 + offset);
      big.LineTo(c.x1 + offset, c.y1 + offset);
      PixelSet expected;
      for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 730; ++x)
          if (big.PixelAt(x + offset, y + offset) == colors::Red) expected.insert({x, y});
      EXPECT_EQ(DrawLine(c.x0, c.y0, c.x1, c.y1, penWidth), expected)
          << "(" << c.x0 << "," << c.y0 << ")-(" << c.x1 << "," << c.y1 << ") width " << penWidth;
    }
  }
}

TEST(RasterLineClipping, ExtremeCoordinatesGiveExactlyTheReferencePixels) {
  struct Case {
    int x0, y0, x1, y1;
  };
  const std::vector<Case> cases = {
      {0, 0, 730 * 1000000, 600 * 1000000},
      {5, 300, 5, -2000000000},
      {100, 300, INT_MAX, INT_MIN},
      {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
      {INT_MAX, INT_MIN, INT_MIN, INT_MAX},
      {INT_MIN, 300, INT_MAX, 301},
      {INT_MIN, 0, INT_MAX, 599},
      {300, INT_MIN, 301, INT_MAX},
      {INT_MAX, INT_MAX, 0, 0},
      {-2000000000, 299, 2000000000, 300},
      {729, 599, INT_MIN, INT_MIN + 7},
      {INT_MIN, INT_MIN, INT_MIN, INT_MIN},
      {INT_MAX, INT_MAX, INT_MAX - 1, INT_MAX},
  };
  for (const int penWidth : {1, 2, 3, 4}) {
    for (const Case& c : cases) {
      EXPECT_EQ(DrawLine(c.x0, c.y0, c.x1, c.y1, penWidth), ReferenceLine(c.x0, c.y0, c.x1, c.y1, penWidth))
          << "(" << c.x0 << "," << c.y0 << ")-(" << c.x1 << "," << c.y1 << ") width " << penWidth;
    }
  }
}

TEST(RasterLineClipping, RandomLinesMatchTheReference) {
  std::mt19937 rng(20261216);
  auto coordinate = [&]() -> int {
    switch (rng() % 5) {
      case 0: return static_cast<int>(rng() % 900) - 80;           // on or near the surface
      case 1: return static_cast<int>(rng() % 8000) - 4000;        // moderately far
      case 2: return static_cast<int>(rng());                      // anywhere in 32 bits
      case 3: return (rng() % 2) ? INT_MAX - static_cast<int>(rng() % 3) : INT_MIN + static_cast<int>(rng() % 3);
      default: return static_cast<int>(rng() % 3) - 1;
    }
  };
  for (int k = 0; k < 1000; ++k) {
    const int x0 = coordinate(), y0 = coordinate(), x1 = coordinate(), y1 = coordinate();
    const int penWidth = 1 + static_cast<int>(rng() % 4);
    ASSERT_EQ(DrawLine(x0, y0, x1, y1, penWidth), ReferenceLine(x0, y0, x1, y1, penWidth))
        << "(" << x0 << "," << y0 << ")-(" << x1 << "," << y1 << ") width " << penWidth;
  }
}

TEST(RasterLineClipping, ClipLineStartsTheWalkAtTheFirstVisibleStep) {
  // The visible run of (5, 10)-(5, -2000000000) within the surface: rows 10 down to 0.
  const auto run = raster::ClipLine(5, 10, 5, -2000000000, false, {0, 0, 729, 599});
  ASSERT_TRUE(run.has_value());
  EXPECT_EQ(run->count, 11);
  EXPECT_EQ(run->x, 5);
  EXPECT_EQ(run->y, 10);
  // Entering from far away: (5, 2000000000)-(5, -10) enters at row 599.
  const auto entering = raster::ClipLine(5, 2000000000, 5, -10, false, {0, 0, 729, 599});
  ASSERT_TRUE(entering.has_value());
  EXPECT_EQ(entering->count, 600);
  EXPECT_EQ(entering->y, 599);
  EXPECT_FALSE(raster::ClipLine(-5, 10, -5, 500, false, {0, 0, 729, 599}).has_value());
}

// The footprints, row by row (offsets from the path pixel).
TEST(RasterPenDisc, FootprintsOfTheWidthsUsed) {
  struct Case {
    int width;
    int top;
    std::vector<raster::PenDisc::Row> rows;
  };
  const std::vector<Case> cases = {
      {1, 0, {{0, 0}}},
      {2, -1, {{-1, 0}, {-1, 0}}},
      {3, -1, {{-1, 1}, {-1, 1}, {-1, 1}}},
      {4, -2, {{-1, 0}, {-2, 1}, {-2, 1}, {-1, 0}}},
      {5, -2, {{-1, 1}, {-2, 2}, {-2, 2}, {-2, 2}, {-1, 1}}},
  };
  for (const Case& c : cases) {
    const raster::PenDisc disc(c.width);
    EXPECT_EQ(disc.Top(), c.top) << c.width;
    ASSERT_EQ(disc.Rows().size(), c.rows.size()) << c.width;
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      EXPECT_EQ(disc.Rows()[i].left, c.rows[i].left) << c.width << " row " << i;
      EXPECT_EQ(disc.Rows()[i].right, c.rows[i].right) << c.width << " row " << i;
    }
  }
}

TEST(RasterWideLine, ZeroLengthLineDrawsOneFootprint) {
  EXPECT_EQ(DrawLine(100, 100, 100, 100, 2), (PixelSet{{99, 99}, {100, 99}, {99, 100}, {100, 100}}));
  EXPECT_EQ(DrawLine(200, 300, 200, 300, 3).size(), 9u);
  const PixelSet dot4 = DrawLine(50, 50, 50, 50, 4);
  EXPECT_EQ(dot4.size(), 12u);
  EXPECT_FALSE(dot4.count({48, 48}));  // corners cut: round
  EXPECT_TRUE(dot4.count({49, 48}));
  EXPECT_TRUE(dot4.count({48, 49}));
}

TEST(RasterWideLine, EndsAreRoundAndIncludeTheEndPoint) {
  // Width 4 from (100, 100) to (120, 100): the body covers rows 98..101, the ends add the cut
  // footprint around both end points (the end point itself included).
  const PixelSet line = DrawLine(100, 100, 120, 100, 4);
  EXPECT_TRUE(line.count({121, 100}));   // footprint of the end point reaches one column past it
  EXPECT_FALSE(line.count({122, 100}));
  EXPECT_FALSE(line.count({121, 98}));   // the cut corner of the end
  EXPECT_TRUE(line.count({120, 98}));
  EXPECT_TRUE(line.count({98, 100}));    // and two columns before the start
  EXPECT_FALSE(line.count({98, 98}));
  EXPECT_EQ(line.size(), 4u * 21 + 2 * 4);  // 21 columns of 4 rows, plus 2 x 2 x 2 cap pixels
}

// A chain of segments of one column each, as the parabola is drawn: every column of the chain
// is covered without a hole from the top of its footprints to the bottom.
TEST(RasterWideLine, ChainsOfOneColumnSegmentsAreGapFree) {
  for (const int penWidth : {2, 3, 4}) {
    RasterCanvas canvas = FilledCanvas(colors::Navy);
    canvas.SetPenColor(colors::Red);
    canvas.SetPenWidth(penWidth);
    // y = 550 - 0.015 (x - 365)^2 truncated, like the curve of the quadratic views.
    auto curve = [](int x) { return static_cast<int>(550 - 0.015L * (x - 365) * (x - 365)); };
    canvas.MoveTo(0, curve(0));
    for (int x = 0; x < 730; ++x) canvas.LineTo(x, curve(x));
    std::vector<int> top(730, INT_MAX), bottom(730, INT_MIN);
    for (int x = 0; x < 730; ++x) {
      for (int y = 0; y < 600; ++y) {
        if (canvas.PixelAt(x, y) == colors::Red) top[x] = std::min(top[x], y), bottom[x] = std::max(bottom[x], y);
      }
      if (top[x] == INT_MAX) continue;  // the curve is above the surface here
      for (int y = top[x]; y <= bottom[x]; ++y) {
        ASSERT_EQ(canvas.PixelAt(x, y), colors::Red) << "hole at (" << x << ", " << y << ") width " << penWidth;
      }
      // Away from the edges each column is at least as thick as the pen.
      if (top[x] > 0 && bottom[x] < 599) {
        EXPECT_GE(bottom[x] - top[x] + 1, penWidth) << x;
      }
    }
    // Neighbouring columns share a row: the chain is one connected stroke.
    int columns = 0;
    for (int x = 0; x + 1 < 730; ++x) {
      if (top[x] == INT_MAX || top[x + 1] == INT_MAX) continue;
      ++columns;
      EXPECT_TRUE(top[x] <= bottom[x + 1] && top[x + 1] <= bottom[x]) << "column " << x << " width " << penWidth;
    }
    EXPECT_GT(columns, 300);
  }
}

// Short segments in every direction, from points inside, on and beyond every edge of a small
// surface, for each pen the views use and one more: steep and flat, rising and falling, cut by
// the edges or not, each leaves exactly the reference's pixels.
TEST(RasterWideLine, ShortSegmentsInEveryDirectionMatchTheReference) {
  constexpr int kWidth = 23, kHeight = 17;
  for (int penWidth = 1; penWidth <= 5; ++penWidth) {
    for (int y0 = -4; y0 <= kHeight + 3; y0 += 3) {
      for (int x0 = -4; x0 <= kWidth + 3; x0 += 3) {
        for (int dy = -7; dy <= 7; ++dy) {
          for (int dx = -7; dx <= 7; ++dx) {
            if (dx == 0 && dy == 0) continue;  // a zero-length line has its own test
            ASSERT_EQ(DrawLine(x0, y0, x0 + dx, y0 + dy, penWidth, kWidth, kHeight),
                      ReferenceLine(x0, y0, x0 + dx, y0 + dy, penWidth, kWidth, kHeight))
                << "(" << x0 << "," << y0 << ")-(" << x0 + dx << "," << y0 + dy << ") width " << penWidth;
          }
        }
      }
    }
  }
}

// A chain of random short segments in one colour, like a curve drawn column by column but
// turning any way: the picture is the union of the segments' reference pixels.
TEST(RasterWideLine, ChainsOfShortSegmentsAreTheUnionOfTheirSegments) {
  constexpr int kWidth = 41, kHeight = 29;
  std::mt19937 rng(20261217);
  for (int chain = 0; chain < 400; ++chain) {
    const int penWidth = 1 + chain % 5;
    RasterCanvas canvas = FilledCanvas(colors::White, kWidth, kHeight);
    canvas.SetPenColor(colors::Red);
    canvas.SetPenWidth(penWidth);
    int x = static_cast<int>(rng() % (kWidth + 10)) - 5, y = static_cast<int>(rng() % (kHeight + 10)) - 5;
    canvas.MoveTo(x, y);
    PixelSet expected;
    for (int k = 0; k < 12; ++k) {
      const int nx = x + static_cast<int>(rng() % 15) - 7, ny = y + static_cast<int>(rng() % 15) - 7;
      if (nx == x && ny == y) continue;  // the reference walks lines of at least one step
      canvas.LineTo(nx, ny);
      const PixelSet segment = ReferenceLine(x, y, nx, ny, penWidth, kWidth, kHeight);
      expected.insert(segment.begin(), segment.end());
      x = nx, y = ny;
    }
    ASSERT_EQ(PixelsNot(canvas, colors::White), expected) << "chain " << chain << " width " << penWidth;
  }
}

TEST(RasterWideLine, PenWidthsOutsideTheUsedRangeAreClampedNotRejected) {
  EXPECT_EQ(DrawLine(10, 10, 20, 10, 0), DrawLine(10, 10, 20, 10, 1));
  EXPECT_EQ(DrawLine(10, 10, 20, 10, -7), DrawLine(10, 10, 20, 10, 1));
  EXPECT_EQ(DrawLine(300, 300, 310, 300, INT_MAX), DrawLine(300, 300, 310, 300, RasterCanvas::kMaxPenWidth));
  // A wide pen of width 9 is a round dot at a zero-length line.
  const PixelSet dot = DrawLine(100, 100, 100, 100, 9);
  EXPECT_TRUE(dot.count({104, 100}));
  EXPECT_TRUE(dot.count({96, 100}));
  EXPECT_FALSE(dot.count({104, 104}));
}

}  // namespace
}  // namespace kansu
