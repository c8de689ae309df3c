#pragma once

#include <optional>

#include "quadratic/curve_trace.h"

namespace kansu::quadratic {

// The vertex and the range of a quadratic view for pointer column X (any int, used unclamped):
//   mode 1 (ViewMode 11, 12): vertex at X, range [RangeParam, 730 - RangeParam];
//   mode 2 (ViewMode 21, 22): vertex at 365, range between X and RangeParam (the fixed end);
//   mode 3 (ViewMode 31, 32): vertex at 365, range [X, X + RangeParam].
// Nothing for a ViewMode outside the six quadratic views.
std::optional<CurveRange> RangeForMode(int ViewMode, int X, int RangeParam);

}  // namespace kansu::quadratic
