#pragma once

#include "canvas/extended.h"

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

}  // namespace kansu::trig
