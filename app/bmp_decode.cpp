#include "app/bmp_decode.h"

#include <algorithm>
#include <string>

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

}  // namespace

PixelBuffer DecodePiBitmap(std::span<const std::uint8_t> bytes) {
  const Reader in(bytes);
  if (in.Size() < 14 + 12 || in.U8(0) != 'B' || in.U8(1) != 'M') Fail("no bitmap file header");
  const std::uint32_t dataOffset = in.U32(10);
  const std::uint32_t headerSize = in.U32(14);

  std::int64_t width = 0, height = 0;
  std::uint32_t bits = 0, compression = 0, colorsUsed = 0;
  std::size_t paletteEntryBytes = 4;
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
  if (compression != 0) Fail("compression " + std::to_string(compression) + " (only uncompressed data is read)");
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
    Fail(std::to_string(bits) + " bits per pixel (1, 4, 8, 24 and 32 are read)");
  const bool topDown = height < 0;
  if (topDown) height = -height;
  if (width <= 0 || height <= 0) Fail("a size of " + std::to_string(width) + " x " + std::to_string(height));

  // The colour table follows the header.
  std::vector<Color> palette;
  if (bits <= 8) {
    const std::uint32_t entries = colorsUsed == 0 ? (1u << bits) : std::min<std::uint32_t>(colorsUsed, 1u << bits);
    const std::size_t at = 14 + static_cast<std::size_t>(headerSize);
    if (at + entries * paletteEntryBytes > in.Size()) Fail("the colour table is cut short");
    for (std::uint32_t i = 0; i < entries; ++i) {
      const std::size_t e = at + i * paletteEntryBytes;
      palette.push_back(Color{static_cast<std::uint8_t>(in.U8(e + 2)), static_cast<std::uint8_t>(in.U8(e + 1)),
                              static_cast<std::uint8_t>(in.U8(e))});
    }
  }

  // Rows are padded to four bytes; the whole pixel data must be there.
  const std::int64_t stride = (width * bits + 31) / 32 * 4;
  if (dataOffset > in.Size() || height > static_cast<std::int64_t>(in.Size() - dataOffset) / stride)
    Fail("the pixel data is cut short");

  PixelBuffer picture(kPictureSize, kPictureSize);
  const int rows = static_cast<int>(std::min<std::int64_t>(height, kPictureSize));
  const int columns = static_cast<int>(std::min<std::int64_t>(width, kPictureSize));
  for (int y = 0; y < rows; ++y) {
    const std::int64_t fileRow = topDown ? y : height - 1 - y;
    const std::size_t row = dataOffset + static_cast<std::size_t>(fileRow * stride);
    for (int x = 0; x < columns; ++x) {
      Color c;
      if (bits >= 24) {
        const std::size_t p = row + static_cast<std::size_t>(x) * (bits / 8);
        c = Color{static_cast<std::uint8_t>(in.U8(p + 2)), static_cast<std::uint8_t>(in.U8(p + 1)),
                  static_cast<std::uint8_t>(in.U8(p))};
      } else {
        const std::size_t bit = static_cast<std::size_t>(x) * bits;
        const std::uint32_t index = (in.U8(row + bit / 8) >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
        if (index >= palette.size()) Fail("colour index " + std::to_string(index) + " beyond the table");
        c = palette[index];
      }
      picture.Set(x, y, c);
    }
  }
  return picture;
}

}  // namespace kansu
