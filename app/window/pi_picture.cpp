#include "app/window/pi_picture.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace kansu {

namespace {

// The decoded picture may not take more than this; a compressed bitmap that claims a huge size is
// refused at once instead of being allocated.
constexpr std::int64_t kMaxDecodedBytes = 64 * 1024 * 1024;

std::uint32_t U32(const QByteArray& b, int at) {
  auto u = [&](int i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + i])); };
  return u(0) | (u(1) << 8) | (u(2) << 16) | (u(3) << 24);
}
std::uint16_t U16(const QByteArray& b, int at) {
  auto u = [&](int i) { return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at + i])); };
  return static_cast<std::uint16_t>(u(0) | (u(1) << 8));
}

struct BmpLayout {
  std::int64_t width = 0;
  std::int64_t height = 0;  // rows, whatever their order
  int bits = 0;
  std::uint32_t compression = 0;
  bool RunLength() const { return compression == 1 || compression == 2; }
};

// Qt's reader accepts a truncated uncompressed bitmap and leaves the missing rows undefined, so
// the header is checked first: a sane size, and the file must hold the pixel data it promises.
std::optional<BmpLayout> PlausibleLayout(const QByteArray& data) {
  if (data.size() < 26 || data[0] != 'B' || data[1] != 'M') return std::nullopt;
  const std::uint32_t dibSize = U32(data, 14);
  BmpLayout b;
  if (dibSize == 12) {  // OS/2 core header
    b.width = U16(data, 18);
    b.height = U16(data, 20);
    b.bits = U16(data, 24);
  } else {
    if (dibSize < 40 || data.size() < 14 + 40) return std::nullopt;
    b.width = static_cast<std::int32_t>(U32(data, 18));
    b.height = static_cast<std::int32_t>(U32(data, 22));
    b.bits = U16(data, 28);
    b.compression = U32(data, 30);
  }
  if (b.width <= 0 || b.height == 0 || b.bits == 0) return std::nullopt;
  if (b.height < 0) b.height = -b.height;
  if (b.RunLength()) {
    const bool bitsMatch = b.bits == (b.compression == 1 ? 8 : 4);
    if (!bitsMatch) return std::nullopt;
    // Decoded into a picture we allocate (see LoadPiPicture): one byte a pixel, each row padded
    // to four bytes as QImage lays out Format_Indexed8.
    const std::int64_t stride = (b.width + 3) / 4 * 4;
    if (b.height > kMaxDecodedBytes / stride) return std::nullopt;
    // A few bytes of runs cannot describe a huge picture: a run (two bytes) covers at most 255
    // pixels, an end-of-line code (two bytes) at most the rest of a row. A picture larger than
    // its data could cover is refused before anything is allocated for it.
    const std::int64_t offset = U32(data, 10);
    if (offset > data.size()) return std::nullopt;
    const std::int64_t pairs = (data.size() - offset) / 2;  // under 2^24: no overflow below
    if (b.height > pairs * std::max<std::int64_t>(255, b.width) / b.width) return std::nullopt;
    return b;
  }
  if (b.compression != 0 && b.compression != 3) return std::nullopt;
  const std::int64_t stride = ((b.width * b.bits + 31) / 32) * 4;  // at most 2^45: no overflow
  const std::int64_t offset = U32(data, 10);
  if (offset > data.size()) return std::nullopt;
  // Divide rather than multiply: stride * height could overflow 64 bits.
  if (b.height > (data.size() - offset) / stride) return std::nullopt;
  return b;
}

}  // namespace

PixelBuffer LoadPiPicture(const std::string& directory) {
  const std::string path = PiPicturePath(directory);
  const std::optional<std::vector<std::uint8_t>> file = ReadPiPictureFile(path);
  const QByteArray data =
      file ? QByteArray::fromRawData(reinterpret_cast<const char*>(file->data()),
                                     static_cast<qsizetype>(file->size()))
           : QByteArray();
  const std::string invalid = kInvalidBitmapText;
  const std::optional<BmpLayout> layout = file ? PlausibleLayout(data) : std::nullopt;
  if (!layout) throw StartupError(invalid);

  QBuffer buffer;
  buffer.setData(data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "bmp");
  reader.setDecideFormatFromContent(false);  // a PNG named .bmp is not a bitmap
  reader.setAllocationLimit(static_cast<int>(kMaxDecodedBytes / (1024 * 1024)));
  QImage image;
  if (layout->RunLength()) {
    // Run-length data may skip pixels or end early, and Qt's reader leaves what it does not
    // write undefined. It decodes into a picture of the right size and format that it is given,
    // so give it one filled with colour index 0.
    image = QImage(static_cast<int>(layout->width), static_cast<int>(layout->height),
                   QImage::Format_Indexed8);
    if (image.isNull()) throw StartupError(invalid);
    image.fill(0);
    const uchar* const prepared = image.constBits();
    if (!reader.read(&image) || image.constBits() != prepared) throw StartupError(invalid);
  } else {
    image = reader.read();
  }
  if (image.isNull()) throw StartupError(invalid);

  // Only the top-left 16 x 16 pixels can reach the picture: cut them out before converting, so a
  // big picture is never converted whole.
  const QImage corner = image.copy(0, 0, std::min(image.width(), 16), std::min(image.height(), 16))
                            .convertToFormat(QImage::Format_RGB32);
  PixelBuffer picture(16, 16);
  for (int y = 0; y < corner.height(); ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(corner.constScanLine(y));
    for (int x = 0; x < corner.width(); ++x) {
      picture.Set(x, y,
                  Color{static_cast<std::uint8_t>(qRed(row[x])),
                        static_cast<std::uint8_t>(qGreen(row[x])),
                        static_cast<std::uint8_t>(qBlue(row[x]))});
    }
  }
  return picture;
}

}  // namespace kansu
