#pragma once

#include <string>

#include "canvas/pixel_buffer.h"

namespace kansu {

// A PNG file (8-bit RGB, no interlace) of rectangle [left, left + width) x [top, top + height)
// of `picture`; pixels outside the picture are white. The image data is stored, not compressed:
// the pictures written this way are the few hundred pixels of a copied glyph. Width and height
// must lie in 1..4096.
std::string EncodePng(const PixelBuffer& picture, int left, int top, int width, int height);

// Standard base64 (RFC 4648) with padding, for data: URLs.
std::string Base64(const std::string& bytes);

}  // namespace kansu
