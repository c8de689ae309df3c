#include "canvas/raster_pen.h"

#include <algorithm>
#include <cstdint>

namespace kansu::raster {

PenDisc::PenDisc(int width) : width_(std::max(width, 1)) {
  // Work in half-pixels so that every distance is an integer: a pixel at offset d has its centre
  // at 2d + 1 half-pixels from the pixel's corner; the circle's centre is at 1 (the pixel's
  // centre) for odd widths and at 0 (its top-left corner) for even widths. A centre lies inside
  // when (2 * distance)^2 <= width^2.
  const std::int64_t w = width_;
  const std::int64_t c = w % 2;
  const std::int64_t r2 = w * w;
  const int reach = width_ / 2 + 1;
  bool first = true;
  for (int dy = -reach; dy <= reach; ++dy) {
    const std::int64_t vy = 2 * static_cast<std::int64_t>(dy) + 1 - c;
    int lo = 0, hi = -1;
    for (int dx = -reach; dx <= reach; ++dx) {
      const std::int64_t vx = 2 * static_cast<std::int64_t>(dx) + 1 - c;
      if (vx * vx + vy * vy <= r2) {
        if (hi < lo) lo = dx;
        hi = dx;
      }
    }
    if (hi < lo) continue;
    if (first) {
      top_ = dy;
      left_ = lo;
      right_ = hi;
      first = false;
    }
    left_ = std::min(left_, lo);
    right_ = std::max(right_, hi);
    rows_.push_back({lo, hi});
  }
}

}  // namespace kansu::raster
