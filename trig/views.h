#pragma once

// The three views drawn over the stage. Each draws what showChoice selects (0 the angle, 1 the
// function's value, 2 the graph; any other value is drawn as the graph, the family's default)
// and ends with the angle marker. theta is the angle the stage derived, in [0, 6.283184).

#include <optional>

#include "canvas/canvas.h"

namespace kansu::trig {

void DrawSineView(Canvas& canvas, int showChoice, double theta);
void DrawCosineView(Canvas& canvas, int showChoice, double theta);
// The tangent view also needs the pointer: near the vertical through the circle's centre it
// holds the angle away from pi/2 and 3 pi/2.
void DrawTangentView(Canvas& canvas, int showChoice, double theta, int X, int Y);

// The tangent view's hold near the vertical through the circle's centre (the centre included):
// for a pointer less than 10 px left or right of x = 100 (any int X, Y), the angle the view uses
// instead of the pointer's, pi/2 - 0.05 above the centre's level and 3 pi/2 - 0.05 at or below
// it; nothing elsewhere.
std::optional<double> TangentHold(int X, int Y);
// Whether the tangent view dashes the second asymptote (3 pi/2) as well as the first (pi/2), for
// the angle it uses (after the hold): once the angle is beyond pi.
bool DashesSecondAsymptote(double theta);

}  // namespace kansu::trig
