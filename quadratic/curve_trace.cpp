#include "quadratic/curve_trace.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "canvas/color.h"
#include "canvas/extended.h"
#include "canvas/pixel.h"

namespace kansu::quadratic {

namespace {

// The curve at a distance d from its vertex column: CurveY depends on the column only through d.
int CurveAt(std::int64_t d, double CurveA, int VertexY) {
  // Each step in extended precision, in this order: the stored coefficient lies just below
  // 0.015, and with a 64-bit significand a value such as 50 + 0.015 * 20 * 20 stays just short
  // of 56 and truncates to 55, where double precision would round up to 56.
  Extended t = -Extended(CurveA) * Extended(d);
  t = t * Extended(d);
  t = t + Extended(VertexY);
  return ToPixel(t);
}

// The values of the curve last traced, by distance from its vertex column. A view traces the
// same parabola (the same coefficient and vertex height) at every movement while its vertex
// column follows the pointer or stays put, so nearly every value a picture needs was computed
// for the picture before; in the software extended type each costs several times a column's
// pen. The values are CurveAt's own, so the pictures are the same either way.
class CurveValues {
 public:
  // Keeps the values of this curve, forgetting any other's.
  void Use(double CurveA, int VertexY) {
    std::uint64_t bits;
    std::memcpy(&bits, &CurveA, sizeof bits);
    if (used_ && bits == curveBits_ && VertexY == vertexY_) return;
    used_ = true;
    curveBits_ = bits;
    curveA_ = CurveA;
    vertexY_ = VertexY;
    known_.fill(false);
  }

  // CurveY(x, VertexX, CurveA, VertexY) of the curve in use.
  int At(int x, int VertexX) {
    const std::int64_t d = static_cast<std::int64_t>(x) - VertexX;
    if (d < -kReach || d >= kReach) return CurveAt(d, curveA_, vertexY_);
    const auto i = static_cast<std::size_t>(d + kReach);
    if (!known_[i]) {
      values_[i] = CurveAt(d, curveA_, vertexY_);
      known_[i] = true;
    }
    return values_[i];
  }

 private:
  // Distances -kReach..kReach-1 are kept: every column of the surface from any vertex column
  // within it, and a good way beyond; farther ones are computed each time.
  static constexpr std::int64_t kReach = 1024;

  bool used_ = false;
  std::uint64_t curveBits_ = 0;
  double curveA_ = 0;
  int vertexY_ = 0;
  std::array<bool, 2 * kReach> known_{};
  std::array<int, 2 * kReach> values_{};
};

// Per thread: a picture is drawn on one thread, and threads drawing at once keep apart.
thread_local CurveValues curveValues;

}  // namespace

int CurveY(int x, int VertexX, double CurveA, int VertexY) {
  // The distance is an exact integer (64 bits: x - INT_MIN does not fit an int).
  return CurveAt(static_cast<std::int64_t>(x) - VertexX, CurveA, VertexY);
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

  CurveValues& curve = curveValues;
  curve.Use(CurveA, VertexY);
  canvas.MoveTo(0, curve.At(0, range.VertexX));

  Extrema found;
  for (int x = 0; x < 730; ++x) {
    const int y = curve.At(x, range.VertexX);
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
