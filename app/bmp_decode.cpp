#include "app/bmp_decode.h"

#include <algorithm>
#include <string>
#include <vector>

namespace kansu {

namespace {

constexpr int kPictureSize = 16;

class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::size_t Size() const { return bytes_.size(); }
  std::uint32_t U8(std::size_t at) const { return bytes_[at]; }
  std::uint32_t U16(std::size_t at) const { return U8(at) | (U8(at + 1) << 8); }
  std::uint32_t U32(std::size_t at) const { return U16(at) | (U16(at + 2) << 16); }

 private:
  std::span<const std::uint8_t> bytes_;
};

[[noreturn]] void Fail(const std::string& why) { throw BitmapError("not a bitmap the decoder reads: " + why); }

// A colour channel given by a bit mask, scaled to 0..255 as the desktop's loader scales it: the
// channel's value times 256 / (its largest value + 1).
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  std::uint32_t scale = 0;

  explicit Channel(std::uint32_t m) : mask(m) {
    if (!mask) return;
    while (!((mask >> shift) & 1)) ++shift;
    const std::uint64_t largest = mask >> shift;
    scale = static_cast<std::uint32_t>(256 / (largest + 1));
  }
  std::uint8_t Of(std::uint32_t value) const {
    if (!mask) return 0;
    return static_cast<std::uint8_t>(std::min<std::uint32_t>(((value & mask) >> shift) * scale, 255));
  }
};

// Run-length data (8 or 4 bits a pixel, rows bottom-up) as the colour indices of the picture's
// 16 x 16 pixels (top-down); pixels the data skips (a move, an early end) are index 0.
std::vector<std::uint8_t> RunLengthIndices(const Reader& in, std::size_t at, std::int64_t width,
                                           std::int64_t height, int bits) {
  std::vector<std::uint8_t> indices(kPictureSize * kPictureSize, 0);
  std::int64_t x = 0, y = 0;  // y counts the file's rows from the bottom
  auto put = [&](std::uint32_t index) {
    const std::int64_t row = height - 1 - y;
    if (x < std::min<std::int64_t>(width, kPictureSize) && row >= 0 && row < kPictureSize)
      indices[static_cast<std::size_t>(row * kPictureSize + x)] = static_cast<std::uint8_t>(index);
    ++x;
  };
  auto need = [&](std::size_t n) {
    if (at + n > in.Size()) Fail("the run-length data is cut short");
  };
  while (y < height) {
    need(2);
    const std::uint32_t count = in.U8(at), value = in.U8(at + 1);
    at += 2;
    if (count > 0) {
      for (std::uint32_t i = 0; i < count; ++i) put(bits == 8 ? value : (i % 2 == 0 ? value >> 4 : value & 15));
    } else if (value == 0) {  // end of the row
      x = 0;
      ++y;
    } else if (value == 1) {  // end of the picture
      break;
    } else if (value == 2) {  // a move
      need(2);
      x += in.U8(at);
      y += in.U8(at + 1);
      at += 2;
    } else {  // `value` pixels as they are, padded to two bytes
      const std::size_t bytes = bits == 8 ? value : (value + 1) / 2;
      need(bytes);
      for (std::uint32_t i = 0; i < value; ++i) {
        const std::uint32_t b = in.U8(at + (bits == 8 ? i : i / 2));
        put(bits == 8 ? b : (i % 2 == 0 ? b >> 4 : b & 15));
      }
      at += bytes + bytes % 2;
    }
  }
  return indices;
}

}  // namespace

