// The cosine view: the angle as an arc and as a length on the angle axis, the cosine as a
// horizontal segment on the circle's axis and a vertical one on the graph, and the cosine curve
// from 0 up to the angle.


#include "canvas/color.h"
#include "canvas/pixel.h"
#include "trig/angle.h"
#include "trig/angles.h"
#include "trig/function_values.h"
#include "trig/views.h"

namespace kansu::trig {

namespace {

// The cosine as a height above the angle axis.
int CosineRowAt(double a) {
  if (const StepPixels* p = FindStepPixels(a)) return p->cosineRow;
  return CosineRow(Cos(a));
}

}  // namespace

void DrawCosineView(Canvas& canvas, int showChoice, double theta) {
  double markerAngle = theta;  // choice 1 stands at the angle itself

  const bool showAngle = showChoice != 1;
  const bool showValue = showChoice != 0;
  const bool showGraph = showChoice != 0 && showChoice != 1;

  if (showAngle) markerAngle = DrawAngleArc(canvas, theta);

  const Point p = CirclePoint(markerAngle);
  const int xc = p.x;  // the foot of the circle point on the horizontal axis
  const int yc = CosineRowAt(markerAngle);
  const int axisX = AxisX(markerAngle);
  if (showValue) {
    canvas.SetPenColor(colors::Red);
    canvas.SetPenWidth(3);
    canvas.MoveTo(xc, 300);
    canvas.LineTo(100, 300);
    canvas.MoveTo(axisX, yc);
    canvas.LineTo(axisX, 300);
  }

  // The radius, and in the value choices the projection onto the horizontal axis.
  canvas.SetPenColor(colors::Navy);
  canvas.SetPenWidth(1);
  canvas.MoveTo(100, 300);
  canvas.LineTo(p.x, p.y);
  if (showValue) canvas.LineTo(xc, 300);

  if (showGraph) {
    canvas.SetPenWidth(3);
    canvas.SetPenColor(colors::Green);
    canvas.MoveTo(200, 220);  // cos 0 on the graph
    for (double u = 0; u <= theta; u += kStep) canvas.LineTo(AxisX(u), CosineRowAt(u));
    // Unlike the sine view, the marker is outlined with a thin pen.
    canvas.SetPenWidth(1);
  }

  DrawAngleMarker(canvas, markerAngle);
}

}  // namespace kansu::trig
