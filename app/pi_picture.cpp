/*
 * Loads the pi picture through Qt. The file is opened and read whole, and its bitmap header is
 * checked so that an uncompressed bitmap really holds the pixel rows it promises. Qt's BMP reader
 * then decodes it, and its top-left pixels, 16 x 16 at most, are copied onto the 16 x 16 picture
 * that is returned.
 */
#include "app/pi_picture.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QString>

#include <cstdint>

namespace kansu {

namespace {

// Little-endian: the byte at `at` is the lowest, so 28 00 00 00 gives 40. The caller keeps `at +
// 3` inside the data, as the size checks below do.
std::uint32_t U32(const QByteArray& b, int at) {
  auto u = [&](int i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + i])); };
  return u(0) | (u(1) << 8) | (u(2) << 16) | (u(3) << 24);
}
std::uint16_t U16(const QByteArray& b, int at) {
  auto u = [&](int i) { return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at + i])); };
  return static_cast<std::uint16_t>(u(0) | (u(1) << 8));
}

// Qt's reader accepts a truncated uncompressed bitmap and leaves the missing rows undefined, so
// the header is checked first: the file must hold the pixel data its header promises.
bool UncompressedDataComplete(const QByteArray& data) {
  if (data.size() < 26 || data[0] != 'B' || data[1] != 'M') return false;
  const std::uint32_t dibSize = U32(data, 14);
  std::int64_t width = 0;
  std::int64_t height = 0;
  int bits = 0;
  std::uint32_t compression = 0;
  // The core header has 16-bit width, height and bit count at offsets 18, 20 and 24; a planes
  // field sits between them.
  if (dibSize == 12) {  // OS/2 core header
    width = U16(data, 18);
    height = U16(data, 20);
    bits = U16(data, 24);
  } else {
    if (dibSize < 40 || data.size() < 34) return false;
    // Signed 32-bit values. A negative height marks rows stored top-down, which is why only its
    // size counts below.
    width = static_cast<std::int32_t>(U32(data, 18));
    height = static_cast<std::int32_t>(U32(data, 22));
    bits = U16(data, 28);
    compression = U32(data, 30);
  }
  if (width <= 0 || height == 0) return false;
  if (height < 0) height = -height;
  // Run-length and bit-field data: Qt's reader checks those as it decodes them.
  if (compression != 0 && compression != 3) return true;
  // Each row is padded to a multiple of 4 bytes. Width 16 at 1 bit gives 4 bytes a row, so 16 rows
  // at offset 62 need at least 126 bytes. The 64-bit arithmetic keeps the product from
  // overflowing.
  const std::int64_t stride = ((width * bits + 31) / 32) * 4;
  const std::int64_t offset = U32(data, 10);
  return offset + stride * height <= data.size();
}

}  // namespace

PixelBuffer LoadPiPicture(const std::string& directory) {
  const QDir dir(directory.empty() ? QDir::currentPath() : QString::fromStdString(directory));
  const QString path = QDir::cleanPath(dir.absoluteFilePath(QString::fromLatin1(kPiPictureName)));

  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    throw StartupError(("ファイル " + path + " は開けません。 " + file.errorString() + " ")
                           .toStdString());
  }
  const QByteArray data = file.readAll();
  // A failure while reading is reported in the same words as a failure to open.
  if (file.error() != QFileDevice::NoError) {
    throw StartupError(("ファイル " + path + " は開けません。 " + file.errorString() + " ")
                           .toStdString());
  }
  file.close();

  const std::string invalid = "ビットマップイメージが不正です.";
  if (!UncompressedDataComplete(data)) throw StartupError(invalid);
  QBuffer buffer;
  buffer.setData(data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "bmp");
  // The reader decodes as BMP whatever the content claims to be.
  reader.setDecideFormatFromContent(false);
  QImage image = reader.read();
  if (image.isNull()) throw StartupError(invalid);
  // RGB32 lets each scan line be read as an array of QRgb.
  image = image.convertToFormat(QImage::Format_RGB32);

  PixelBuffer picture(16, 16);
  const int w = std::min(image.width(), 16);
  const int h = std::min(image.height(), 16);
  for (int y = 0; y < h; ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      picture.Set(x, y,
                  Color{static_cast<std::uint8_t>(qRed(row[x])),
                        static_cast<std::uint8_t>(qGreen(row[x])),
                        static_cast<std::uint8_t>(qBlue(row[x]))});
    }
  }
  return picture;
}

}  // namespace kansu
