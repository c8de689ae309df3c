// The sine view: the angle as an arc and as a length on the angle axis, the sine as a vertical
// segment on the circle and on the graph, and the sine curve from 0 up to the angle.


#include "canvas/color.h"
#include "canvas/pixel.h"
#include "trig/angle.h"
#include "trig/angles.h"
#include "trig/function_values.h"
#include "trig/views.h"

namespace kansu::trig {

namespace {

// The sine as a height above the angle axis.
int SineRowAt(double a) {
  if (const StepPixels* p = FindStepPixels(a)) return p->sineRow;
  return SineRow(Sin(a));
}

}  // namespace

void DrawSineView(Canvas& canvas, int showChoice, double theta) {
  double markerAngle = theta;  // choice 1 stands at the angle itself

  const bool showAngle = showChoice != 1;
  const bool showValue = showChoice != 0;
  const bool showGraph = showChoice != 0 && showChoice != 1;

  if (showAngle) markerAngle = DrawAngleArc(canvas, theta);

  const int ys = SineRowAt(markerAngle);
  const int axisX = AxisX(markerAngle);
  if (showValue) {
    canvas.SetPenColor(colors::Red);
    canvas.SetPenWidth(3);
    canvas.MoveTo(100, ys);
    canvas.LineTo(100, 300);
    canvas.MoveTo(axisX, ys);
    canvas.LineTo(axisX, 300);
  }

  // The radius, and in the value choices the projection onto the vertical axis.
  const Point p = CirclePoint(markerAngle);
  canvas.SetPenColor(colors::Navy);
  canvas.SetPenWidth(1);
  canvas.MoveTo(100, 300);
  canvas.LineTo(p.x, p.y);
  if (showValue) canvas.LineTo(100, ys);

  if (showGraph) {
    // Width before colour; the width of 3 stays for the marker's outline.
    canvas.SetPenWidth(3);
    canvas.SetPenColor(colors::Green);
    canvas.MoveTo(200, 300);
    for (double u = 0; u <= theta; u += kStep) canvas.LineTo(AxisX(u), SineRowAt(u));
  }

  DrawAngleMarker(canvas, markerAngle);
}

}  // namespace kansu::trig
