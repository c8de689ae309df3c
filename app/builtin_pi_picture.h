#pragma once

#include <cstdint>
#include <span>

#include "canvas/pixel_buffer.h"

namespace kansu {

// The picture of pi built into the program: the bytes of assets/Pai16.bmp, read when the program
// is built, for the edition that reads no file at start-up (the browser's). The desktop reads the
// file at start-up instead.
std::span<const std::uint8_t> BuiltInPiBitmap();

// The hidden image's 16 x 16 picture from the built-in bitmap (DecodePiBitmap): the pi sign at
// its top-left 16 x 11, the rest white, the same pixels the desktop reads from the file.
// Throws BitmapError when the built-in file is in a format the decoder does not read (the build
// checks the header, a test the whole).
PixelBuffer BuiltInPiPicture();

}  // namespace kansu
