// Ellipses on the raster surface: inside their box, symmetric, a closed outline in the pen
// colour around a brush-coloured interior, for any box.

#include <gtest/gtest.h>

#include <climits>
#include <queue>
#include <vector>

#include "canvas/raster_canvas.h"
#include "raster_test_support.h"

namespace kansu {
namespace {

using testing::FilledCanvas;
using testing::PixelSet;
using testing::PixelsNot;
using testing::PixelsOf;

RasterCanvas DrawEllipse(int x1, int y1, int x2, int y2, int penWidth, Color pen, Color brush,
                         Color background = colors::Red) {
  RasterCanvas canvas = FilledCanvas(background);
  canvas.SetPenColor(pen);
  canvas.SetBrushColor(brush);
  canvas.SetPenWidth(penWidth);
  canvas.Ellipse(x1, y1, x2, y2);
  return canvas;
}

struct Bounds {
  int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;  // inclusive
};
Bounds BoundsOf(const PixelSet& pixels) {
  Bounds b;
  for (const auto& [x, y] : pixels) {
    b.left = std::min(b.left, x), b.right = std::max(b.right, x);
    b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y);
  }
  return b;
}

TEST(RasterEllipse, UnitCircleFillsItsBoxExactlyAndSymmetrically) {
  const RasterCanvas canvas = DrawEllipse(20, 220, 180, 380, 1, colors::Navy, colors::White);
  const PixelSet shape = PixelsNot(canvas, colors::Red);
  const Bounds b = BoundsOf(shape);
  EXPECT_EQ(b.left, 20);
  EXPECT_EQ(b.right, 179);
  EXPECT_EQ(b.top, 220);
  EXPECT_EQ(b.bottom, 379);
  for (const auto& [x, y] : shape) {
    ASSERT_EQ(canvas.PixelAt(199 - x, y), canvas.PixelAt(x, y)) << x << "," << y;  // left-right
    ASSERT_EQ(canvas.PixelAt(x, 599 - y), canvas.PixelAt(x, y)) << x << "," << y;  // top-bottom
    ASSERT_EQ(canvas.PixelAt(100 + (y - 300), 300 + (x - 100)), canvas.PixelAt(x, y)) << x << "," << y;  // diagonal
  }
  // The top row: the pixel centres within the circle, 18 of them around column 99.5.
  for (int x = 20; x < 180; ++x) EXPECT_EQ(canvas.PixelAt(x, 220), x >= 91 && x <= 108 ? colors::Navy : colors::Red) << x;
  EXPECT_EQ(canvas.PixelAt(100, 300), colors::White);
}

// The interior (brush) cannot be reached from outside the shape through side neighbours, and
// every outline pixel of a one-pixel pen touches the outside.
TEST(RasterEllipse, OnePixelOutlineIsClosedAndThin) {
  struct Case {
    int x1, y1, x2, y2;
  };
  for (const Case c : {Case{20, 220, 180, 380}, Case{100, 100, 400, 160}, Case{300, 50, 330, 550},
                       Case{10, 10, 13, 30}, Case{200, 200, 209, 209}}) {
    const RasterCanvas canvas = DrawEllipse(c.x1, c.y1, c.x2, c.y2, 1, colors::Navy, colors::White);
    // Flood the outside (red) through side neighbours: it must never meet the white interior.
    std::vector<char> seen(730 * 600, 0);
    std::queue<testing::Pixel> todo;
    todo.push({0, 0});
    seen[0] = 1;
    while (!todo.empty()) {
      const auto [x, y] = todo.front();
      todo.pop();
      const int dx[] = {1, -1, 0, 0}, dy[] = {0, 0, 1, -1};
      for (int k = 0; k < 4; ++k) {
        const int nx = x + dx[k], ny = y + dy[k];
        if (nx < 0 || ny < 0 || nx >= 730 || ny >= 600 || seen[ny * 730 + nx]) continue;
        const Color col = canvas.PixelAt(nx, ny);
        ASSERT_FALSE(col == colors::White) << "interior reached at " << nx << "," << ny;
        if (col == colors::Red) {
          seen[ny * 730 + nx] = 1;
          todo.push({nx, ny});
        }
      }
    }
    for (const auto& [x, y] : PixelsOf(canvas, colors::Navy)) {
      const bool touchesOutside = canvas.PixelAt(x + 1, y) == colors::Red || canvas.PixelAt(x - 1, y) == colors::Red ||
                                  canvas.PixelAt(x, y + 1) == colors::Red || canvas.PixelAt(x, y - 1) == colors::Red;
      EXPECT_TRUE(touchesOutside || x == 0 || y == 0) << x << "," << y;
    }
    const Bounds b = BoundsOf(PixelsNot(canvas, colors::Red));
    EXPECT_EQ(b.left, c.x1);
    EXPECT_EQ(b.right, c.x2 - 1);
    EXPECT_EQ(b.top, c.y1);
    EXPECT_EQ(b.bottom, c.y2 - 1);
  }
}

// The angle marker: a 9 x 9 box (px - 4, py - 4)-(px + 5, py + 5), green pen and brush, drawn
// with the pen width the view left (1 or 3): the same disc either way.
TEST(RasterEllipse, AngleMarkerIsANinePixelDisc) {
  const int widths[] = {5, 7, 9, 9, 9, 9, 9, 7, 5};
  for (const int penWidth : {1, 3}) {
    const RasterCanvas canvas = DrawEllipse(176, 296, 185, 305, penWidth, colors::Green, colors::Green, colors::White);
    PixelSet expected;
    for (int row = 0; row < 9; ++row) {
      const int half = (widths[row] - 1) / 2;
      for (int dx = -half; dx <= half; ++dx) expected.insert({180 + dx, 296 + row});
    }
    EXPECT_EQ(PixelsOf(canvas, colors::Green), expected) << "pen width " << penWidth;
    EXPECT_EQ(PixelsNot(canvas, colors::White), expected) << "pen width " << penWidth;
  }
  // With a navy pen of width 3 and a white brush, the interior is the middle 3 x 3.
  const RasterCanvas ring = DrawEllipse(176, 296, 185, 305, 3, colors::Navy, colors::White, colors::Red);
  PixelSet middle;
  for (int y = 299; y <= 301; ++y)
    for (int x = 179; x <= 181; ++x) middle.insert({x, y});
  EXPECT_EQ(PixelsOf(ring, colors::White), middle);
}

TEST(RasterEllipse, WidePenOutlineKeepsItsWidthAlongTheAxes) {
  const RasterCanvas canvas = DrawEllipse(20, 220, 180, 380, 3, colors::Navy, colors::White);
  for (int x = 20; x < 180; ++x) {
    const Color want = x <= 22 || x >= 177 ? colors::Navy : colors::White;
    EXPECT_EQ(canvas.PixelAt(x, 300), want) << x;
  }
  for (int y = 220; y < 380; ++y) {
    const Color want = y <= 222 || y >= 377 ? colors::Navy : colors::White;
    EXPECT_EQ(canvas.PixelAt(100, y), want) << y;
  }
  const Bounds b = BoundsOf(PixelsNot(canvas, colors::Red));
  EXPECT_EQ(b.left, 20);
  EXPECT_EQ(b.right, 179);
  EXPECT_EQ(b.top, 220);
  EXPECT_EQ(b.bottom, 379);
}

TEST(RasterEllipse, EmptyBoxesDrawNothing) {
  struct Case {
    int x1, y1, x2, y2;
  };
  for (const Case c : {Case{10, 10, 10, 20}, Case{10, 10, 5, 20}, Case{10, 20, 30, 20}, Case{30, 30, 20, 20},
                       Case{INT_MAX, INT_MAX, INT_MIN, INT_MIN}}) {
    EXPECT_TRUE(PixelsNot(DrawEllipse(c.x1, c.y1, c.x2, c.y2, 1, colors::Navy, colors::White), colors::Red).empty());
  }
}

// A box cut by the surface's edges shows exactly the part of the whole shape that lies on it.
TEST(RasterEllipse, ClippedBoxShowsThePartOfTheWholeShape) {
  struct Case {
    int x1, y1, x2, y2;
  };
  const RasterCanvas whole = DrawEllipse(100, 100, 400, 300, 3, colors::Navy, colors::White);
  for (const Case shift : {Case{-250, -150, 0, 0}, Case{500, 400, 0, 0}, Case{-120, 380, 0, 0}, Case{480, -190, 0, 0}}) {
    const RasterCanvas cut =
        DrawEllipse(100 + shift.x1, 100 + shift.y1, 400 + shift.x1, 300 + shift.y1, 3, colors::Navy, colors::White);
    for (int y = 0; y < 600; ++y) {
      for (int x = 0; x < 730; ++x) {
        const int wx = x - shift.x1, wy = y - shift.y1;
        const Color want = wx >= 0 && wx < 730 && wy >= 0 && wy < 600 ? whole.PixelAt(wx, wy) : colors::Red;
        ASSERT_EQ(cut.PixelAt(x, y), want) << x << "," << y << " shift " << shift.x1 << "," << shift.y1;
      }
    }
  }
}

TEST(RasterEllipse, HugeBoxesAreDrawnForTheirVisibleRows) {
  // The surface lies deep inside: all brush.
  const RasterCanvas inside = DrawEllipse(INT_MIN, INT_MIN, INT_MAX, INT_MAX, 1, colors::Navy, colors::White);
  EXPECT_EQ(PixelsOf(inside, colors::White).size(), 730u * 600u);
  // Rows 0..599 of a box 4e9 wide: the top and bottom rows are outline across the whole surface
  // (the rows beyond are outside), the rows between are interior.
  const RasterCanvas flat = DrawEllipse(-2000000000, 0, 2000000000, 600, 1, colors::Navy, colors::White);
  for (int x = 0; x < 730; x += 7) {
    EXPECT_EQ(flat.PixelAt(x, 0), colors::Navy) << x;
    EXPECT_EQ(flat.PixelAt(x, 599), colors::Navy) << x;
    EXPECT_EQ(flat.PixelAt(x, 300), colors::White) << x;
  }
  // Far away: nothing.
  EXPECT_TRUE(PixelsNot(DrawEllipse(INT_MAX - 10, 0, INT_MAX, 10, 1, colors::Navy, colors::White), colors::Red).empty());
  EXPECT_TRUE(PixelsNot(DrawEllipse(0, INT_MIN, 10, INT_MIN + 10, 3, colors::Navy, colors::White), colors::Red).empty());
}

}  // namespace
}  // namespace kansu
