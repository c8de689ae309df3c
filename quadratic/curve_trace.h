#pragma once

#include <cstdint>
#include <optional>

#include "canvas/canvas.h"

namespace kansu::quadratic {

// The range of a quadratic picture: the vertex column and the first and last columns of the
// range, both included. The ends are held in 64 bits because they are sums and differences of
// 32-bit values (730 - RangeParam, X + RangeParam) and may leave the int range with extreme
// pointer positions; they become coordinates only through SaturateToInt.
struct CurveRange {
  int VertexX = 365;
  std::int64_t RangeLeft = 0;
  std::int64_t RangeRight = 0;
};

// What the trace found inside the range. MaxPointY is the smallest screen y (the function's
// maximum), MinPointY the largest (its minimum); each X is the leftmost column where its value
// was first reached, and has a value only when a column of the range within 0..729 beat the
// start value (MaxPointY < 730, MinPointY > 0).
struct Extrema {
  std::optional<int> MaxPointX;
  int MaxPointY = 730;
  std::optional<int> MinPointX;
  int MinPointY = 0;
};

// Screen y of the parabola at column x: VertexY - CurveA * (x - VertexX)^2, evaluated in 80-bit
// extended arithmetic in a fixed order and truncated toward zero, saturating at the int range.
// Any int VertexX is allowed.
int CurveY(int x, int VertexX, double CurveA, int VertexY);

// Draws the range band (with the current brush), the blue axis at column 365 and the parabola
// for columns 0..729: white, 2 px wide outside the range, red, 4 px wide inside. Leaves the
// brush as it found it. Returns the extremes inside the range.
Extrema TraceCurve(Canvas& canvas, const CurveRange& range, double CurveA, int VertexY);

}  // namespace kansu::quadratic
