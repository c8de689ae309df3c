// The built-in pi picture and its toolkit-free decoder, against the desktop's loader (Qt's
// reader) on the same files.

#include "app/builtin_pi_picture.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/bmp_decode.h"
#include "app/window/pi_picture.h"

namespace kansu {
namespace {

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// What the desktop's loader makes of these bytes as the file Pai16.bmp.
PixelBuffer LoadedByTheDesktop(const std::string& bytes) {
  QTemporaryDir dir;
  QFile f(dir.filePath("Pai16.bmp"));
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()))
    throw std::runtime_error("cannot write the test picture");
  f.close();
  return LoadPiPicture(dir.path().toStdString());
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
  for (int i = 0; i < l.height; ++i) {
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

TEST(BitmapDecoder, GivesThePixelsTheDesktopsLoaderGives) {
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
      {"32 bits, 10-bit channels", {.bits = 32, .compression = 3, .masks = {0x3FF00000, 0x000FFC00, 0x000003FF}}},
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
    EXPECT_EQ(DecodePiBitmap(Bytes(bitmap)), LoadedByTheDesktop(bitmap)) << c.name;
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
  };
  const std::vector<Case> cases = {
      {"empty", "", "no bitmap file header"},
      {"not a bitmap", "\x89PNG\r\n\x1a\n" + std::string(40, '\0'), "no bitmap file header"},
      {"run-length with 24 bits", Bitmap({.compression = 1}), "compression 1"},
      {"bit fields with 8 bits", Bitmap({.bits = 8, .compression = 3}), "compression 3"},
      {"12 bits", Bitmap({.bits = 12}), "12 bits per pixel"},
      {"no width", Bitmap({.width = 0}), "a size of 0 x 16"},
      {"pixel data cut short", truncated, "cut short"},
      {"unknown header", oddHeader, "an info header of 20 bytes"},
      {"two planes", twoPlanes, "2 planes"},
  };
  for (const Case& c : cases) {
    // The same decision as the desktop's loader.
    EXPECT_ANY_THROW(LoadedByTheDesktop(c.bytes)) << c.name << ": the desktop loads it";
    try {
      DecodePiBitmap(Bytes(c.bytes));
      ADD_FAILURE() << c.name << ": decoded";
    } catch (const BitmapError& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << c.name << ": " << e.what();
    }
  }
}

}  // namespace
}  // namespace kansu
