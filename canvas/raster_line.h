#pragma once

#include <cstdint>
#include <optional>

namespace kansu::raster {

// The pixel path of a line, and the part of it that lies inside a box.
//
// The path from (x0, y0) to (x1, y1) has n = max(|x1 - x0|, |y1 - y0|) steps along the major
// axis and n + 1 points. Point i (0 <= i <= n) lies i steps from the start along the major axis
// and m(i) steps along the minor axis, where
//
//   m(i) = floor((2 * i * dMinor + dMajor) / (2 * dMajor))
//
// i.e. the exact line rounded to the nearest pixel, a tie going away from the start. This is
// Bresenham's midpoint line walked from the start point; point n is the end point.
//
// Clipping picks the first and last visible steps arithmetically (128-bit products), so the
// visible pixels are exactly those of the unclipped walk, and a line to (5, -2000000000) costs
// no more than a line to (5, -10).

// An inclusive box of allowed points, in 64 bits so it may be widened past the int range.
struct ClipBox {
  std::int64_t left;
  std::int64_t top;
  std::int64_t right;
  std::int64_t bottom;
};

// The visible run of a path: `count` consecutive points starting at (x, y). Walking: after each
// point, move `majorStep` along the major axis, add `errStep` to `err`, and when `err` reaches
// `errWrap` subtract it and move `minorStep` along the minor axis.
struct LineRun {
  std::int64_t count = 0;
  int x = 0;
  int y = 0;
  bool xMajor = true;
  int majorStep = 1;  // +1 or -1
  int minorStep = 1;  // +1 or -1
  std::int64_t err = 0;
  std::int64_t errStep = 0;
  std::int64_t errWrap = 1;
};

// A path's axes: the major one, its length in steps and the minor one's, and the direction of
// each (+1 or -1; +1 along an axis the path does not move on).
struct PathAxes {
  bool xMajor = true;
  std::int64_t dMajor = 0;
  std::int64_t dMinor = 0;
  int majorStep = 1;
  int minorStep = 1;
};

inline PathAxes AxesOf(std::int64_t dx, std::int64_t dy) {
  const std::int64_t adx = dx < 0 ? -dx : dx;
  const std::int64_t ady = dy < 0 ? -dy : dy;
  PathAxes a;
  a.xMajor = adx >= ady;
  a.dMajor = a.xMajor ? adx : ady;
  a.dMinor = a.xMajor ? ady : adx;
  a.majorStep = (a.xMajor ? dx : dy) < 0 ? -1 : 1;
  a.minorStep = (a.xMajor ? dy : dx) < 0 ? -1 : 1;
  return a;
}

// The run of points 0..lastStep of a path of at least one step, unclipped: from the start, at
// m(0) = 0 with remainder dMajor.
inline LineRun WholeRun(int x0, int y0, const PathAxes& a, std::int64_t lastStep) {
  LineRun run;
  run.xMajor = a.xMajor;
  run.majorStep = a.majorStep;
  run.minorStep = a.minorStep;
  run.count = lastStep + 1;
  run.x = x0;
  run.y = y0;
  run.err = a.dMajor;
  run.errStep = 2 * a.dMinor;
  run.errWrap = 2 * a.dMajor;
  return run;
}

// The general case of ClipLine below (any path, any box).
std::optional<LineRun> ClipLineGeneral(int x0, int y0, int x1, int y1, bool includeEnd, const ClipBox& box);

// The visible run of the points 0..lastStep of the path from (x0, y0) to (x1, y1), where
// lastStep is n - 1 (a one-pixel line, end point left out) or n (a wide pen, end point drawn).
// A zero-length path has the single point 0 when includeEnd is set and no point otherwise.
// Returns nothing when no point of the run lies inside the box.
//
// A path of at least one step that lies wholly inside the box (most segments of a curve) is
// decided here, inline: the run is the whole walk, exactly as the general case gives it.
inline std::optional<LineRun> ClipLine(int x0, int y0, int x1, int y1, bool includeEnd, const ClipBox& box) {
  const std::int64_t dx = static_cast<std::int64_t>(x1) - x0;
  const std::int64_t dy = static_cast<std::int64_t>(y1) - y0;
  const std::int64_t minX = dx < 0 ? x1 : x0, maxX = dx < 0 ? x0 : x1;
  const std::int64_t minY = dy < 0 ? y1 : y0, maxY = dy < 0 ? y0 : y1;
  if ((dx == 0 && dy == 0) || minX < box.left || maxX > box.right || minY < box.top || maxY > box.bottom) {
    return ClipLineGeneral(x0, y0, x1, y1, includeEnd, box);
  }
  const PathAxes axes = AxesOf(dx, dy);
  return WholeRun(x0, y0, axes, includeEnd ? axes.dMajor : axes.dMajor - 1);
}

}  // namespace kansu::raster
