#pragma once

#include <string>
#include <string_view>

#include "canvas/pixel_buffer.h"

namespace kansu {

// A PNG file (8-bit RGB, no interlace) of rectangle [left, left + width) x [top, top + height)
// of `picture`; pixels outside the picture are white. The image data is deflated with the fixed
// codes (a whole picture of a view is some tens of kilobytes), the same bytes in every build.
// Width and height must lie in 1..4096.
std::string EncodePng(const PixelBuffer& picture, int left, int top, int width, int height);

// The keyword of the text chunk that carries a picture's description in words.
inline constexpr std::string_view kPngDescriptionKeyword = "Description";

// An uncompressed international text chunk (iTXt: length, type, data, CRC) of `keyword` (1 to
// 79 printable Latin-1 characters; throws std::invalid_argument otherwise) and the UTF-8
// `text`, language "ja". A NUL in the text, which the chunk cannot hold, is left out.
std::string PngTextChunk(std::string_view keyword, std::string_view text);

// `png`, a PNG file from any encoder, with PngTextChunk(keyword, text) inserted right after its
// header chunk. Throws std::invalid_argument when `png` does not begin with the PNG signature and
// a header chunk.
std::string WithPngText(std::string png, std::string_view keyword, std::string_view text);

// Standard base64 (RFC 4648) with padding, for data: URLs.
std::string Base64(const std::string& bytes);

}  // namespace kansu
