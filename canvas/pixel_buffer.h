#pragma once

#include <cstddef>
#include <vector>

#include "canvas/color.h"

namespace kansu {

// A small read-only picture held in memory: the source of rectangle copies (the pi picture of
// the hidden image). Pixels outside the buffer read as white.
class PixelBuffer {
 public:
  PixelBuffer() = default;
  // A width x height picture, filled white. Negative sizes give an empty picture.
  PixelBuffer(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }

  Color At(int x, int y) const;
  void Set(int x, int y, Color c);  // ignored outside the buffer
  // Row y as a contiguous run of Width() colours; y must lie in 0..Height()-1.
  const Color* Row(int y) const { return pixels_.data() + static_cast<std::size_t>(y) * width_; }

  friend bool operator==(const PixelBuffer&, const PixelBuffer&) = default;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<Color> pixels_;
};

}  // namespace kansu
