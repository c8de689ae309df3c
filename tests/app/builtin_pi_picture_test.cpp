// The built-in pi picture and the one bitmap decoder (DecodePiBitmap), against an independent
// decoder, Qt's image reader, on the formats both read; and the decoder's rules for files that are
// not what their headers say.

#include "app/builtin_pi_picture.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/bmp_decode.h"
#include "app/pi_picture_file.h"

namespace kansu {
namespace {

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// What Qt's image reader makes of these bytes, drawn at (0, 0) onto a white 16 x 16 picture, or
// nothing when it refuses them. Qt leaves the pixels that run-length data skips undefined, so it
// is given a picture of the bitmap's size filled with colour index 0 to decode into.
std::optional<PixelBuffer> ReadByQt(const std::string& bytes) {
  const QByteArray data = QByteArray::fromStdString(bytes);
  QBuffer buffer;
  buffer.setData(data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "bmp");
  reader.setDecideFormatFromContent(false);
  QImage image;
  const auto u32 = [&](int at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(data[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(data[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(data[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(data[at + 3])) << 24;
  };
  if (data.size() >= 54 && u32(14) == 40 && (u32(30) == 1 || u32(30) == 2)) {
    image = QImage(static_cast<int>(u32(18)), static_cast<int>(u32(22)), QImage::Format_Indexed8);
    image.fill(0);
    if (!reader.read(&image)) return std::nullopt;
  } else {
    image = reader.read();
  }
  if (image.isNull()) return std::nullopt;
  image = image.convertToFormat(QImage::Format_RGB32);  // indices past the table: black
  PixelBuffer picture(16, 16);
  for (int y = 0; y < std::min(image.height(), 16); ++y)
    for (int x = 0; x < std::min(image.width(), 16); ++x) {
      const QRgb c = image.pixel(x, y);
      picture.Set(x, y, Color{static_cast<std::uint8_t>(qRed(c)), static_cast<std::uint8_t>(qGreen(c)),
                              static_cast<std::uint8_t>(qBlue(c))});
    }
  return picture;
}

TEST(BuiltInPiPicture, HoldsTheAssetsBytes) {
  QFile f(QStringLiteral(KANSU_SOURCE_DIR "/assets/Pai16.bmp"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray file = f.readAll();
  const auto built = BuiltInPiBitmap();
  EXPECT_EQ(std::string(built.begin(), built.end()), file.toStdString());
}

TEST(BuiltInPiPicture, EqualsWhatTheDesktopLoadsFromTheFile) {
  const PixelBuffer builtIn = BuiltInPiPicture();
  EXPECT_EQ(builtIn, LoadPiPicture(KANSU_SOURCE_DIR "/assets"));
  const auto built = BuiltInPiBitmap();
  EXPECT_EQ(builtIn, ReadByQt(std::string(built.begin(), built.end()))) << "Qt's reader reads it otherwise";
  // The pi sign in the top-left 16 x 11, the rows below white.
  EXPECT_EQ(builtIn.Width(), 16);
  EXPECT_EQ(builtIn.Height(), 16);
  int black = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      if (y >= 11) {
        EXPECT_EQ(builtIn.At(x, y), colors::White) << x << "," << y;
      }
      black += builtIn.At(x, y) == colors::Black;
    }
  EXPECT_GT(black, 20);
  EXPECT_EQ(builtIn.At(0, 3), colors::Black);  // the left foot of the bar
}

// ---- Bitmaps written byte by byte ----

void Put(std::string& s, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

struct Layout {
  int width = 16;
  int height = 16;
  bool topDown = false;
  int bits = 24;
  bool coreHeader = false;    // the 12-byte header (3-byte colour table entries)
  std::uint32_t colorsUsed = 0;
  std::uint32_t compression = 0;
  std::vector<std::uint32_t> masks = {};  // red, green, blue: after the header (bit fields)
  std::string data = {};                  // the pixel data as given (run-length), else made
};

// A colour packed into a 16- or 32-bit value by masks (the top bits of each channel).
std::uint32_t Pack(const Color& c, const std::vector<std::uint32_t>& masks) {
  std::uint32_t v = 0;
  const std::uint8_t channels[] = {c.r, c.g, c.b};
  for (int i = 0; i < 3; ++i) {
    const std::uint32_t m = masks[static_cast<std::size_t>(i)];
    int shift = 0, width = 0;
    // A mask may reach the top bit: a shift by 32 would be undefined.
    while (shift < 32 && !((m >> shift) & 1)) ++shift;
    if (shift == 32) continue;  // an empty mask holds nothing of the channel
    while (shift + width < 32 && ((m >> (shift + width)) & 1)) ++width;
    v |= (static_cast<std::uint32_t>(channels[i]) >> (8 - std::min(width, 8))) << shift;
  }
  return v;
}

// A distinct colour for every pixel (direct formats), or an index into the table (others).
Color Direct(int x, int y) {
  return Color{static_cast<std::uint8_t>(x * 9 + 1), static_cast<std::uint8_t>(y * 13 + 2),
               static_cast<std::uint8_t>((x + y) * 5 + 3)};
}
std::uint32_t Index(const Layout& l, int x, int y) {
  const std::uint32_t entries = l.colorsUsed ? l.colorsUsed : (1u << l.bits);
  return static_cast<std::uint32_t>(x * 3 + y * 7) % entries;
}
Color Entry(std::uint32_t i) {
  return Color{static_cast<std::uint8_t>(i * 37 + 5), static_cast<std::uint8_t>(i * 11 + 100),
               static_cast<std::uint8_t>(255 - i * 3)};
}

std::string Bitmap(const Layout& l) {
  std::string table;
  if (l.bits <= 8) {
    const std::uint32_t entries = l.colorsUsed ? l.colorsUsed : (1u << l.bits);
    for (std::uint32_t i = 0; i < entries; ++i) {
      const Color c = Entry(i);
      table += static_cast<char>(c.b), table += static_cast<char>(c.g), table += static_cast<char>(c.r);
      if (!l.coreHeader) table += '\0';
    }
  }
  const int stride = (l.width * l.bits + 31) / 32 * 4;
  std::string pixels;
  for (int i = 0; i < l.height && l.data.empty(); ++i) {
    const int y = l.topDown ? i : l.height - 1 - i;
    std::string row(static_cast<std::size_t>(stride), '\0');
    for (int x = 0; x < l.width; ++x) {
      if (l.bits == 24 || (l.bits == 32 && l.masks.empty())) {
        const Color c = Direct(x, y);
        const std::size_t p = static_cast<std::size_t>(x * l.bits / 8);
        row[p] = static_cast<char>(c.b), row[p + 1] = static_cast<char>(c.g), row[p + 2] = static_cast<char>(c.r);
        if (l.bits == 32) row[p + 3] = static_cast<char>(0x5A);  // ignored
      } else if (l.bits == 16 || (l.bits == 32 && !l.masks.empty())) {
        const std::vector<std::uint32_t> masks =
            l.masks.empty() ? std::vector<std::uint32_t>{0x7C00, 0x03E0, 0x001F} : l.masks;
        const std::uint32_t v = Pack(Direct(x, y), masks);
        for (int i = 0; i < l.bits / 8; ++i)
          row[static_cast<std::size_t>(x * l.bits / 8 + i)] = static_cast<char>(v >> (8 * i));
      } else if (l.bits <= 8) {
        const int bit = x * l.bits;
        auto& b = reinterpret_cast<unsigned char&>(row[static_cast<std::size_t>(bit / 8)]);
        b = static_cast<unsigned char>(b | (Index(l, x, y) << (8 - l.bits - bit % 8)));
      }
    }
    pixels += row;
  }
  if (!l.data.empty()) pixels = l.data;
  std::string masks;
  for (std::uint32_t m : l.masks) Put(masks, m, 4);
  table = masks + table;
  const std::uint32_t headerSize = l.coreHeader ? 12 : 40;
  const std::uint32_t offset = 14 + headerSize + static_cast<std::uint32_t>(table.size());
  std::string s = "BM";
  Put(s, offset + static_cast<std::uint32_t>(pixels.size()), 4);
  Put(s, 0, 4);
  Put(s, offset, 4);
  Put(s, headerSize, 4);
  if (l.coreHeader) {
    Put(s, static_cast<std::uint32_t>(l.width), 2);
    Put(s, static_cast<std::uint32_t>(l.height), 2);
    Put(s, 1, 2);
    Put(s, static_cast<std::uint32_t>(l.bits), 2);
  } else {
    Put(s, static_cast<std::uint32_t>(l.width), 4);
    Put(s, static_cast<std::uint32_t>(l.topDown ? -l.height : l.height), 4);
    Put(s, 1, 2);
    Put(s, static_cast<std::uint32_t>(l.bits), 2);
    Put(s, l.compression, 4);
    Put(s, static_cast<std::uint32_t>(pixels.size()), 4);
    Put(s, 3780, 4);
    Put(s, 3780, 4);
    Put(s, l.colorsUsed, 4);
    Put(s, 0, 4);
  }
  return s + table + pixels;
}

TEST(BitmapDecoder, GivesThePixelsQtsReaderGives) {
  struct Case {
    const char* name;
    Layout layout;
  };
  const std::vector<Case> cases = {
      {"24 bits", {}},
      {"24 bits, top-down", {.topDown = true}},
      {"24 bits, padded rows", {.width = 15, .height = 11}},
      {"32 bits", {.bits = 32}},
      {"8 bits", {.bits = 8}},
      {"8 bits, short table", {.bits = 8, .colorsUsed = 20}},
      {"4 bits, odd width", {.width = 13, .height = 16, .bits = 4}},
      {"1 bit", {.width = 16, .height = 11, .bits = 1}},
      {"1 bit, top-down", {.width = 9, .height = 16, .topDown = true, .bits = 1}},
      {"core header, 24 bits", {.coreHeader = true}},
      {"core header, 8 bits", {.bits = 8, .coreHeader = true}},
      {"smaller picture", {.width = 5, .height = 3}},
      {"larger picture, cut", {.width = 40, .height = 30}},
      {"larger picture, top-down, 4 bits", {.width = 33, .height = 20, .topDown = true, .bits = 4}},
      {"16 bits, 5-5-5", {.bits = 16}},
      {"16 bits, 5-6-5 bit fields", {.bits = 16, .compression = 3, .masks = {0xF800, 0x07E0, 0x001F}}},
      {"16 bits, 5-5-5 bit fields, odd width", {.width = 11, .height = 7, .bits = 16, .compression = 3, .masks = {0x7C00, 0x03E0, 0x001F}}},
      {"32 bits, bit fields", {.bits = 32, .compression = 3, .masks = {0xFF000000, 0x00FF0000, 0x0000FF00}}},
      {"8 bits, indices past a 2-entry table", {.bits = 8, .colorsUsed = 2, .data = std::string(16 * 16, '\x07')}},
      // Runs, a literal run, a move, an end of row, and an early end of the picture.
      {"run-length, 8 bits",
       {.width = 16, .height = 16, .bits = 8, .compression = 1,
        .data = std::string("\x05\x03\x00\x03\x07\x08\x09\x00\x08\x04\x00\x00", 12) +
                std::string("\x08\x21\x00\x02\x04\x02\x03\x33\x00\x00", 10) +
                std::string("\x02\xFE\x00\x01", 4)}},
      {"run-length, 4 bits",
       {.width = 13, .height = 12, .bits = 4, .compression = 2,
        .data = std::string("\x07\x12\x00\x05\x34\x56\x70\x00\x00\x00", 10) +
                std::string("\x0D\xAB\x00\x00\x00\x02\x03\x05\x04\xCD\x00\x01", 12)}},
  };
  for (const Case& c : cases) {
    const std::string bitmap = Bitmap(c.layout);
    const std::optional<PixelBuffer> qt = ReadByQt(bitmap);
    ASSERT_TRUE(qt) << c.name << ": Qt's reader refuses it";
    EXPECT_EQ(DecodePiBitmap(Bytes(bitmap)), *qt) << c.name;
  }
}

TEST(BitmapDecoder, RefusesWhatItDoesNotReadAndSaysWhy) {
  std::string truncated = Bitmap({});
  truncated.resize(truncated.size() - 1);
  std::string oddHeader = Bitmap({});
  oddHeader[14] = 20;
  std::string twoPlanes = Bitmap({});
  twoPlanes[26] = 2;
  struct Case {
    const char* name;
    std::string bytes;
    std::string reason;  // a part of the message
    bool qtReadsIt = false;  // Qt's reader takes a cut bitmap, leaving the missing rows undefined
  };
  const std::vector<Case> cases = {
      {"empty", "", "no bitmap file header"},
      {"not a bitmap", "\x89PNG\r\n\x1a\n" + std::string(40, '\0'), "no bitmap file header"},
      {"run-length with 24 bits", Bitmap({.compression = 1}), "compression 1"},
      {"bit fields with 8 bits", Bitmap({.bits = 8, .compression = 3}), "compression 3"},
      {"12 bits", Bitmap({.bits = 12}), "12 bits per pixel"},
      {"no width", Bitmap({.width = 0}), "a size of 0 x 16"},
      {"pixel data cut short", truncated, "cut short", true},
      {"unknown header", oddHeader, "an info header of 20 bytes"},
      {"two planes", twoPlanes, "2 planes"},
  };
  for (const Case& c : cases) {
    // The same decision as Qt's reader.
    if (!c.qtReadsIt) {
      EXPECT_FALSE(ReadByQt(c.bytes)) << c.name << ": Qt's reader reads it";
    }
    try {
      DecodePiBitmap(Bytes(c.bytes));
      ADD_FAILURE() << c.name << ": decoded";
    } catch (const BitmapError& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << c.name << ": " << e.what();
    }
  }
}

// The bytes with the 32-bit little-endian field at `at` replaced.
std::string Patched(std::string bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
  return bytes;
}

// Run-length data of a few rows ending with its end-of-picture code (8 and 4 bits).
const std::string kRuns8("\x05\x03\x00\x03\x07\x08\x09\x00\x08\x04\x00\x00\x08\x21\x00\x00\x00\x01", 18);
const std::string kRuns4("\x07\x12\x00\x05\x34\x56\x70\x00\x00\x00\x0D\xAB\x00\x00\x00\x01", 16);

// Runs of 255 pixels of index 1, `count` of them, then the end of the picture.
std::string RunsOf255(int count) {
  std::string runs;
  for (int i = 0; i < count; ++i) runs += "\xFF\1";
  return runs + std::string("\0\1", 2);
}

TEST(BitmapDecoder, RefusesHeadersThatClaimWhatTheFileDoesNotHold) {
  // Decoded from a buffer of exactly the file's size, so that under AddressSanitizer a read one
  // byte outside it, before or after, is a failure of its own.
  std::string longHeader = Patched(Bitmap({}), 14, 124);
  longHeader.resize(100);
  std::string shortTable = Bitmap({.bits = 8});
  shortTable.resize(14 + 40 + 100);
  const std::vector<std::uint32_t> allBits = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
  constexpr int kIntMax = 2147483647;
  struct Case {
    const char* name;
    std::string bytes;
    std::string reason;  // a part of the message
  };
  const std::vector<Case> cases = {
      // 14 + 0xFFFFFFF0 wraps to 0xFFFFFFFE in 32 bits: the table would start 2 bytes before the file.
      {"info header of 0xFFFFFFF0 bytes, 1 bit, 2 colours",
       Patched(Bitmap({.height = 11, .bits = 1, .colorsUsed = 2}), 14, 0xFFFFFFF0), "an info header of 4294967280 bytes"},
      {"info header of 0xFFFFFFF0 bytes, 24 bits", Patched(Bitmap({}), 14, 0xFFFFFFF0), "an info header of 4294967280 bytes"},
      {"info header of 41 bytes", Patched(Bitmap({}), 14, 41), "an info header of 41 bytes"},
      {"info header longer than the file", longHeader, "the info header is cut short"},
      {"masks of 0xFFFFFFFF", Bitmap({.bits = 32, .compression = 3, .masks = allBits}), "overlap"},
      {"16-bit masks wider than 16 bits", Bitmap({.bits = 16, .compression = 3, .masks = {0xFF0000, 0xFF00, 0xFF}}),
       "wider than 16 bits"},
      {"masks not one run of bits", Bitmap({.bits = 32, .compression = 3, .masks = {0xF0F00000, 0xFF000, 0xFFF}}),
       "not each one run of bits"},
      {"bit fields in an OS/2 header", Patched(Bitmap({.bits = 32, .compression = 3, .masks = {0xFF0000, 0xFF00, 0xFF}}), 14, 64),
       "in an OS/2 header"},
      {"run-length, 8 bits, 30000 x 30000", Bitmap({.width = 30000, .height = 30000, .bits = 8, .compression = 1, .data = kRuns8}),
       "a run-length picture of 30000 x 30000 pixels, more than its 18 bytes of data could cover"},
      {"run-length, 4 bits, 30000 x 30000", Bitmap({.width = 30000, .height = 30000, .bits = 4, .compression = 2, .data = kRuns4}),
       "more than its 16 bytes of data could cover"},
      {"run-length, 8 bits, 2^31 - 1 rows", Bitmap({.height = kIntMax, .bits = 8, .compression = 1, .data = kRuns8}),
       "a run-length picture of 16 x 2147483647 pixels, more than"},
      {"run-length, 4 bits, 2^31 - 1 rows", Bitmap({.height = kIntMax, .bits = 4, .compression = 2, .data = kRuns4}),
       "a run-length picture of 16 x 2147483647 pixels, more than"},
      // Data enough for 1 x 20,000,000, but over 64 MiB with each row padded to four bytes.
      {"run-length, 1 x 20000000", Bitmap({.width = 1, .height = 20000000, .bits = 8, .compression = 1, .data = RunsOf255(20000000 / 255 + 1)}),
       "a run-length picture of 1 x 20000000 pixels"},
      {"run-length, top-down", Bitmap({.topDown = true, .bits = 8, .compression = 1, .data = kRuns8}), "top-down"},
      {"colour count 0xFFFFFFFF, 8 bits", Patched(Bitmap({.bits = 8}), 46, 0xFFFFFFFF),
       "a colour table of 4294967295 entries, more than 8-bit pixels can index"},
      {"colour count 3, 1 bit", Patched(Bitmap({.bits = 1}), 46, 3), "a colour table of 3 entries, more than 1-bit pixels can index"},
      {"colour table past the end", shortTable, "the colour table is cut short"},
      {"pixel offset 0xFFFFFFFF", Patched(Bitmap({}), 10, 0xFFFFFFFF), "the pixel data is cut short"},
      {"width 2^31 - 1, 1 bit", Patched(Bitmap({.height = 1, .bits = 1}), 18, kIntMax),
       "the pixel data is cut short"},
      {"height -2^31", Patched(Bitmap({}), 22, 0x80000000), "the pixel data is cut short"},
  };
  for (const Case& c : cases) {
    try {
      DecodePiBitmap(Bytes(c.bytes));
      ADD_FAILURE() << c.name << ": decoded";
    } catch (const BitmapError& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << c.name << ": " << e.what();
    }
  }
}

TEST(BitmapDecoder, ScalesChannelsOfMoreThanEightBitsToTheirTopBits) {
  // 32 bits with 10-bit channels (red 0x3FF00000, green 0x000FFC00, blue 0x000003FF): a value v
  // of n bits is v * 256 / 2^n. One row of three pixels.
  const auto pixel = [](std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    std::string p;
    Put(p, r << 20 | g << 10 | b, 4);
    return p;
  };
  const std::string row = pixel(1023, 512, 3) + pixel(4, 1020, 0) + pixel(0, 0, 1023);
  const PixelBuffer picture = DecodePiBitmap(Bytes(Bitmap(
      {.width = 3, .height = 1, .bits = 32, .compression = 3, .masks = {0x3FF00000, 0x000FFC00, 0x000003FF}, .data = row})));
  EXPECT_EQ(picture.At(0, 0), (Color{255, 128, 0}));
  EXPECT_EQ(picture.At(1, 0), (Color{1, 255, 0}));
  EXPECT_EQ(picture.At(2, 0), (Color{0, 0, 255}));
  EXPECT_EQ(picture.At(3, 0), colors::White);
}

TEST(BitmapDecoder, ReadsRunLengthDataOnlyAsFarAsThePictureGoes) {
  // Index i of the table is Entry(i); rows are counted from the top of the picture.
  struct Case {
    const char* name;
    Layout layout;
    std::vector<std::string> rows;  // the indices of the top rows, '.' outside the picture
  };
  const std::vector<Case> cases = {
      // Bottom row: a run of 9 (the last 4 past the row's 5 pixels), a literal run of 4 wholly
      // past it; the next row: a run of 3, then a move 240 rows up, past the top: the end.
      {"runs past the end of their row",
       {.width = 5, .height = 3, .bits = 8, .compression = 1,
        .data = std::string("\x09\x04\x00\x04\x01\x02\x03\x04\x00\x00\x03\x09\x00\x02\x00\xF0\x04\x05", 18)},
       {"00000...........", "99900...........", "44444..........."}},
      // A literal run of 9 pixels whose bytes end after 3 of its 5: the picture ends before it.
      {"data ending inside a literal run",
       {.width = 4, .height = 2, .bits = 4, .compression = 2, .data = std::string("\x04\x9A\x00\x00\x00\x09\x12\x34", 8)},
       {"0000............", "9A9A............"}},
      // A move's two bytes cut off: the picture ends at the move.
      {"data ending inside a move",
       {.width = 4, .height = 1, .bits = 8, .compression = 1, .data = std::string("\x02\x07\x00\x02\x01", 5)},
       {"7700............"}},
      // The file ends after the first byte of a code.
      {"data ending after one byte",
       {.width = 3, .height = 1, .bits = 8, .compression = 1, .data = std::string("\x01\x05\x03", 3)},
       {"500............."}},
  };
  for (const Case& c : cases) {
    const PixelBuffer picture = DecodePiBitmap(Bytes(Bitmap(c.layout)));
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const char want = y < static_cast<int>(c.rows.size()) ? c.rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] : '.';
        const Color expected = want == '.' ? colors::White : Entry(static_cast<std::uint32_t>(std::stoi(std::string(1, want), nullptr, 16)));
        EXPECT_EQ(picture.At(x, y), expected) << c.name << ": pixel (" << x << ", " << y << ")";
      }
  }
}

TEST(BitmapDecoder, EveryPrefixOfAFileIsDecodedWithinItOrRefused) {
  // Each kind cut at every length, each prefix in a buffer of its own size (AddressSanitizer sees
  // a read past it). Uncompressed data must be whole; run-length data may end anywhere.
  struct Case {
    const char* name;
    Layout layout;
  };
  const std::vector<Case> cases = {
      {"24 bits", {.width = 5, .height = 3}},
      {"core header, 8 bits", {.width = 3, .height = 2, .bits = 8, .coreHeader = true}},
      {"1 bit", {.width = 9, .height = 2, .bits = 1}},
      {"16 bits, bit fields", {.width = 3, .height = 2, .bits = 16, .compression = 3, .masks = {0xF800, 0x07E0, 0x001F}}},
      {"run-length, 8 bits", {.width = 16, .height = 3, .bits = 8, .compression = 1, .data = kRuns8}},
      {"run-length, 4 bits", {.width = 13, .height = 3, .bits = 4, .compression = 2, .data = kRuns4}},
  };
  for (const Case& c : cases) {
    const std::string whole = Bitmap(c.layout);
    const PixelBuffer full = DecodePiBitmap(Bytes(whole));
    const bool runLength = c.layout.compression == 1 || c.layout.compression == 2;
    const std::uint32_t dataOffset = static_cast<std::uint8_t>(whole[10]) | static_cast<std::uint8_t>(whole[11]) << 8;
    for (std::size_t length = 0; length < whole.size(); ++length) {
      const std::vector<std::uint8_t> prefix(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
      try {
        const PixelBuffer picture = DecodePiBitmap(prefix);
        EXPECT_TRUE(runLength && length >= dataOffset) << c.name << ": decoded " << length << " of " << whole.size() << " bytes";
        if (length + 2 >= whole.size()) {
          EXPECT_EQ(picture, full) << c.name << ": without its end code";
        }
      } catch (const BitmapError&) {
        EXPECT_FALSE(runLength && length >= dataOffset + 2)
            << c.name << ": run-length data refused when cut at " << length << " of " << whole.size() << " bytes";
      }
    }
  }
}

}  // namespace
}  // namespace kansu
