#include "quadratic/curve_trace.h"

#include "canvas/color.h"
#include "canvas/extended.h"
#include "canvas/pixel.h"

namespace kansu::quadratic {

int CurveY(int x, int VertexX, double CurveA, int VertexY) {
  // The distance is an exact integer (64 bits: x - INT_MIN does not fit an int). Then each step
  // in extended precision, in this order: the stored coefficient lies just below 0.015, and
  // with a 64-bit significand a value such as 50 + 0.015 * 20 * 20 stays just short of 56 and
  // truncates to 55, where double precision would round up to 56.
  const std::int64_t d = static_cast<std::int64_t>(x) - VertexX;
  Extended t = -Extended(CurveA) * Extended(d);
  t = t * Extended(d);
  t = t + Extended(VertexY);
  return ToPixel(t);
}

Extrema TraceCurve(Canvas& canvas, const CurveRange& range, double CurveA, int VertexY) {
  // The band: its right edge is exclusive like every rectangle's, so it covers RangeLeft to
  // RangeRight - 1 while the red curve includes RangeRight.
  canvas.FillRect({SaturateToInt(range.RangeLeft), 0, SaturateToInt(range.RangeRight), 600});

  // The axis of the curve in modes 2 and 3, the centre of the range in mode 1.
  canvas.SetPenColor(colors::Blue);
  canvas.SetPenWidth(1);
  canvas.MoveTo(365, 0);
  canvas.LineTo(365, 600);

  canvas.MoveTo(0, CurveY(0, range.VertexX, CurveA, VertexY));

  Extrema found;
  for (int x = 0; x < 730; ++x) {
    const int y = CurveY(x, range.VertexX, CurveA, VertexY);
    // The segment ending at column x takes column x's pen. The ends are compared exactly, in
    // 64 bits, so an end beyond the int range still means what it says.
    if (x < range.RangeLeft || x > range.RangeRight) {
      canvas.SetPenColor(colors::White);
      canvas.SetPenWidth(2);
    } else {
      canvas.SetPenColor(colors::Red);
      canvas.SetPenWidth(4);
      // Strict comparisons: on equal values the leftmost column keeps the label.
      if (y < found.MaxPointY) {
        found.MaxPointY = y;
        found.MaxPointX = x;
      }
      if (y > found.MinPointY) {
        found.MinPointY = y;
        found.MinPointX = x;
      }
    }
    canvas.LineTo(x, y);
  }
  return found;
}

}  // namespace kansu::quadratic
