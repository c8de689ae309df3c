#pragma once

#include "canvas/canvas.h"

namespace kansu::quadratic {

// What a quadratic redraw reads of the view state.
struct QuadraticParams {
  int ViewMode = 11;    // 11, 12, 21, 22, 31 or 32
  int ShowChoice = 0;   // 0 both extremes, 1 maximum only, 2 minimum only
  double CurveA = 0.015;
  int VertexY = 550;
  int RangeParam = 280;
};

// One quadratic picture for pointer column X (any int, used unclamped), drawn over the navy
// background and with the aqua brush that the redraw frame has already set: the vertex and the
// range of the mode, then the band, the axis and the curve, then the labels of the extremes.
// A ViewMode other than the six quadratic views draws nothing.
void DrawQuadraticView(Canvas& canvas, const QuadraticParams& params, int X);

}  // namespace kansu::quadratic
