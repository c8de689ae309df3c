#include "app/bmp_decode.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace kansu {

namespace {

constexpr int kPictureSize = 16;

[[noreturn]] void Fail(const std::string& why) { throw BitmapError("not a bitmap the decoder reads: " + why); }

std::string Hex(std::uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(v));
  return text;
}

// The file's bytes. Positions and lengths are 64-bit whatever the machine's size_t, so a sum of
// fields taken from the file cannot wrap around; every read is checked against the file's size.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::uint64_t Size() const { return bytes_.size(); }
  // Whether the file holds `length` bytes from `at`.
  bool Holds(std::uint64_t at, std::uint64_t length) const { return at <= Size() && length <= Size() - at; }

  std::uint32_t U8(std::uint64_t at) const {
    if (at >= Size()) Fail("a read past the end of the file");
    return bytes_[static_cast<std::size_t>(at)];
  }
  std::uint32_t U16(std::uint64_t at) const { return U8(at) | (U8(at + 1) << 8); }
  std::uint32_t U32(std::uint64_t at) const { return U16(at) | (U16(at + 2) << 16); }

 private:
  std::span<const std::uint8_t> bytes_;
};

// A colour channel given by a bit mask: a value of n bits scaled to 0..255 as value * 256 / 2^n.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  int size = 0;  // bits

  explicit Channel(std::uint32_t m) : mask(m) {
    if (!mask) return;
    while (!((mask >> shift) & 1)) ++shift;
    while (shift + size < 32 && ((mask >> (shift + size)) & 1)) ++size;
  }
  // One run of adjacent bits, or none.
  bool Contiguous() const {
    return mask == 0 || (std::uint64_t{mask} >> shift) == (std::uint64_t{1} << size) - 1;
  }
  std::uint8_t Of(std::uint32_t value) const {
    if (!mask) return 0;
    return static_cast<std::uint8_t>((std::uint64_t{(value & mask) >> shift} << 8) >> size);
  }
};

