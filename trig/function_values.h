#pragma once

#include "canvas/extended.h"
#include "canvas/pixel.h"

namespace kansu::trig {

// The sine, cosine and tangent of a stored angle in the extended type, correctly rounded
// (ExtendedSin, ExtendedCos and ExtendedTan of canvas/extended.h).
//
// The views evaluate these functions at the same few hundred angles on every redraw: the step
// angles of the arcs and curves are fixed double sums (0, 0.1, 0.2, ... and the 0.05 steps of
// the tangent pieces from their fixed starts). Those values are computed once, by the same
// functions, and looked up by the angle's exact bits; any other angle (the pointer's
// own, the held ones) is computed on the spot. The results are therefore the same bits whichever way they are reached; only the cost of a redraw changes.
Extended Sin(double a);
Extended Cos(double a);
Extended Tan(double a);

// The pixels the views draw at an angle, each from the one value it needs (in the extended type,
// truncated by ToPixel): the column and row of the unit circle's point, centre (100, 300) and
// 80 px to 1 (the row is also the sine view's graph row); the cosine view's graph row; the row
// of the tangent's height above the angle axis; and the angle's column on that axis, 80 px a
// radian from column 200.
inline int CircleColumn(const Extended& cos) { return ToPixel(cos * 80 + 100); }
inline int SineRow(const Extended& sin) { return ToPixel(300 - sin * 80); }
inline int CosineRow(const Extended& cos) { return ToPixel(300 - cos * 80); }
inline int TangentRow(const Extended& tan) { return ToPixel(300 - tan * 80); }
inline int AngleColumn(double a) { return ToPixel(Extended(a) * 80 + 200); }

// Those pixels of a step angle, kept with its values: a redraw walks a hundred or more step
// angles and needs each pixel again, and in the software extended type the arithmetic costs more
// than the look-up.
struct StepPixels {
  int circleColumn = 0;
  int sineRow = 0;
  int cosineRow = 0;
  int tangentRow = 0;
  int angleColumn = 0;
};

// The pixels of a step angle (by its exact bits), or null for any other angle.
const StepPixels* FindStepPixels(double a);

}  // namespace kansu::trig
