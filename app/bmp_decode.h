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
// Reads what the desktop's loader reads, to the same pixels: the core header (12 bytes) or an info
// header of 40 bytes or more; 1, 4 or 8 bits per pixel through the colour table (indices past a
// short table are black), also run-length encoded (8 and 4 bits; pixels the data skips are
// index 0); 16 bits (5-5-5) and 24 or 32 bits (blue, green, red; the fourth byte of 32 is
// ignored); 16 and 32 bits with bit-field masks (a channel of n bits is scaled by 256 / 2^n; an
// alpha mask is not read); rows bottom-up or, with a negative height, top-down. Throws
// BitmapError for anything else: another compression or bit depth, more than one plane, or data
// shorter than the header promises. Needs no toolkit.
PixelBuffer DecodePiBitmap(std::span<const std::uint8_t> bytes);

}  // namespace kansu
