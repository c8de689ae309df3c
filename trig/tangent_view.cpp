// The tangent view: the tangent as a height on the line x = 180 that touches the circle at
// angle 0, reached by a construction line through the centre; the same height standing on the
// angle axis; the tangent curve in pieces between the asymptotes; the dashed asymptotes.

#include <cstdint>

#include "canvas/color.h"
#include "canvas/pixel.h"
#include "trig/angle.h"
#include "trig/angles.h"
#include "trig/views.h"

namespace kansu::trig {

namespace {

// Asymptote columns: AxisX of pi/2 and 3 pi/2, the first and third tick columns.
constexpr int kFirstAsymptoteX = 325;
constexpr int kSecondAsymptoteX = 576;

// Line to the graph point of each sample t = first, first + step, ... while t <= bound; the
// additions are double sums, so the samples drift from the decimal multiples in their last
// places exactly as the stored picture expects.
void GraphPiece(Canvas& canvas, double first, double step, double bound) {
  for (double t = first; t <= bound; t += step) canvas.LineTo(AxisX(t), TangentY(t));
}

// The curve from 0 up to theta, in the pieces the range of theta selects. Pieces A and C end
// 0.1 rad before an asymptote, high above the area; pieces B and D start 0.05 rad after it, far
// below (row 1898), so each piece comes in from beyond the area instead of jumping across it.
void TangentCurve(Canvas& canvas, double theta, double markerAngle) {
  canvas.MoveTo(200, 300);
  if (theta <= kHalfPi) {
    GraphPiece(canvas, 0, kStep, theta);
    return;
  }
  GraphPiece(canvas, 0, kFineStep, kPieceABound);  // piece A
  canvas.MoveTo(AxisX(kPieceBStart), TangentY(kPieceBStart));
  if (theta <= kPi) {
    GraphPiece(canvas, kPieceBStart, kFineStep, theta);  // piece B, up to the angle
    return;
  }
  GraphPiece(canvas, kPieceBStart, kFineStep, kPi);  // piece B, complete
  canvas.LineTo(AxisX(kPi), 300);                    // through (451, 300), tan pi = 0
  if (theta <= kTangentThirdRangeBound) {
    // Piece C up to the marker's angle (the arc's last sample), not theta.
    GraphPiece(canvas, kPi, kFineStep, markerAngle);
    return;
  }
  GraphPiece(canvas, kPi, kFineStep, kPieceCBound);  // piece C, complete
  canvas.MoveTo(AxisX(kPieceDStart), TangentY(kPieceDStart));
  GraphPiece(canvas, kPieceDStart, kFineStep, theta);  // piece D
}

// 55 dashes a column, five pixels long every ten, leaving out y = 300 to 345 where the labels
// of pi/2 and 3 pi/2 stand.
void Asymptotes(Canvas& canvas, bool secondColumn) {
  canvas.SetPenWidth(1);
  canvas.SetPenColor(colors::Blue);
  for (int y = 0; y <= 590; y += 10) {
    if (y >= 300 && y <= 340) continue;
    canvas.MoveTo(kFirstAsymptoteX, y);
    canvas.LineTo(kFirstAsymptoteX, y + 5);
    if (secondColumn) {
      canvas.MoveTo(kSecondAsymptoteX, y);
      canvas.LineTo(kSecondAsymptoteX, y + 5);
    }
  }
}

}  // namespace

std::optional<double> TangentHold(int X, int Y) {
  // The tangent of an angle this close to pi/2 or 3 pi/2 would leave any sensible picture.
  if (IntAbs(static_cast<std::int64_t>(X) - 100) >= kHoldHalfWidth) return std::nullopt;
  return Y < 300 ? kHoldAbove : kHoldBelow;
}

bool DashesSecondAsymptote(double theta) { return theta > kPi; }

void DrawTangentView(Canvas& canvas, int showChoice, double theta, int X, int Y) {
  // The tangent line x = 180, touching the circle at its point of angle 0.
  canvas.SetPenColor(colors::Navy);
  canvas.SetPenWidth(1);
  canvas.MoveTo(180, 0);
  canvas.LineTo(180, 600);

  if (const std::optional<double> held = TangentHold(X, Y)) theta = *held;

  double markerAngle = theta;  // choice 1 stands at the (held) angle itself

  const bool showAngle = showChoice != 1;
  const bool showValue = showChoice != 0;
  const bool showGraph = showChoice != 0 && showChoice != 1;

  if (showAngle) markerAngle = DrawAngleArc(canvas, theta);

  const int ty = TangentY(markerAngle);
  const int axisX = AxisX(markerAngle);
  if (showValue) {
    canvas.SetPenColor(colors::Red);
    canvas.SetPenWidth(3);
    canvas.MoveTo(180, 300);
    canvas.LineTo(180, ty);
    canvas.MoveTo(axisX, 300);
    canvas.LineTo(axisX, ty);
  }

  // From the height on the tangent line through the centre to the circle point: beyond the
  // centre for angles between pi/2 and 3 pi/2, back along itself otherwise.
  const Point p = CirclePoint(markerAngle);
  canvas.SetPenColor(colors::Navy);
  canvas.SetPenWidth(1);
  canvas.MoveTo(180, ty);
  canvas.LineTo(100, 300);
  canvas.LineTo(p.x, p.y);

  if (showGraph) {
    canvas.SetPenWidth(3);
    canvas.SetPenColor(colors::Green);
    TangentCurve(canvas, theta, markerAngle);
  }

  Asymptotes(canvas, DashesSecondAsymptote(theta));

  DrawAngleMarker(canvas, markerAngle);
}

}  // namespace kansu::trig
