#pragma once

#include "canvas/canvas.h"
#include "quadratic/curve_trace.h"

namespace kansu::quadratic {

inline constexpr const char* kMaxLabel = "最大値";
inline constexpr const char* kMinLabel = "最小値";

// Whether the range counts as centred on the vertex, so that the extreme taken at the range's
// ends is labelled at both ends. Mode 1 (ViewMode 11, 12): the vertex X is at column 364, 365 or
// 366. Modes 2 and 3: RangeLeft + RangeRight is 729, 730 or 731.
bool IsCentred(int ViewMode, int X, const CurveRange& range);

// Labels the extremes found by TraceCurve: "最大値" on a yellow cell unless ShowChoice is 2,
// then "最小値" on a lime cell unless ShowChoice is 1, each with its cell's top-left corner
// 10 px right of and 10 px above the point. The brush is set to yellow and then to lime in
// every case. An extreme that the trace did not find gets no label.
void LabelExtrema(Canvas& canvas, int ViewMode, int ShowChoice, int X, const CurveRange& range,
                  const Extrema& found);

}  // namespace kansu::quadratic
