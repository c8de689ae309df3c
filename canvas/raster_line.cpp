#include "canvas/raster_line.h"

#include <algorithm>

namespace kansu::raster {

namespace {

using i128 = __int128;

// Division rounding toward minus / plus infinity; b > 0.
i128 FloorDiv(i128 a, i128 b) {
  i128 q = a / b;
  if (a % b != 0 && a < 0) --q;
  return q;
}
i128 CeilDiv(i128 a, i128 b) {
  i128 q = a / b;
  if (a % b != 0 && a > 0) ++q;
  return q;
}

// Steps i with lo <= start + sign * i <= hi, as an interval [first, last] (may be empty).
void AxisRange(std::int64_t start, int sign, std::int64_t lo, std::int64_t hi, i128& first, i128& last) {
  if (sign > 0) {
    first = static_cast<i128>(lo) - start;
    last = static_cast<i128>(hi) - start;
  } else {
    first = static_cast<i128>(start) - hi;
    last = static_cast<i128>(start) - lo;
  }
}

}  // namespace

std::optional<LineRun> ClipLineGeneral(int x0, int y0, int x1, int y1, bool includeEnd, const ClipBox& box) {
  const PathAxes axes = AxesOf(static_cast<std::int64_t>(x1) - x0, static_cast<std::int64_t>(y1) - y0);
  const std::int64_t dMajor = axes.dMajor;
  const std::int64_t dMinor = axes.dMinor;
  const std::int64_t lastStep = includeEnd ? dMajor : dMajor - 1;
  if (lastStep < 0) return std::nullopt;  // a zero-length one-pixel line draws nothing

  LineRun run;
  run.xMajor = axes.xMajor;
  if (dMajor == 0) {  // a single point
    if (x0 < box.left || x0 > box.right || y0 < box.top || y0 > box.bottom) return std::nullopt;
    run.count = 1;
    run.x = x0;
    run.y = y0;
    run.errWrap = 1;
    return run;
  }

  run.majorStep = axes.majorStep;
  run.minorStep = axes.minorStep;
  const std::int64_t major0 = run.xMajor ? x0 : y0;
  const std::int64_t minor0 = run.xMajor ? y0 : x0;

  // The whole segment's bounding box decides most lines without any division: wholly outside,
  // or wholly inside (then the run is the whole path).
  const std::int64_t minX = std::min(x0, x1), maxX = std::max(x0, x1);
  const std::int64_t minY = std::min(y0, y1), maxY = std::max(y0, y1);
  if (maxX < box.left || minX > box.right || maxY < box.top || minY > box.bottom) return std::nullopt;
  if (minX >= box.left && maxX <= box.right && minY >= box.top && maxY <= box.bottom) {
    return WholeRun(x0, y0, axes, lastStep);
  }

  // Steps whose major coordinate is inside the box.
  i128 first = 0, last = lastStep;
  i128 f, l;
  AxisRange(major0, run.majorStep, run.xMajor ? box.left : box.top, run.xMajor ? box.right : box.bottom, f, l);
  first = std::max(first, f);
  last = std::min(last, l);

  // Minor offsets m(i) allowed by the box: a <= m(i) <= b.
  i128 a, b;
  AxisRange(minor0, run.minorStep, run.xMajor ? box.top : box.left, run.xMajor ? box.bottom : box.right, a, b);
  if (dMinor == 0) {
    if (a > 0 || b < 0) return std::nullopt;
  } else {
    // m(i) >= a  <=>  2 i dMinor >= (2a - 1) dMajor;  m(i) <= b  <=>  2 i dMinor < (2b + 1) dMajor.
    const i128 twoMinor = 2 * static_cast<i128>(dMinor);
    first = std::max(first, CeilDiv((2 * a - 1) * dMajor, twoMinor));
    last = std::min(last, CeilDiv((2 * b + 1) * dMajor, twoMinor) - 1);
  }
  if (first > last) return std::nullopt;

  // Position the walk at step `first`: m(first) and the remainder of its division.
  const i128 numerator = 2 * first * dMinor + dMajor;
  const i128 twoMajor = 2 * static_cast<i128>(dMajor);
  const i128 m = FloorDiv(numerator, twoMajor);
  const i128 major = major0 + run.majorStep * first;
  const i128 minor = minor0 + run.minorStep * m;
  run.count = static_cast<std::int64_t>(last - first + 1);
  run.x = static_cast<int>(run.xMajor ? major : minor);
  run.y = static_cast<int>(run.xMajor ? minor : major);
  run.err = static_cast<std::int64_t>(numerator - m * twoMajor);
  run.errStep = 2 * dMinor;
  run.errWrap = 2 * dMajor;
  return run;
}

}  // namespace kansu::raster
