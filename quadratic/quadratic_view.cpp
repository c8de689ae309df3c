/*
 * Draws one quadratic picture: the mode's vertex and range, then the band, axis and curve, then
 * labels at the extremes the trace found.
 */
#include "quadratic/quadratic_view.h"

#include "quadratic/curve_trace.h"
#include "quadratic/extremum_labels.h"
#include "quadratic/range_modes.h"

namespace kansu::quadratic {

void DrawQuadraticView(Canvas& canvas, const QuadraticParams& params, int X) {
  const std::optional<CurveRange> range = RangeForMode(params.ViewMode, X, params.RangeParam);
  if (!range) return;  // not a quadratic view: nothing to draw

  // The trace draws first, so the labels that follow cover the curve.
  const Extrema found = TraceCurve(canvas, *range, params.CurveA, params.VertexY);
  LabelExtrema(canvas, params.ViewMode, params.ShowChoice, X, *range, found);
}

}  // namespace kansu::quadratic
