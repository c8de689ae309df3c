#include "canvas/raster_ellipse.h"

#include <algorithm>
#include <cmath>

namespace kansu::raster {

namespace {

using u128 = unsigned __int128;

// The largest u with u * u <= t. The double root is only a first guess (within a few units of
// the answer, never above 2^32), corrected exactly in integers, so the result is the same on
// every target.
std::uint64_t IntSqrt(std::uint64_t t) {
  auto u = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(t)));
  while (static_cast<u128>(u) * u > t) --u;
  while (static_cast<u128>(u + 1) * (u + 1) <= t) ++u;
  return u;
}

}  // namespace

EllipseRows::EllipseRows(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom)
    : left_(left), top_(top), width_(right - left), height_(bottom - top) {}

bool EllipseRows::Span(std::int64_t y, std::int64_t& first, std::int64_t& last) const {
  if (Empty() || y < top_ || y >= top_ + height_) return false;
  // Doubled coordinates relative to the box's centre: a pixel (x, y) has its centre at
  // u = 2x + 1 - (left + right), v = 2y + 1 - (top + bottom); it is inside when
  // (u / width)^2 + (v / height)^2 <= 1, that is u^2 <= width^2 (height^2 - v^2) / height^2.
  const std::int64_t v = 2 * (y - top_) + 1 - height_;  // |v| <= height - 1
  const u128 w = static_cast<u128>(width_);
  const u128 h2 = static_cast<u128>(height_) * static_cast<u128>(height_);
  const u128 v2 = static_cast<u128>(v < 0 ? -v : v) * static_cast<u128>(v < 0 ? -v : v);
  const auto limit = static_cast<std::uint64_t>(w * w * (h2 - v2) / h2);  // <= width^2 < 2^64
  std::int64_t u = static_cast<std::int64_t>(IntSqrt(limit));
  // u has the parity of width + 1 for every pixel centre in the row.
  if ((u & 1) != ((width_ + 1) & 1)) --u;
  if (u < 0) return false;
  const std::int64_t twiceMiddle = 2 * left_ + width_ - 1;  // same parity as u
  first = (twiceMiddle - u) / 2;
  last = (twiceMiddle + u) / 2;
  return true;
}

void OutlineEllipseRows(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom,
                        int penWidth, std::int64_t rowFirst, std::int64_t rowLast, std::vector<OutlinedRow>& out) {
  out.clear();
  if (rowFirst > rowLast) return;
  const EllipseRows outer(left, top, right, bottom);
  const std::int64_t w = std::max(penWidth, 1);
  const EllipseRows inner(left + w, top + w, right - w, bottom - w);

  struct Span {
    bool any;
    std::int64_t first, last;
  };
  auto spanOf = [&](std::int64_t y) {
    Span s{};
    s.any = outer.Span(y, s.first, s.last);
    return s;
  };
  Span above = spanOf(rowFirst - 1);
  Span here = spanOf(rowFirst);
  for (std::int64_t y = rowFirst; y <= rowLast; ++y) {
    const Span below = spanOf(y + 1);
    OutlinedRow row;
    if (here.any) {
      row.any = true;
      row.first = here.first;
      row.last = here.last;
      // The interior: pixels whose four side neighbours all lie inside the shape...
      std::int64_t a = here.first + 1, c = here.last - 1;
      if (above.any) a = std::max(a, above.first), c = std::min(c, above.last);
      else c = a - 1;
      if (below.any) a = std::max(a, below.first), c = std::min(c, below.last);
      else c = a - 1;
      // ...and, for wider pens, inside the shrunk ellipse.
      if (w >= 2) {
        std::int64_t ia, ic;
        if (inner.Span(y, ia, ic)) a = std::max(a, ia), c = std::min(c, ic);
        else c = a - 1;
      }
      row.interiorFirst = a;
      row.interiorLast = c;
    }
    out.push_back(row);
    above = here;
    here = below;
  }
}

}  // namespace kansu::raster
