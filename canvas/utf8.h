#pragma once

#include <cstddef>
#include <string_view>

namespace kansu {

// The character of a UTF-8 text that starts at byte i (i < utf8.size()), with i moved past it.
// Every byte that does not begin a well-formed sequence (a stray continuation byte, a truncated,
// overlong or surrogate sequence, a value above U+10FFFF) gives one U+FFFD, and i moves on by
// that one byte, so a text's surfaces (raster and vector) see the same characters.
inline char32_t NextChar(std::string_view utf8, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(utf8[k]); };
  const unsigned char b = byte(i);
  int length = 0;
  char32_t c = 0, min = 0;
  if (b < 0x80) {
    ++i;
    return b;
  } else if ((b & 0xE0) == 0xC0) {
    length = 2, c = b & 0x1F, min = 0x80;
  } else if ((b & 0xF0) == 0xE0) {
    length = 3, c = b & 0x0F, min = 0x800;
  } else if ((b & 0xF8) == 0xF0) {
    length = 4, c = b & 0x07, min = 0x10000;
  }
  bool ok = length > 0 && i + static_cast<std::size_t>(length) <= utf8.size();
  for (int k = 1; ok && k < length; ++k) {
    const unsigned char cont = byte(i + static_cast<std::size_t>(k));
    ok = (cont & 0xC0) == 0x80;
    c = (c << 6) | (cont & 0x3F);
  }
  ok = ok && c >= min && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
  if (!ok) {
    ++i;
    return 0xFFFD;
  }
  i += static_cast<std::size_t>(length);
  return c;
}

}  // namespace kansu