// Run-length data (8 or 4 bits a pixel, rows bottom-up) as the colour indices of the picture's
// 16 x 16 pixels (top-down). Reads from `at` until the end-of-picture code, the picture's last row
// or the end of the file; pixels the data skips are index 0.
std::vector<std::uint8_t> RunLengthIndices(const Reader& in, std::uint64_t at, std::int64_t width,
                                           std::int64_t height, int bits) {
  std::vector<std::uint8_t> indices(kPictureSize * kPictureSize, 0);
  std::int64_t x = 0, y = 0;  // y counts the file's rows from the bottom
  const std::int64_t columns = std::min<std::int64_t>(width, kPictureSize);
  auto put = [&](std::uint32_t index) {
    const std::int64_t row = height - 1 - y;
    if (x < columns && row >= 0 && row < kPictureSize)
      indices[static_cast<std::size_t>(row * kPictureSize + x)] = static_cast<std::uint8_t>(index);
    ++x;
  };
  // The top row is the file's last: the data is needed up to there, and no further.
  while (y < height && in.Holds(at, 2)) {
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
      if (!in.Holds(at, 2)) break;
      x += in.U8(at);
      y += in.U8(at + 1);
      at += 2;
    } else {  // `value` pixels as they are, padded to two bytes
      const std::uint64_t bytes = bits == 8 ? value : (value + 1) / 2;
      if (!in.Holds(at, bytes)) break;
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
  if (!in.Holds(0, 14 + 12) || in.U8(0) != 'B' || in.U8(1) != 'M') Fail("no bitmap file header");
  const std::uint64_t dataOffset = in.U32(10);
  const std::uint32_t headerSize = in.U32(14);
  switch (headerSize) {
    case 12: case 40: case 52: case 56: case 64: case 108: case 124: break;
    default: Fail("an info header of " + std::to_string(headerSize) + " bytes");
  }
  const std::uint64_t headerEnd = 14 + std::uint64_t{headerSize};
  if (!in.Holds(0, headerEnd)) Fail("the info header is cut short");

  std::int64_t width = 0, height = 0;
  std::uint32_t bits = 0, compression = 0, colorsUsed = 0, planes = 0;
  std::uint64_t paletteEntryBytes = 4;
  if (headerSize == 12) {  // the core header
    width = in.U16(18);
    height = in.U16(20);
    planes = in.U16(22);
    bits = in.U16(24);
    paletteEntryBytes = 3;
  } else {
    width = static_cast<std::int32_t>(in.U32(18));
    height = static_cast<std::int32_t>(in.U32(22));
    planes = in.U16(26);
    bits = in.U16(28);
    compression = in.U32(30);
    colorsUsed = in.U32(46);
  }
  // One plane, as every bitmap has.
  if (planes != 1) Fail(std::to_string(planes) + " planes");
  const bool runLength = (compression == 1 && bits == 8) || (compression == 2 && bits == 4);
  const bool bitFields = compression == 3 && (bits == 16 || bits == 32) && headerSize != 64;
  if (compression != 0 && !runLength && !bitFields)
    Fail("compression " + std::to_string(compression) + " with " + std::to_string(bits) + " bits per pixel" +
         (headerSize == 64 ? " in an OS/2 header" : ""));
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
    Fail(std::to_string(bits) + " bits per pixel (1, 4, 8, 16, 24 and 32 are read)");
  const bool topDown = height < 0;
  if (topDown) height = -height;  // 64 bits: the most negative height too
  if (width <= 0 || height <= 0) Fail("a size of " + std::to_string(width) + " x " + std::to_string(height));
  if (runLength && topDown) Fail("run-length data stored top-down");

  // The direct formats' channels: 16 bits are 5-5-5 unless masks say otherwise; 32 bits are bytes.
  Channel red(0x7C00), green(0x03E0), blue(0x001F);
  if (bits == 32) red = Channel(0xFF0000), green = Channel(0xFF00), blue = Channel(0xFF);
  std::uint64_t paletteAt = headerEnd;
  if (bitFields) {
    // The masks end the info header, or follow a header of 40 bytes.
    const std::uint64_t at = 14 + 40;
    if (!in.Holds(at, 12)) Fail("the colour masks are cut short");
    red = Channel(in.U32(at)), green = Channel(in.U32(at + 4)), blue = Channel(in.U32(at + 8));
    const std::uint64_t pixelBits = bits == 16 ? 0xFFFF : 0xFFFFFFFF;
    const std::string masks = Hex(red.mask) + ", " + Hex(green.mask) + ", " + Hex(blue.mask);
    if (!red.Contiguous() || !green.Contiguous() || !blue.Contiguous())
      Fail("colour masks " + masks + " that are not each one run of bits");
    if ((red.mask | green.mask | blue.mask) > pixelBits)
      Fail("colour masks " + masks + " wider than " + std::to_string(bits) + " bits");
    if ((red.mask & green.mask) || (red.mask & blue.mask) || (green.mask & blue.mask))
      Fail("colour masks " + masks + " that overlap");
    if (headerSize == 40) paletteAt += 12;
    // An alpha mask (a longer header) is not read: such pictures are drawn opaque.
  }

  // The colour table follows the header. Indices past it are black.
  std::vector<Color> palette;
  if (bits <= 8) {
    if (colorsUsed > (1u << bits))
      Fail("a colour table of " + std::to_string(colorsUsed) + " entries, more than " + std::to_string(bits) +
           "-bit pixels can index");
    const std::uint32_t entries = colorsUsed == 0 ? (1u << bits) : colorsUsed;
    if (!in.Holds(paletteAt, entries * paletteEntryBytes)) Fail("the colour table is cut short");
    for (std::uint32_t i = 0; i < entries; ++i) {
      const std::uint64_t e = paletteAt + i * paletteEntryBytes;
      palette.push_back(Color{static_cast<std::uint8_t>(in.U8(e + 2)), static_cast<std::uint8_t>(in.U8(e + 1)),
                              static_cast<std::uint8_t>(in.U8(e))});
    }
    palette.resize(std::size_t{1} << bits, Color{0, 0, 0});
  }

  PixelBuffer picture(kPictureSize, kPictureSize);
  const int rows = static_cast<int>(std::min<std::int64_t>(height, kPictureSize));
  const int columns = static_cast<int>(std::min<std::int64_t>(width, kPictureSize));
  if (runLength) {
    if (!in.Holds(dataOffset, 0)) Fail("the pixel data is cut short");
    // Width and height are below 2^31: their products fit in 64 bits.
    const std::uint64_t pairs = (in.Size() - dataOffset) / 2;
    const std::uint64_t pixelsPerPair = static_cast<std::uint64_t>(std::max<std::int64_t>(255, width));
    const std::uint64_t pixels = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    if ((pixels + pixelsPerPair - 1) / pixelsPerPair > pairs)
      Fail("a run-length picture of " + std::to_string(width) + " x " + std::to_string(height) +
           " pixels, more than its " + std::to_string(in.Size() - dataOffset) + " bytes of data could cover");
    const std::uint64_t stride = (static_cast<std::uint64_t>(width) + 3) / 4 * 4;
    if (static_cast<std::uint64_t>(height) > kMaxRunLengthPictureBytes / stride)
      Fail("a run-length picture of " + std::to_string(width) + " x " + std::to_string(height) + " pixels");
    const std::vector<std::uint8_t> indices = RunLengthIndices(in, dataOffset, width, height, static_cast<int>(bits));
    for (int y = 0; y < rows; ++y) {
      for (int x = 0; x < columns; ++x)
        picture.Set(x, y, palette[indices[static_cast<std::size_t>(y * kPictureSize + x)]]);
    }
    return picture;
  }

  // Rows are padded to four bytes; the whole pixel data must be there. The stride is below 2^37.
  const std::uint64_t stride = (static_cast<std::uint64_t>(width) * bits + 31) / 32 * 4;
  if (!in.Holds(dataOffset, 0) || static_cast<std::uint64_t>(height) > (in.Size() - dataOffset) / stride)
    Fail("the pixel data is cut short");

  for (int y = 0; y < rows; ++y) {
    const std::uint64_t fileRow = static_cast<std::uint64_t>(topDown ? y : height - 1 - y);
    const std::uint64_t row = dataOffset + fileRow * stride;
    for (int x = 0; x < columns; ++x) {
      const std::uint64_t column = static_cast<std::uint64_t>(x);
      Color c;
      if (bits == 16 || (bits == 32 && bitFields)) {
        const std::uint32_t v = bits == 16 ? in.U16(row + column * 2) : in.U32(row + column * 4);
        c = Color{red.Of(v), green.Of(v), blue.Of(v)};
      } else if (bits >= 24) {
        const std::uint64_t p = row + column * (bits / 8);
        c = Color{static_cast<std::uint8_t>(in.U8(p + 2)), static_cast<std::uint8_t>(in.U8(p + 1)),
                  static_cast<std::uint8_t>(in.U8(p))};
      } else {
        const std::uint64_t bit = column * bits;
        c = palette[(in.U8(row + bit / 8) >> (8 - bits - bit % 8)) & ((1u << bits) - 1)];
      }
      picture.Set(x, y, c);
    }
  }
  return picture;
}

}  // namespace kansu
