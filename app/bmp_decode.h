#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>

#include "canvas/pixel_buffer.h"

namespace kansu {

// A bitmap the decoder cannot take: not a bitmap, cut short, or in a format it does not read.
// The message names what is wrong.
class BitmapError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Decodes a Windows bitmap held in memory into the hidden image's picture: the bitmap drawn
// unscaled at (0, 0) onto a white 16 x 16 picture, as the desktop's loader does with the file
// (what lies beyond 16 x 16 is cut off; a smaller bitmap leaves the rest white).
//
// Reads the uncompressed formats only: the core header (12 bytes) or an info header of 40 bytes
// or more, 1, 4 or 8 bits per pixel through the colour table, or 24 or 32 bits per pixel
// (blue, green, red; the fourth byte of 32 is ignored), rows bottom-up or, with a negative
// height, top-down. Throws BitmapError for anything else: compressed or bit-field data, 16 bits
// per pixel, a colour index beyond the table, or data shorter than the header promises. Needs no
// toolkit.
PixelBuffer DecodePiBitmap(std::span<const std::uint8_t> bytes);

}  // namespace kansu