PixelBuffer DecodePiBitmap(std::span<const std::uint8_t> bytes) {
  const Reader in(bytes);
  if (in.Size() < 14 + 12 || in.U8(0) != 'B' || in.U8(1) != 'M') Fail("no bitmap file header");
  const std::uint32_t dataOffset = in.U32(10);
  const std::uint32_t headerSize = in.U32(14);

  std::int64_t width = 0, height = 0;
  std::uint32_t bits = 0, compression = 0, colorsUsed = 0;
  std::size_t paletteEntryBytes = 4;
  std::size_t paletteAt = 14 + static_cast<std::size_t>(headerSize);
  if (headerSize == 12) {  // the core header
    width = in.U16(18);
    height = in.U16(20);
    bits = in.U16(24);
    paletteEntryBytes = 3;
  } else if (headerSize >= 40 && in.Size() >= 14 + std::size_t{40}) {
    width = static_cast<std::int32_t>(in.U32(18));
    height = static_cast<std::int32_t>(in.U32(22));
    bits = in.U16(28);
    compression = in.U32(30);
    colorsUsed = in.U32(46);
  } else {
    Fail("an info header of " + std::to_string(headerSize) + " bytes");
  }
  // One plane, as every bitmap has; the desktop's loader refuses others.
  if (in.U16(headerSize == 12 ? 22 : 26) != 1) Fail(std::to_string(in.U16(headerSize == 12 ? 22 : 26)) + " planes");
  const bool runLength = (compression == 1 && bits == 8) || (compression == 2 && bits == 4);
  const bool bitFields = compression == 3 && (bits == 16 || bits == 32);
  if (compression != 0 && !runLength && !bitFields)
    Fail("compression " + std::to_string(compression) + " with " + std::to_string(bits) + " bits per pixel");
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
    Fail(std::to_string(bits) + " bits per pixel (1, 4, 8, 16, 24 and 32 are read)");
  const bool topDown = height < 0;
  if (topDown) height = -height;
  if (width <= 0 || height <= 0) Fail("a size of " + std::to_string(width) + " x " + std::to_string(height));
  if (runLength && topDown) Fail("run-length data stored top-down");

  // The direct formats' channels: 16 bits are 5-5-5 unless masks say otherwise; 32 bits are bytes.
  Channel red(0x7C00), green(0x03E0), blue(0x001F);
  if (bits == 32) red = Channel(0xFF0000), green = Channel(0xFF00), blue = Channel(0xFF);
  if (bitFields) {
    // The masks end the info header, or follow a header of 40 bytes.
    const std::size_t at = 14 + 40;
    if (at + 12 > in.Size()) Fail("the colour masks are cut short");
    red = Channel(in.U32(at)), green = Channel(in.U32(at + 4)), blue = Channel(in.U32(at + 8));
    if (headerSize == 40) paletteAt += 12;
    // An alpha mask (a longer header) is not read: the desktop's loader draws such pictures opaque.
  }

  // The colour table follows the header. Indices past it are black, as the desktop's loader
  // draws them.
  std::vector<Color> palette;
  if (bits <= 8) {
    const std::uint32_t entries = colorsUsed == 0 ? (1u << bits) : std::min<std::uint32_t>(colorsUsed, 1u << bits);
    if (paletteAt + entries * paletteEntryBytes > in.Size()) Fail("the colour table is cut short");
    for (std::uint32_t i = 0; i < entries; ++i) {
      const std::size_t e = paletteAt + i * paletteEntryBytes;
      palette.push_back(Color{static_cast<std::uint8_t>(in.U8(e + 2)), static_cast<std::uint8_t>(in.U8(e + 1)),
                              static_cast<std::uint8_t>(in.U8(e))});
    }
    palette.resize(std::size_t{1} << bits, Color{0, 0, 0});
  }

  PixelBuffer picture(kPictureSize, kPictureSize);
  const int rows = static_cast<int>(std::min<std::int64_t>(height, kPictureSize));
  const int columns = static_cast<int>(std::min<std::int64_t>(width, kPictureSize));
  if (runLength) {
    if (dataOffset > in.Size()) Fail("the pixel data is cut short");
    const std::vector<std::uint8_t> indices = RunLengthIndices(in, dataOffset, width, height, static_cast<int>(bits));
    for (int y = 0; y < rows; ++y) {
      for (int x = 0; x < columns; ++x)
        picture.Set(x, y, palette[indices[static_cast<std::size_t>(y * kPictureSize + x)]]);
    }
    return picture;
  }

  // Rows are padded to four bytes; the whole pixel data must be there.
  const std::int64_t stride = (width * bits + 31) / 32 * 4;
  if (dataOffset > in.Size() || height > static_cast<std::int64_t>(in.Size() - dataOffset) / stride)
    Fail("the pixel data is cut short");

  for (int y = 0; y < rows; ++y) {
    const std::int64_t fileRow = topDown ? y : height - 1 - y;
    const std::size_t row = dataOffset + static_cast<std::size_t>(fileRow * stride);
    for (int x = 0; x < columns; ++x) {
      Color c;
      if (bits == 16 || (bits == 32 && bitFields)) {
        const std::uint32_t v = bits == 16 ? in.U16(row + static_cast<std::size_t>(x) * 2)
                                           : in.U32(row + static_cast<std::size_t>(x) * 4);
        c = Color{red.Of(v), green.Of(v), blue.Of(v)};
      } else if (bits >= 24) {
        const std::size_t p = row + static_cast<std::size_t>(x) * (bits / 8);
        c = Color{static_cast<std::uint8_t>(in.U8(p + 2)), static_cast<std::uint8_t>(in.U8(p + 1)),
                  static_cast<std::uint8_t>(in.U8(p))};
      } else {
        const std::size_t bit = static_cast<std::size_t>(x) * bits;
        c = palette[(in.U8(row + bit / 8) >> (8 - bits - bit % 8)) & ((1u << bits) - 1)];
      }
      picture.Set(x, y, c);
    }
  }
  return picture;
}

}  // namespace kansu
