// The PNG files of pictures: read back by the toolkit's reader (libpng, which checks the zlib
// stream's checksum and every chunk's CRC) as exactly the pixels given, and small.

#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "canvas/pixel_buffer.h"
#include "canvas/png_encoder.h"

namespace kansu {
namespace {

QImage Read(const std::string& png) {
  QImage image;
  image.loadFromData(QByteArray(png.data(), static_cast<qsizetype>(png.size())), "png");
  return image.convertToFormat(QImage::Format_RGB32);
}

// Pixel (x, y) of the file's picture equals the picture's at (left + x, top + y), white outside.
void ExpectSamePixels(const PixelBuffer& picture, int left, int top, int width, int height) {
  const QImage image = Read(EncodePng(picture, left, top, width, height));
  ASSERT_EQ(image.width(), width);
  ASSERT_EQ(image.height(), height);
  int wrong = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int px = left + x, py = top + y;
      const bool inside = px >= 0 && py >= 0 && px < picture.Width() && py < picture.Height();
      const Color c = inside ? picture.At(px, py) : colors::White;
      if (image.pixel(x, y) != qRgb(c.r, c.g, c.b) && ++wrong <= 3) {
        ADD_FAILURE() << "pixel " << x << "," << y;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

// A drawing: white, a few lines and a filled band, as the views draw.
PixelBuffer Drawing(int width, int height) {
  PixelBuffer p(width, height);
  for (int x = 0; x < width; ++x) p.Set(x, height / 2, Color{0, 0, 128});
  for (int y = 0; y < height; ++y) p.Set(width / 3, y, Color{255, 0, 0});
  for (int y = height / 4; y < height / 3; ++y) {
    for (int x = width / 5; x < width / 2; ++x) p.Set(x, y, Color{192, 255, 255});
  }
  for (int k = 0; k < width && k < height; ++k) p.Set(k, k, Color{0, 128, 0});
  return p;
}

// Noise: no three bytes repeat by design, every byte value (the 8- and 9-bit literal codes).
PixelBuffer Noise(int width, int height) {
  PixelBuffer p(width, height);
  std::uint32_t state = 12345;
  const auto next = [&state] {
    state = state * 1103515245u + 12345u;
    return static_cast<std::uint8_t>(state >> 16);
  };
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) p.Set(x, y, Color{next(), next(), next()});
  }
  return p;
}

TEST(PngEncoder, TheReaderGetsBackExactlyThePixels) {
  PixelBuffer dot(3, 2);
  dot.Set(1, 1, Color{255, 0, 0});
  ExpectSamePixels(PixelBuffer(1, 1), 0, 0, 1, 1);
  ExpectSamePixels(dot, 0, 0, 3, 2);
  ExpectSamePixels(Drawing(730, 600), 0, 0, 730, 600);
  ExpectSamePixels(Noise(257, 131), 0, 0, 257, 131);
  // Half noise, half white: matches and literals alternate, and rows repeat past the window.
  PixelBuffer mixed = Drawing(4096, 12);
  const PixelBuffer noise = Noise(4096, 3);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4096; ++x) mixed.Set(x, 4 * y, noise.At(x, y));
  }
  ExpectSamePixels(mixed, 0, 0, 4096, 12);
  // A rectangle reaching outside the picture is white there.
  ExpectSamePixels(Drawing(40, 30), -7, 25, 60, 11);
}

TEST(PngEncoder, APictureOfLinesIsSmall) {
  const std::string png = EncodePng(Drawing(730, 600), 0, 0, 730, 600);
  const std::size_t raw = 600 * (1 + 3 * 730);
  EXPECT_LT(png.size(), raw / 50) << png.size() << " bytes";
}

}  // namespace
}  // namespace kansu
