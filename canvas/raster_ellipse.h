#pragma once

#include <cstdint>
#include <vector>

namespace kansu::raster {

// The filled ellipse inscribed in a box, row by row.
//
// The box is (left, top)-(right, bottom), right and bottom exclusive. A pixel belongs to the
// ellipse when its centre lies inside or on the ellipse that touches the box's four sides. The
// test is done in exact integer arithmetic on doubled coordinates, so the shape is symmetric
// about both of the box's middle lines and never leaves the box, for any box within the
// 64-bit range of int coordinates (sides up to 2^32).
class EllipseRows {
 public:
  EllipseRows(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom);

  bool Empty() const { return width_ <= 0 || height_ <= 0; }
  // The pixels of row y inside the ellipse, [first, last]; false when the row has none (rows
  // outside the box have none).
  bool Span(std::int64_t y, std::int64_t& first, std::int64_t& last) const;

 private:
  std::int64_t left_;
  std::int64_t top_;
  std::int64_t width_;
  std::int64_t height_;
};

// One row of an outlined ellipse: the shape's pixels [first, last] and, inside them, the
// interior [interiorFirst, interiorLast] (empty when interiorFirst > interiorLast); the rest of
// the row is outline. `any` is false when the row has no pixel of the shape.
struct OutlinedRow {
  bool any = false;
  std::int64_t first = 0;
  std::int64_t last = -1;
  std::int64_t interiorFirst = 0;
  std::int64_t interiorLast = -1;
};

// Rows rowFirst..rowLast of the ellipse inscribed in the box, outlined with a pen of width
// penWidth (>= 1), into `out` (one entry per row). The outline is every pixel of the shape with
// a side neighbour outside it, so it is closed and the interior never touches the outside; a
// pen of width w >= 2 also takes every pixel outside the ellipse inscribed in the box shrunk by
// w on each side.
void OutlineEllipseRows(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom,
                        int penWidth, std::int64_t rowFirst, std::int64_t rowLast, std::vector<OutlinedRow>& out);

}  // namespace kansu::raster
