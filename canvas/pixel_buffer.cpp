/*
 * Stores pixels row by row in one vector, indexed y * width + x. A size with either side zero or
 * negative becomes 0 x 0. At answers white, and Set does nothing, outside the bounds.
 */
#include "canvas/pixel_buffer.h"

namespace kansu {

PixelBuffer::PixelBuffer(int width, int height)
    : width_(width > 0 && height > 0 ? width : 0),
      height_(width > 0 && height > 0 ? height : 0),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), colors::White) {}

Color PixelBuffer::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return colors::White;
  return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

void PixelBuffer::Set(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<std::size_t>(y) * width_ + x] = c;
}

}  // namespace kansu
