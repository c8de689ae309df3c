#pragma once

namespace kansu::trig {

// sinl, cosl and tanl of a stored angle, in extended precision.
//
// The views evaluate these functions at the same few hundred angles on every redraw: the step
// angles of the arcs and curves are fixed double sums (0, 0.1, 0.2, ... and the 0.05 steps of
// the tangent pieces from their fixed starts). Those values are computed once, by the same
// library functions, and looked up by the angle's exact bits; any other angle (the pointer's
// own, the held ones) is computed on the spot. The results are therefore the library's, bit
// for bit, whichever way they are reached; only the cost of a redraw changes.
long double Sin(double a);
long double Cos(double a);
long double Tan(double a);

}  // namespace kansu::trig
