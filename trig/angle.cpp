#include "trig/angle.h"

#include <cmath>
#include <cstdint>

#include "canvas/color.h"
#include "canvas/extended.h"
#include "canvas/pixel.h"
#include "trig/angles.h"
#include "trig/function_values.h"

namespace kansu::trig {

double Theta(int X, int Y) {
  // 64-bit differences: X - 100 overflows an int for X near INT_MIN.
  const std::int64_t dx = static_cast<std::int64_t>(X) - 100;
  const std::int64_t dy = static_cast<std::int64_t>(Y) - 300;  // positive below the centre

  if (dx == 0) {
    if (dy < 0) return kHalfPi;       // straight above
    if (dy > 0) return kThreeHalfPi;  // straight below
    return 0.0;                       // the centre: no direction; the views need some angle
  }

  // Only here is |dx| >= 1, so the quotient is finite; |dy| / |dx| <= about 4.3e9.
  const Extended r = ExtendedAtan(Extended(IntAbs(dy)) / Extended(IntAbs(dx)));
  // The full-precision arc tangent is combined with the short multiples of pi in the extended
  // type, and only the result is stored as a double.
  Extended theta;
  if (dx > 0 && dy <= 0) {
    theta = r;  // right, on or above the level: exactly 0 on the axis
  } else if (dx < 0 && dy <= 0) {
    theta = Extended(kPi) - r;
  } else if (dx < 0) {
    theta = Extended(kPi) + r;
  } else {
    theta = Extended(kTwoPi) - r;  // right, below: stays under 2 pi
  }
  return ToDouble(theta);
}

Point CirclePoint(double a) {
  if (const StepPixels* p = FindStepPixels(a)) return {p->circleColumn, p->sineRow};
  return {CircleColumn(Cos(a)), SineRow(Sin(a))};
}

int AxisX(double a) {
  if (const StepPixels* p = FindStepPixels(a)) return p->angleColumn;
  return AngleColumn(a);
}

int TangentY(double a) {
  if (const StepPixels* p = FindStepPixels(a)) return p->tangentRow;
  return TangentRow(Tan(a));
}

double DrawAngleArc(Canvas& canvas, double theta) {
  // The samples are double sums (0.3 lies just above, 0.7 just below its decimal); theta >= 0,
  // so there is always at least the sample 0.
  double last = 0;
  canvas.SetPenColor(colors::Aqua);
  canvas.SetPenWidth(3);
  canvas.MoveTo(180, 300);
  for (double t = 0; t <= theta; t += kStep) {
    const Point p = CirclePoint(t);
    canvas.LineTo(p.x, p.y);
    last = t;
  }
  canvas.MoveTo(200, 300);
  canvas.LineTo(AxisX(last), 300);
  return last;
}

void DrawAngleMarker(Canvas& canvas, double markerAngle) {
  canvas.SetPenColor(colors::Green);
  canvas.SetBrushColor(colors::Green);
  // Each corner truncates the real coordinate with its offset added, not the truncated centre
  // plus the offset; the two agree wherever the circle lies (all coordinates positive).
  const Extended cx = Cos(markerAngle) * 80 + 100;
  const Extended cy = 300 - Sin(markerAngle) * 80;
  canvas.Ellipse(ToPixel(cx - 4), ToPixel(cy - 4), ToPixel(cx + 5), ToPixel(cy + 5));
}

}  // namespace kansu::trig
