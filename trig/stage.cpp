#include "trig/stage.h"

#include <array>

#include "canvas/color.h"
#include "canvas/extended.h"
#include "canvas/pixel.h"
#include "trig/angle.h"

namespace kansu::trig {

namespace {

// Length of pi on the angle axis: 80 px per radian times the short pi 3.141592.
constexpr double kPiLength = 251.32736;

constexpr Rect kPiGlyphSource{0, 0, 16, 11};

// The labels are full-width digits.
constexpr const char* kOne = "１";
constexpr const char* kZero = "０";
constexpr const char* kTwo = "２";
constexpr const char* kThree = "３";

void Line(Canvas& canvas, int x1, int y1, int x2, int y2) {
  canvas.MoveTo(x1, y1);
  canvas.LineTo(x2, y2);
}

// The coordinates of the stage that do not depend on the pointer, evaluated once: the square
// roots of the arc cost far more than a redraw's other arithmetic in the software extended type.
struct FixedGeometry {
  std::array<int, 4> tickX;  // the ticks at k pi/2, k = 1..4
  std::array<int, 81> arcY;  // the dimension arc's row at columns 100..180
};

const FixedGeometry& Fixed() {
  static const FixedGeometry geometry = [] {
    FixedGeometry g{};
    // Ticks at k pi/2. They truncate: 325.66 gives 325 and 576.99 gives 576.
    for (int k = 1; k <= 4; ++k) g.tickX[k - 1] = ToPixel(Extended(k) * Extended(kPiLength) * 0.5 + 200);
    // The dimension arc: the lower part of the circle of radius 80 about (140, 231), from
    // (100, 300) through (140, 311) to (180, 300). The radicand stays at or above 4800.
    for (int x = 100; x <= 180; ++x) {
      const int d = x - 140;
      g.arcY[x - 100] = ToPixel(ExtendedSqrt(Extended(6400 - d * d)) + 231);
    }
    return g;
  }();
  return geometry;
}

}  // namespace

double DrawStage(Canvas& canvas, const PixelBuffer& piGlyph, int X, int Y) {
  canvas.SetBrushColor(colors::White);
  canvas.FillRect({0, 0, 730, 600});
  canvas.SetPenColor(colors::Navy);
  canvas.SetPenWidth(1);

  canvas.Ellipse(20, 220, 180, 380);  // the unit circle
  Line(canvas, 0, 300, 730, 300);     // the horizontal axis of circle and graph
  Line(canvas, 100, 200, 100, 400);   // the circle's vertical axis
  Line(canvas, 200, 200, 200, 400);   // the graph's vertical axis, at angle 0

  const double theta = Theta(X, Y);

  const FixedGeometry& fixed = Fixed();
  for (const int x : fixed.tickX) Line(canvas, x, 295, x, 306);  // the ticks at k pi/2
  for (int x = 100; x <= 180; ++x) canvas.SetPixel(x, fixed.arcY[x - 100], colors::Black);  // the arc

  // The texts sit on opaque white cells (the brush), drawn after the ticks they may overlap.
  canvas.TextOut(135, 312, kOne);   // the radius is one unit long
  canvas.TextOut(196, 311, kZero);  // the origin of the angle axis

  // pi/2
  canvas.CopyRect({318, 310, 334, 321}, piGlyph, kPiGlyphSource);
  Line(canvas, 316, 324, 336, 324);
  canvas.TextOut(320, 325, kTwo);
  // pi
  canvas.CopyRect({444, 316, 460, 327}, piGlyph, kPiGlyphSource);
  // 3 pi/2
  canvas.TextOut(565, 304, kThree);
  canvas.CopyRect({576, 310, 592, 321}, piGlyph, kPiGlyphSource);
  Line(canvas, 562, 324, 592, 324);
  canvas.TextOut(572, 325, kTwo);
  // 2 pi
  canvas.TextOut(692, 311, kTwo);
  canvas.CopyRect({704, 316, 720, 327}, piGlyph, kPiGlyphSource);

  return theta;
}

}  // namespace kansu::trig
