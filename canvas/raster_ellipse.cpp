#include "canvas/raster_ellipse.h"

#include <cmath>

namespace kansu::raster {

namespace {

using u128 = unsigned __int128;

// The largest u with u * u <= t.
std::uint64_t IntSqrt(std::uint64_t t) {
  auto u = static_cast<std::uint64_t>(std::sqrt(static_cast<long double>(t)));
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

}  // namespace kansu::raster
