#pragma once

#include <vector>

namespace kansu::raster {

// The footprint of a round pen: the pixels a pen of width w covers around one point of a line's
// path, as one span per row.
//
// It is the set of pixels whose centres lie inside (or on) the pen's circle of diameter w. For
// odd widths the circle is centred on the path pixel's centre; for even widths on the pixel's
// top-left corner, so the footprint covers w x w pixels around it with the corners cut:
//
//   width 2      width 3      width 4
//   ##           ###           ##
//   #@           #@#          ####
//                ###          ##@#
//                              ##
//
// (@ is the path pixel.) For width 3 the corner pixels lie 1.41 from the centre, inside the
// radius 1.5, so the footprint is the full 3 x 3 square. Stamped at every point of the path,
// both ends included, it gives round ends, and a chain of segments that share their end points
// has no gaps.
class PenDisc {
 public:
  struct Row {
    int left;   // offset of the first pixel, relative to the path pixel
    int right;  // offset of the last pixel, included
  };

  // Widths below 1 count as 1.
  explicit PenDisc(int width);

  int Width() const { return width_; }
  int Top() const { return top_; }  // row offset of rows_[0]
  int Bottom() const { return top_ + static_cast<int>(rows_.size()) - 1;}
  int Left() const { return left_; }    // smallest column offset over all rows
  int Right() const { return right_; }  // largest column offset over all rows
  const std::vector<Row>& Rows() const { return rows_; }

 private:
  int width_;
  int top_ = 0;
  int left_ = 0;
  int right_ = 0;
  std::vector<Row> rows_;
};

}  // namespace kansu::raster
