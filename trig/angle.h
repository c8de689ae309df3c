#pragma once

// The angle of the trigonometric views: derived from the pointer, mapped onto the unit circle,
// the angle axis and the tangent line, and marked with the green disc.
//
// Geometry: the unit circle has its centre at (100, 300) and a radius of 80 px; the angle axis
// starts at (200, 300) with 80 px per radian. Every coordinate below is evaluated in the extended
// type (canvas/extended.h, a 64-bit significand) from the double angle and truncated toward zero
// with kansu::ToPixel; double evaluation would round values that lie just below a whole pixel up
// to it.

#include "canvas/canvas.h"

namespace kansu::trig {

struct Point {
  int x = 0;
  int y = 0;

  friend constexpr bool operator==(Point, Point) = default;
};

// The angle from the circle's centre (100, 300) to the pointer (X, Y), counter-clockwise from
// the positive x direction, in [0, 6.283184). Any int X, Y is accepted (the differences are
// formed in 64 bits). The centre itself has no direction; it gives 0.
double Theta(int X, int Y);

// The point of the unit circle at angle a: (trunc(cos a * 80 + 100), trunc(300 - sin a * 80)).
Point CirclePoint(double a);
// The column of angle a on the angle axis: trunc(a * 80 + 200).
int AxisX(double a);
// The row at height tan a above the angle axis: trunc(300 - tan a * 80). Saturates for angles
// whose tangent leaves the int range; a is never exactly pi/2 (no double is), so it is finite.
int TangentY(double a);

// The angle as an arc and as a length: with an aqua pen of width 3, chords of the unit circle
// from (180, 300) through CirclePoint(t) for the step angles t = 0, 0.1, 0.2, ... (double sums)
// not above theta, then the line from (200, 300) to (AxisX(last t), 300), the arc's length laid
// out on the angle axis. Returns the last step angle: the arc stops short of theta itself.
double DrawAngleArc(Canvas& canvas, double theta);

// The angle marker, the last drawing of every trigonometric picture: green pen and brush, the
// pen width left as the view left it, and a disc nine pixels across around
// CirclePoint(markerAngle), box (px - 4, py - 4)-(px + 5, py + 5).
void DrawAngleMarker(Canvas& canvas, double markerAngle);

}  // namespace kansu::trig
