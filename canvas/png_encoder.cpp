#include "canvas/png_encoder.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>

namespace kansu {

namespace {

std::uint32_t Crc32(const std::string& bytes, std::size_t from) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = from; i < bytes.size(); ++i) {
    c = table[(c ^ static_cast<std::uint8_t>(bytes[i])) & 0xFF] ^ (c >> 8);
  }
  return c ^ 0xFFFFFFFFu;
}

void PutU32(std::string& out, std::uint32_t v) {
  out += static_cast<char>(v >> 24);
  out += static_cast<char>(v >> 16);
  out += static_cast<char>(v >> 8);
  out += static_cast<char>(v);
}

void PutChunk(std::string& out, const char* type, const std::string& data) {
  PutU32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t crcFrom = out.size();
  out += type;
  out += data;
  PutU32(out, Crc32(out, crcFrom));
}

// A zlib stream of stored deflate blocks (at most 65535 bytes each).
std::string ZlibStored(const std::string& raw) {
  std::string z = "\x78\x01";
  std::size_t pos = 0;
  do {
    const std::size_t n = std::min<std::size_t>(raw.size() - pos, 65535);
    const bool last = pos + n == raw.size();
    z += static_cast<char>(last ? 1 : 0);
    z += static_cast<char>(n & 0xFF);
    z += static_cast<char>(n >> 8);
    z += static_cast<char>(~n & 0xFF);
    z += static_cast<char>((~n >> 8) & 0xFF);
    z.append(raw, pos, n);
    pos += n;
  } while (pos < raw.size());
  std::uint32_t a = 1, b = 0;
  for (char ch : raw) {
    a = (a + static_cast<std::uint8_t>(ch)) % 65521;
    b = (b + a) % 65521;
  }
  PutU32(z, (b << 16) | a);
  return z;
}

}  // namespace

std::string EncodePng(const PixelBuffer& picture, int left, int top, int width, int height) {
  if (width < 1 || height < 1 || width > 4096 || height > 4096) {
    throw std::invalid_argument("PNG picture size out of range");
  }
  std::string raw;
  raw.reserve(static_cast<std::size_t>(height) * (1 + 3 * static_cast<std::size_t>(width)));
  for (int j = 0; j < height; ++j) {
    raw += '\0';  // filter: none
    for (int i = 0; i < width; ++i) {
      // At() reads white outside the picture; the sums cannot overflow for a clipped copy, and
      // are formed in 64 bits for any other caller.
      const std::int64_t x = static_cast<std::int64_t>(left) + i;
      const std::int64_t y = static_cast<std::int64_t>(top) + j;
      const bool inside = x >= 0 && y >= 0 && x < picture.Width() && y < picture.Height();
      const Color c = inside ? picture.At(static_cast<int>(x), static_cast<int>(y)) : colors::White;
      raw += static_cast<char>(c.r);
      raw += static_cast<char>(c.g);
      raw += static_cast<char>(c.b);
    }
  }
  std::string png = "\x89PNG\r\n\x1a\n";
  std::string header;
  PutU32(header, static_cast<std::uint32_t>(width));
  PutU32(header, static_cast<std::uint32_t>(height));
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter, no interlace
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", ZlibStored(raw));
  PutChunk(png, "IEND", {});
  return png;
}

std::string PngTextChunk(std::string_view keyword, std::string_view text) {
  if (keyword.empty() || keyword.size() > 79) throw std::invalid_argument("PNG text keyword length");
  for (const char c : keyword) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || (u > 0x7E && u < 0xA1)) throw std::invalid_argument("PNG text keyword character");
  }
  std::string data(keyword);
  data += '\0';
  data += '\0';  // not compressed
  data += '\0';  // compression method (none used)
  data += "ja";
  data += '\0';
  data += '\0';  // no translated keyword
  for (const char c : text) {
    if (c != '\0') data += c;
  }
  std::string chunk;
  PutChunk(chunk, "iTXt", data);
  return chunk;
}

std::string WithPngText(std::string png, std::string_view keyword, std::string_view text) {
  // The signature (8 bytes), then the header chunk: length 13, "IHDR", 13 bytes, CRC.
  constexpr std::size_t kHeaderEnd = 8 + 4 + 4 + 13 + 4;
  if (png.size() < kHeaderEnd || png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 ||
      png.compare(8, 8, std::string("\0\0\0\x0dIHDR", 8)) != 0) {
    throw std::invalid_argument("not a PNG file");
  }
  png.insert(kHeaderEnd, PngTextChunk(keyword, text));
  return png;
}

std::string Base64(const std::string& bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t v = static_cast<std::uint8_t>(bytes[i]) << 16 |
                            static_cast<std::uint8_t>(bytes[i + 1]) << 8 |
                            static_cast<std::uint8_t>(bytes[i + 2]);
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    out += kDigits[(v >> 6) & 63];
    out += kDigits[v & 63];
  }
  if (i + 1 == bytes.size()) {
    const std::uint32_t v = static_cast<std::uint8_t>(bytes[i]) << 16;
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    out += "==";
  } else if (i + 2 == bytes.size()) {
    const std::uint32_t v =
        static_cast<std::uint8_t>(bytes[i]) << 16 | static_cast<std::uint8_t>(bytes[i + 1]) << 8;
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    out += kDigits[(v >> 6) & 63];
    out += '=';
  }
  return out;
}

}  // namespace kansu
