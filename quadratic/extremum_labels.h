#pragma once

#include <array>
#include <cstdint>

#include "canvas/canvas.h"
#include "quadratic/curve_trace.h"

namespace kansu::quadratic {

inline constexpr const char* kMaxLabel = "最大値";
inline constexpr const char* kMinLabel = "最小値";

// Whether the range counts as centred on the vertex, so that the extreme taken at the range's
// ends is labelled at both ends. Mode 1 (ViewMode 11, 12): the vertex X is at column 364, 365 or
// 366. Modes 2 and 3: RangeLeft + RangeRight is 729, 730 or 731.
bool IsCentred(int ViewMode, int X, const CurveRange& range);

// Where a label's point stands on the range: at the extreme the trace found (the vertex, or the
// end the search reached first), or at one end of a centred range, which shares its extreme with
// the other end.
enum class LabelAt { Found, RangeLeft, RangeRight };

// The points one kind of label ("最大値" or "最小値") marks, in drawing order: none, the found
// extreme, or both ends of a centred range. x is 64-bit because a range end can leave the int
// range; y is the extreme's row, the level every label of that kind stands at.
struct LabelPoints {
  struct Point {
    std::int64_t x = 0;
    int y = 0;
    LabelAt at = LabelAt::Found;
  };
  int count = 0;
  std::array<Point, 2> points{};
};

struct ExtremumLabelPoints {
  LabelPoints maxima;  // "最大値"
  LabelPoints minima;  // "最小値"
};

// The labels' points as LabelExtrema draws them (the decision of which extremes are labelled, and
// where, in one place for the picture and its description).
ExtremumLabelPoints PlaceExtremumLabels(int ViewMode, int ShowChoice, int X, const CurveRange& range,
                                        const Extrema& found);

// Labels the extremes found by TraceCurve: "最大値" on a yellow cell unless ShowChoice is 2,
// then "最小値" on a lime cell unless ShowChoice is 1, each with its cell's top-left corner
// 10 px right of and 10 px above the point. The brush is set to yellow and then to lime in
// every case. An extreme that the trace did not find gets no label.
void LabelExtrema(Canvas& canvas, int ViewMode, int ShowChoice, int X, const CurveRange& range,
                  const Extrema& found);

}  // namespace kansu::quadratic
