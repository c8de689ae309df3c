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

// The general case of ClipLine below (any path, any box).
std::optional<LineRun> ClipLineGeneral(int x0, int y0, int x1, int y1, bool includeEnd, const ClipBox& box);

// The visible run of the points 0..lastStep of the path from (x0, y0) to (x1, y1), where
// lastStep is n - 1 (a one-pixel line, end point left out) or n (a wide pen, end point drawn).
// A zero-length path has the single point 0 when includeEnd is set and no point otherwise.
// Returns nothing when no point of the run lies inside the box.
//
// A path of at least one step that lies wholly inside the box (most segments of a curve) is
// decided here, inline: the run is the whole walk, starting at m(0) = 0 with remainder dMajor,
// exactly as the general case gives it.
inline std::optional<LineRun> ClipLine(int x0, int y0, int x1, int y1, bool includeEnd, const ClipBox& box) {
  const std::int64_t dx = static_cast<std::int64_t>(x1) - x0;
  const std::int64_t dy = static_cast<std::int64_t>(y1) - y0;
  const std::int64_t minX = dx < 0 ? x1 : x0, maxX = dx < 0 ? x0 : x1;
  const std::int64_t minY = dy < 0 ? y1 : y0, maxY = dy < 0 ? y0 : y1;
  if ((dx == 0 && dy == 0) || minX < box.left || maxX > box.right || minY < box.top || maxY > box.bottom) {
    return ClipLineGeneral(x0, y0, x1, y1, includeEnd, box);
  }
  const std::int64_t adx = dx < 0 ? -dx : dx;
  const std::int64_t ady = dy < 0 ? -dy : dy;
  LineRun run;
  run.xMajor = adx >= ady;
  const std::int64_t dMajor = run.xMajor ? adx : ady;
  const std::int64_t dMinor = run.xMajor ? ady : adx;
  run.majorStep = (run.xMajor ? dx : dy) < 0 ? -1 : 1;
  run.minorStep = (run.xMajor ? dy : dx) < 0 ? -1 : 1;
  run.count = includeEnd ? dMajor + 1 : dMajor;
  run.x = x0;
  run.y = y0;
  run.err = dMajor;
  run.errStep = 2 * dMinor;
  run.errWrap = 2 * dMajor;
  return run;
}

}  // namespace kansu::raster
