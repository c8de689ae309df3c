#pragma once

// Helpers of the RasterCanvas pixel tests: pixel sets of a surface, and references that follow
// the surface rules point by point with no clipping cleverness, so the clipped rasteriser can be
// compared with them for any coordinates.

#include <algorithm>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "canvas/color.h"
#include "canvas/raster_canvas.h"
#include "canvas/raster_pen.h"

namespace kansu::testing {

using Pixel = std::pair<int, int>;  // (x, y)
using PixelSet = std::set<Pixel>;

inline std::uint32_t Packed(Color c) {
  return 0xFF000000u | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | std::uint32_t{c.b};
}

// The pixels of the surface that have (want = true) or do not have colour c.
inline PixelSet PixelsWhere(const RasterCanvas& canvas, Color c, bool want) {
  PixelSet out;
  const std::uint32_t packed = Packed(c);
  const std::uint32_t* pixels = canvas.Pixels();
  for (int y = 0; y < canvas.Height(); ++y) {
    const std::uint32_t* row = pixels + y * canvas.Stride();
    for (int x = 0; x < canvas.Width(); ++x)
      if ((row[x] == packed) == want) out.insert({x, y});
  }
  return out;
}
inline PixelSet PixelsOf(const RasterCanvas& canvas, Color c) { return PixelsWhere(canvas, c, true); }
// The pixels that differ from the colour the surface was filled with.
inline PixelSet PixelsNot(const RasterCanvas& canvas, Color background) { return PixelsWhere(canvas, background, false); }

inline RasterCanvas FilledCanvas(Color background, int width = 730, int height = 600) {
  RasterCanvas canvas(width, height);
  canvas.SetBrushColor(background);
  canvas.FillRect({0, 0, width, height});
  return canvas;
}

// Point i of the path from (x0, y0) to (x1, y1): i steps along the major axis and
// floor((2 i dMinor + dMajor) / (2 dMajor)) along the minor one, in 128-bit arithmetic.
inline std::pair<std::int64_t, std::int64_t> PathPoint(int x0, int y0, int x1, int y1, std::int64_t i) {
  using i128 = __int128;
  const std::int64_t dx = static_cast<std::int64_t>(x1) - x0, dy = static_cast<std::int64_t>(y1) - y0;
  const std::int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  const bool xMajor = adx >= ady;
  const std::int64_t dMajor = xMajor ? adx : ady, dMinor = xMajor ? ady : adx;
  const i128 num = 2 * static_cast<i128>(i) * dMinor + dMajor, den = 2 * static_cast<i128>(dMajor);
  const auto m = static_cast<std::int64_t>(num / den);  // num >= 0
  const int sMajor = (xMajor ? dx : dy) < 0 ? -1 : 1, sMinor = (xMajor ? dy : dx) < 0 ? -1 : 1;
  const std::int64_t major = (xMajor ? x0 : y0) + sMajor * i, minor = (xMajor ? y0 : x0) + sMinor * m;
  return xMajor ? std::pair{major, minor} : std::pair{minor, major};
}

// The pixels a line with the given pen width leaves on a width x height surface, by the rules:
// width 1 plots points 0..n-1, wider pens stamp their footprint on points 0..n. Only the points
// whose major coordinate lies near the surface are visited (the others cannot touch it), so the
// reference is cheap for any coordinates and shares nothing with the clipper.
inline PixelSet ReferenceLine(int x0, int y0, int x1, int y1, int penWidth, int width = 730, int height = 600) {
  PixelSet out;
  const std::int64_t dx = static_cast<std::int64_t>(x1) - x0, dy = static_cast<std::int64_t>(y1) - y0;
  const std::int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  const bool xMajor = adx >= ady;
  const std::int64_t n = std::max(adx, ady);
  const std::int64_t lastStep = penWidth <= 1 ? n - 1 : n;
  const raster::PenDisc disc(penWidth);
  const int margin = 4;
  const std::int64_t major0 = xMajor ? x0 : y0;
  const int sMajor = (xMajor ? dx : dy) < 0 ? -1 : 1;
  const std::int64_t limit = xMajor ? width : height;
  // Steps with major coordinate in [-margin, limit + margin).
  std::int64_t iLo = sMajor > 0 ? -margin - major0 : major0 - (limit + margin - 1);
  std::int64_t iHi = sMajor > 0 ? limit + margin - 1 - major0 : major0 + margin;
  iLo = std::max<std::int64_t>(iLo, 0);
  iHi = std::min(iHi, lastStep);
  for (std::int64_t i = iLo; i <= iHi; ++i) {
    const auto [px, py] = PathPoint(x0, y0, x1, y1, i);
    if (penWidth <= 1) {
      if (px >= 0 && px < width && py >= 0 && py < height) out.insert({static_cast<int>(px), static_cast<int>(py)});
      continue;
    }
    int rowIndex = 0;
    for (const raster::PenDisc::Row& row : disc.Rows()) {
      const std::int64_t y = py + disc.Top() + rowIndex++;
      for (int k = row.left; k <= row.right; ++k) {
        const std::int64_t x = px + k;
        if (x >= 0 && x < width && y >= 0 && y < height) out.insert({static_cast<int>(x), static_cast<int>(y)});
      }
    }
  }
  return out;
}

}  // namespace kansu::testing
