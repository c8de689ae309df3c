#pragma once

// The three views drawn over the stage. Each draws what showChoice selects (0 the angle, 1 the
// function's value, 2 the graph; any other value is drawn as the graph, the family's default)
// and ends with the angle marker. theta is the angle the stage derived, in [0, 6.283184).

#include "canvas/canvas.h"

namespace kansu::trig {

void DrawSineView(Canvas& canvas, int showChoice, double theta);
void DrawCosineView(Canvas& canvas, int showChoice, double theta);
// The tangent view also needs the pointer: near the vertical through the circle's centre it
// holds the angle away from pi/2 and 3 pi/2.
void DrawTangentView(Canvas& canvas, int showChoice, double theta, int X, int Y);

}  // namespace kansu::trig
