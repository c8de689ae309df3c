// The text chunk that carries a picture's description inside its PNG file.

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "canvas/pixel_buffer.h"
#include "canvas/png_encoder.h"

namespace kansu {
namespace {

QImage Read(const std::string& png) {
  QImage image;
  image.loadFromData(QByteArray(png.data(), static_cast<qsizetype>(png.size())), "png");
  return image;
}

// Inserted into our own encoder's file and into one the toolkit wrote, the chunk is read back by
// the toolkit's PNG reader (which checks its CRC) with the same words, and the picture is as it
// was.
TEST(PngText, TheToolkitReadsTheDescriptionBackFromEitherEncodersFile) {
  PixelBuffer picture(3, 2);
  picture.Set(1, 1, Color{255, 0, 0});
  QImage qtPicture(3, 2, QImage::Format_RGB32);
  qtPicture.fill(Qt::white);
  QByteArray qtBytes;
  {
    QBuffer buffer(&qtBytes);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(qtPicture.save(&buffer, "png"));
  }
  const std::string text = "最大値は定義域の右端（図の外）でとります。<&>\"";
  for (const std::string& png : {EncodePng(picture, 0, 0, 3, 2), qtBytes.toStdString()}) {
    const std::string described = WithPngText(png, kPngDescriptionKeyword, text);
    EXPECT_EQ(described.size(), png.size() + PngTextChunk(kPngDescriptionKeyword, text).size());
    EXPECT_EQ(described.substr(37, 4), "iTXt") << "right after the header chunk";
    const QImage image = Read(described);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.text("Description").toStdString(), text);
    EXPECT_EQ(image.convertToFormat(QImage::Format_RGB32), Read(png).convertToFormat(QImage::Format_RGB32));
  }
}

TEST(PngText, ChunkLayout) {
  // length, "iTXt", keyword, NUL, flag 0, method 0, "ja", NUL, NUL, text, CRC.
  const std::string chunk = PngTextChunk("Description", std::string("a\0b", 3));
  const std::string data = std::string("Description\0\0\0ja\0\0ab", 20);
  ASSERT_EQ(chunk.size(), 4 + 4 + data.size() + 4);
  EXPECT_EQ(chunk.substr(0, 4), std::string("\0\0\0\x14", 4));
  EXPECT_EQ(chunk.substr(4, 4), "iTXt");
  EXPECT_EQ(chunk.substr(8, data.size()), data) << "a NUL in the text is left out";
}

TEST(PngText, BadKeywordsAndFilesAreRefused) {
  EXPECT_THROW(PngTextChunk("", "x"), std::invalid_argument);
  EXPECT_THROW(PngTextChunk(std::string(80, 'k'), "x"), std::invalid_argument);
  EXPECT_THROW(PngTextChunk("a\nb", "x"), std::invalid_argument);
  EXPECT_NO_THROW(PngTextChunk(std::string(79, 'k'), "x"));
  const std::string png = EncodePng(PixelBuffer(1, 1), 0, 0, 1, 1);
  for (const std::string& bad : {std::string(), png.substr(0, 32), "GIF89a" + png.substr(6),
                                 png.substr(0, 12) + "IDAT" + png.substr(16)}) {
    EXPECT_THROW(WithPngText(bad, "Description", "x"), std::invalid_argument);
  }
}

}  // namespace
}  // namespace kansu
