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

// The largest run-length picture the decoder takes, counted at one byte a pixel with each row
// padded to four bytes (the size such a picture takes when it is held whole).
inline constexpr std::uint64_t kMaxRunLengthPictureBytes = 64 * 1024 * 1024;

// Decodes a Windows bitmap held in memory into the hidden image's picture: the bitmap drawn
// unscaled at (0, 0) onto a white 16 x 16 picture (what lies beyond 16 x 16 is cut off; a smaller
// bitmap leaves the rest white). It is the one decoder of the pi picture: the desktop's start-up,
// kansu-render in both builds and the page's built-in picture all decode with it.
//
// What it reads: the core header (12 bytes) or an info header of one of the sizes whose fields are
// known (40, 52, 56, 64, 108 or 124 bytes); 1, 4 or 8 bits per pixel through the colour table
// (indices past a short table are black), also run-length encoded (8 and 4 bits, rows bottom-up);
// 16 bits (5-5-5) and 24 or 32 bits (blue, green, red; the fourth byte of 32 is ignored); 16 and
// 32 bits with bit-field masks (a channel of n bits with value v is v * 256 / 2^n, rounded down;
// an alpha mask is not read); rows bottom-up or, with a negative height, top-down.
//
// The rules for a file that is not what its header says (each refusal throws BitmapError):
// - A header that claims more than the file holds is invalid: an info header, the colour masks,
//   the colour table or the pixel data reaching past the file's end. Every offset and size taken
//   from the file is computed and compared with the file's size in 64 bits, whatever the width of
//   the machine's pointers, and every read is checked against the file's size as well: nothing is
//   ever read outside the bytes given.
// - An info header of any other size (41 bytes, 0xFFFFFFF0 bytes) is no bitmap's.
// - Only one plane; only the bit depths and compressions above; a width above 0 and a height
//   other than 0; run-length data only bottom-up; an OS/2 header (64 bytes) only uncompressed or
//   run-length (its compressions 3 and 4 are other codes than bit fields).
// - A colour table of more entries than the pixels can index (a colour count above 2^bits) is
//   invalid.
// - Each bit-field mask is one run of adjacent bits (or none) inside the pixel's bits, and no two
//   masks share a bit.
// - Uncompressed pixel data must hold every row the header declares.
// - A run-length picture may declare no more pixels than its data could cover (a run of two bytes
//   gives at most 255 pixels, an end of row at most the rest of a row), and at most
//   kMaxRunLengthPictureBytes. Its data is read in order only as far as the picture's top 16 rows
//   (the part kept) need: up to its end-of-picture code, its last row, or the end of the file,
//   whichever comes first; the pixels it skips (a move, an end of row, an early end) are index 0,
//   and pixels past the end of their row are dropped.
// Needs no toolkit.
PixelBuffer DecodePiBitmap(std::span<const std::uint8_t> bytes);

}  // namespace kansu
