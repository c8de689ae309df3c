#include "quadratic/extremum_labels.h"

#include <cstdint>

#include "canvas/color.h"
#include "canvas/pixel.h"

namespace kansu::quadratic {

namespace {

bool IsConvexDown(int ViewMode) { return ViewMode == 11 || ViewMode == 21 || ViewMode == 31; }

// A label's cell stands 10 px right of and 10 px above its point. The point may lie anywhere
// (a row of the curve can be INT_MIN), so the offsets are formed in 64 bits and saturated.
void Label(Canvas& canvas, std::int64_t x, std::int64_t y, const char* text) {
  canvas.TextOut(SaturateToInt(x + 10), SaturateToInt(y - 10), text);
}

}  // namespace

bool IsCentred(int ViewMode, int X, const CurveRange& range) {
  if (ViewMode == 11 || ViewMode == 12) return 363 < X && X < 367;
  // The ends are 64-bit, so the sums cannot overflow.
  return 728 - range.RangeLeft < range.RangeRight && range.RangeRight < 732 - range.RangeLeft;
}

ExtremumLabelPoints PlaceExtremumLabels(int ViewMode, int ShowChoice, int X, const CurveRange& range,
                                        const Extrema& found) {
  const bool centred = IsCentred(ViewMode, X, range);
  const bool convexDown = IsConvexDown(ViewMode);

  // A label for an extreme that was not found would point at nothing: its row would be the
  // search's start value (730 for the maximum, 0 for the minimum), not a point of the curve.
  // That happens when no column of the range within the area is visible or beats the start
  // value; such an extreme gets no label, not even the two end labels of a centred range.
  // (A centred range of modes 2 and 3 always contains the vertex column 365, and one of mode 1
  // contains column 365 next to the vertex whenever RangeParam <= 365, which is all a command
  // or a click can store; so in practice the end labels always have their extreme.)
  auto place = [&](const std::optional<int>& foundX, int foundY, bool atBothEnds) {
    LabelPoints labels;
    if (!foundX) return labels;
    if (atBothEnds) {
      // The ends share the extreme: both labels at the level the search found.
      labels.points[0] = {range.RangeLeft, foundY, LabelAt::RangeLeft};
      labels.points[1] = {range.RangeRight, foundY, LabelAt::RangeRight};
      labels.count = 2;
    } else {
      labels.points[0] = {*foundX, foundY, LabelAt::Found};
      labels.count = 1;
    }
    return labels;
  };

  ExtremumLabelPoints labels;
  if (ShowChoice != 2) labels.maxima = place(found.MaxPointX, found.MaxPointY, convexDown && centred);
  if (ShowChoice != 1) labels.minima = place(found.MinPointX, found.MinPointY, !convexDown && centred);
  return labels;
}

void LabelExtrema(Canvas& canvas, int ViewMode, int ShowChoice, int X, const CurveRange& range,
                  const Extrema& found) {
  const ExtremumLabelPoints labels = PlaceExtremumLabels(ViewMode, ShowChoice, X, range, found);
  canvas.SetBrushColor(colors::Yellow);
  for (int i = 0; i < labels.maxima.count; ++i) {
    Label(canvas, labels.maxima.points[i].x, labels.maxima.points[i].y, kMaxLabel);
  }
  canvas.SetBrushColor(colors::Lime);
  for (int i = 0; i < labels.minima.count; ++i) {
    Label(canvas, labels.minima.points[i].x, labels.minima.points[i].y, kMinLabel);
  }
}

}  // namespace kansu::quadratic
