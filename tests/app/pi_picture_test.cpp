#include "app/pi_picture_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <future>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/child_process.h"

namespace kansu {
namespace {

// ---- Writing bitmaps byte by byte ----

void Put16(std::string& s, std::uint16_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>(v >> 8);
}
void Put32(std::string& s, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

struct BmpHeader {
  std::int32_t width = 16;
  std::int32_t height = 16;  // negative: rows top-down
  std::uint16_t bits = 24;
  std::uint32_t compression = 0;  // 0 plain, 1 RLE8
  std::vector<Color> palette;
};

// File header + 40-byte info header + palette, then `pixels` as given.
std::string Bmp(const BmpHeader& h, const std::string& pixels) {
  const std::uint32_t offset = 14 + 40 + 4 * static_cast<std::uint32_t>(h.palette.size());
  std::string s = "BM";
  Put32(s, offset + static_cast<std::uint32_t>(pixels.size()));
  Put32(s, 0);
  Put32(s, offset);
  Put32(s, 40);
  Put32(s, static_cast<std::uint32_t>(h.width));
  Put32(s, static_cast<std::uint32_t>(h.height));
  Put16(s, 1);
  Put16(s, h.bits);
  Put32(s, h.compression);
  Put32(s, static_cast<std::uint32_t>(pixels.size()));
  Put32(s, 3780);
  Put32(s, 3780);
  Put32(s, static_cast<std::uint32_t>(h.palette.size()));
  Put32(s, 0);
  for (Color c : h.palette) {
    s += static_cast<char>(c.b);
    s += static_cast<char>(c.g);
    s += static_cast<char>(c.r);
    s += '\0';
  }
  return s + pixels;
}

using PixelFn = std::function<Color(int x, int y)>;

// A distinct colour for every pixel of a picture up to 255 x 255.
Color Pattern(int x, int y) {
  return Color{static_cast<std::uint8_t>(x * 9 + 1), static_cast<std::uint8_t>(y * 13 + 2),
               static_cast<std::uint8_t>((x + y) * 5 + 3)};
}

// Uncompressed 24- or 32-bit rows, bottom-up unless topDown.
std::string DirectBmp(int width, int height, int bits, bool topDown, const PixelFn& pixel) {
  const int bytes = bits / 8;
  const int stride = (width * bytes + 3) & ~3;
  std::string rows;
  for (int i = 0; i < height; ++i) {
    const int y = topDown ? i : height - 1 - i;
    std::string row;
    for (int x = 0; x < width; ++x) {
      const Color c = pixel(x, y);
      row += static_cast<char>(c.b);
      row += static_cast<char>(c.g);
      row += static_cast<char>(c.r);
      if (bytes == 4) row += '\0';
    }
    row.resize(static_cast<std::size_t>(stride), '\0');
    rows += row;
  }
  BmpHeader h;
  h.width = width;
  h.height = topDown ? -height : height;
  h.bits = static_cast<std::uint16_t>(bits);
  return Bmp(h, rows);
}

std::string Png() {
  QImage image(16, 16, QImage::Format_RGB32);
  image.fill(Qt::black);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes.toStdString();
}

// ---- The folder the picture is read from ----

class PiPictureTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }

  std::string Dir() const { return dir.path().toStdString(); }
  std::string PicturePath() const { return Dir() + "/Pai16.bmp"; }

  void Write(const std::string& bytes) const {
    QFile f(QString::fromStdString(PicturePath()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes.data(), static_cast<qint64>(bytes.size())),
              static_cast<qint64>(bytes.size()));
  }

  // Loads the picture; on failure returns the message. A load that has not returned after a
  // few seconds (a read that blocks) fails the test instead of hanging the suite.
  struct Outcome {
    std::optional<PixelBuffer> picture;
    std::string message;
  };
  Outcome Load() const {
    auto result = std::async(std::launch::async, [d = Dir()] {
      Outcome o;
      try {
        o.picture = LoadPiPicture(d);
      } catch (const StartupError& e) {
        o.message = e.what();
      }
      return o;
    });
    if (result.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
      ADD_FAILURE() << "LoadPiPicture did not return";
      UnblockFifo();
    }
    return result.get();
  }

  std::string CannotOpen(int error) const {
    return "ファイル " + PicturePath() + " は開けません。 " + std::strerror(error) + " ";
  }

  // A reader blocked on a FIFO gets end-of-file when a writer comes and goes.
  void UnblockFifo() const {
    const int fd = ::open(PicturePath().c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
  }

  QTemporaryDir dir;
};

const std::string kInvalid = "ビットマップイメージが不正です.";

TEST_F(PiPictureTest, MissingFileNamesTheFullPathAndTheSystemsReason) {
  EXPECT_EQ(Load().message, CannotOpen(ENOENT));
}

TEST_F(PiPictureTest, DirectoryInThePicturesPlaceCannotBeOpened) {
  ASSERT_TRUE(QDir(dir.path()).mkdir("Pai16.bmp"));
  EXPECT_EQ(Load().message, CannotOpen(EISDIR));
}

TEST_F(PiPictureTest, SymbolicLinkLoopCannotBeOpened) {
  ASSERT_EQ(::symlink("Pai16.bmp", PicturePath().c_str()), 0);
  EXPECT_EQ(Load().message, CannotOpen(ELOOP));
}

TEST_F(PiPictureTest, FolderThatIsAFileCannotHoldThePicture) {
  // The named folder is an ordinary file, so the picture's path goes through a non-directory.
  const std::string file = Dir() + "/plain";
  QFile f(QString::fromStdString(file));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  try {
    LoadPiPicture(file);
    FAIL() << "loaded through a file";
  } catch (const StartupError& e) {
    EXPECT_EQ(e.what(), "ファイル " + file + "/Pai16.bmp は開けません。 " + std::strerror(ENOTDIR) + " ");
  }
}

TEST_F(PiPictureTest, UnreadableFileCannotBeOpened) {
  if (::geteuid() == 0) {
    GTEST_SKIP() << "running as root: file permissions do not stop root from reading";
  }
  Write(DirectBmp(16, 16, 24, false, Pattern));
  ASSERT_EQ(::chmod(PicturePath().c_str(), 0), 0);
  EXPECT_EQ(Load().message, CannotOpen(EACCES));
}

TEST_F(PiPictureTest, FifoInThePicturesPlaceDoesNotBlockTheStart) {
  ASSERT_EQ(::mkfifo(PicturePath().c_str(), 0600), 0);
  // Nobody writes: an empty read, so not a bitmap.
  EXPECT_EQ(Load().message, kInvalid);
}

TEST_F(PiPictureTest, EndlessDeviceInThePicturesPlaceIsRefusedNotReadForEver) {
  if (!QFile::exists("/dev/zero")) GTEST_SKIP() << "no /dev/zero here";
  ASSERT_EQ(::symlink("/dev/zero", PicturePath().c_str()), 0);
  EXPECT_EQ(Load().message, kInvalid);
}

TEST_F(PiPictureTest, FileOverSixteenMegabytesIsRefusedUnread) {
  // A valid 16 x 16 picture followed by zeros up to 16 MiB + 1 byte (a sparse file).
  Write(DirectBmp(16, 16, 24, false, Pattern));
  QFile f(QString::fromStdString(PicturePath()));
  ASSERT_TRUE(f.resize(16 * 1024 * 1024 + 1));
  EXPECT_EQ(Load().message, kInvalid);
  ASSERT_TRUE(f.resize(16 * 1024 * 1024));
  EXPECT_TRUE(Load().picture.has_value()) << "16 MiB is still read";
}

struct InvalidCase {
  const char* name;
  std::function<std::string()> bytes;
};

void PrintTo(const InvalidCase& c, std::ostream* os) { *os << c.name; }

class InvalidPictureTest : public PiPictureTest,
                           public ::testing::WithParamInterface<InvalidCase> {};

TEST_P(InvalidPictureTest, IsNotAValidBitmap) {
  Write(GetParam().bytes());
  const Outcome o = Load();
  EXPECT_FALSE(o.picture.has_value());
  EXPECT_EQ(o.message, kInvalid);
}

std::string WithSize(std::int32_t width, std::int32_t height, const std::string& pixels,
                     std::uint16_t bits = 24, std::uint32_t compression = 0) {
  BmpHeader h;
  h.width = width;
  h.height = height;
  h.bits = bits;
  h.compression = compression;
  if (bits == 8) h.palette = {colors::White, colors::Black};
  return Bmp(h, pixels);
}

// `count` runs of 255 pixels of colour index 1, then the end of the bitmap.
std::string RunsOf255(int count) {
  std::string runs;
  for (int i = 0; i < count; ++i) runs += "\xFF\1";
  return runs + std::string("\0\1", 2);
}

INSTANTIATE_TEST_SUITE_P(
    Table, InvalidPictureTest,
    ::testing::Values(
        InvalidCase{"ZeroBytes", [] { return std::string(); }},
        InvalidCase{"TenBytes", [] { return std::string("BM\x10\0\0\0\0\0\0\0", 10); }},
        InvalidCase{"HeaderOnly", [] { return WithSize(16, 16, ""); }},
        InvalidCase{"PixelDataCutShort",
                    [] {
                      std::string s = DirectBmp(16, 16, 24, false, Pattern);
                      s.resize(s.size() - 49);  // one row and a byte short
                      return s;
                    }},
        InvalidCase{"PngNamedBmp", [] { return Png(); }},
        InvalidCase{"Claims100000x100000", [] { return WithSize(100000, 100000, std::string(64, '\0')); }},
        InvalidCase{"Claims100000x100000Rle8",
                    [] { return WithSize(100000, 100000, std::string("\0\1", 2), 8, 1); }},
        // Run-length pictures larger than their data could cover: a run of two bytes gives at
        // most 255 pixels, an end-of-line code at most the rest of a row.
        InvalidCase{"Rle8OneColumnOf67108864RowsIn1080Bytes",
                    [] { return WithSize(1, 67108864, std::string(1080 - 62, '\0'), 8, 1); }},
        InvalidCase{"Rle8Of8192x8192In1KiB",
                    [] { return WithSize(8192, 8192, RunsOf255(480), 8, 1); }},
        InvalidCase{"Rle4Of8192x8192In1KiB",
                    [] { return WithSize(8192, 8192, RunsOf255(480), 4, 2); }},
        InvalidCase{"Rle8Of15x18OnOneRun",
                    [] { return WithSize(15, 18, std::string("\xFF\1", 2), 8, 1); }},
        // Data enough for 20,000,000 one-pixel rows (20 MB at one byte a pixel), but each row
        // is padded to four bytes as decoded: 80 MB.
        InvalidCase{"Rle8OneColumnOf20000000RowsPaddedPast64MiB",
                    [] { return WithSize(1, 20000000, RunsOf255(20000000 / 255 + 1), 8, 1); }},
        InvalidCase{"ClaimsLargestSizes",
                    [] { return WithSize(INT32_MAX, INT32_MIN, std::string(64, '\0'), 32); }},
        InvalidCase{"ZeroWidth", [] { return WithSize(0, 16, std::string(16 * 4, '\0')); }},
        InvalidCase{"NegativeWidth", [] { return WithSize(-16, 16, std::string(16 * 48, '\0')); }},
        InvalidCase{"ZeroHeight", [] { return WithSize(16, 0, std::string(48, '\0')); }},
        InvalidCase{"ZeroBitsPerPixel", [] { return WithSize(16, 16, std::string(1024, '\0'), 0); }},
        InvalidCase{"UnknownCompression",
                    [] { return WithSize(16, 16, std::string(1024, '\0'), 24, 77); }},
        InvalidCase{"PixelOffsetBeyondTheFile",
                    [] {
                      std::string s = DirectBmp(1, 1, 24, false, Pattern);
                      s[10] = '\xFF';
                      s[11] = '\xFF';
                      return s;
                    }},
        InvalidCase{"TextFile", [] { return std::string("not a picture at all\n"); }}),
    [](const ::testing::TestParamInfo<InvalidCase>& info) { return std::string(info.param.name); });

// ---- Pictures that load ----

void ExpectPicture(const PixelBuffer& picture, const PixelFn& expected) {
  ASSERT_EQ(picture.Width(), 16);
  ASSERT_EQ(picture.Height(), 16);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const Color want = expected(x, y);
      const Color got = picture.At(x, y);
      ASSERT_EQ(got, want) << "pixel (" << x << ", " << y << "): got " << int(got.r) << ","
                           << int(got.g) << "," << int(got.b);
    }
  }
}

TEST_F(PiPictureTest, OnePixelPictureLeavesTheRestWhite) {
  Write(DirectBmp(1, 1, 24, false, [](int, int) { return colors::Red; }));
  const Outcome o = Load();
  ASSERT_TRUE(o.picture) << o.message;
  ExpectPicture(*o.picture, [](int x, int y) { return x == 0 && y == 0 ? colors::Red : colors::White; });
}

TEST_F(PiPictureTest, UncompressedVariantsLoadTheirTopLeft16x16) {
  struct Variant {
    const char* name;
    int width, height, bits;
    bool topDown;
  };
  const Variant variants[] = {
      {"bottom-up rows, the right way up", 16, 16, 24, false},
      {"top-down rows", 16, 16, 24, true},
      {"32-bit", 16, 16, 32, false},
      // 40 x 30, bottom-up: its top-left corner is at the end of the file.
      {"larger, cut to its top-left 16 x 16", 40, 30, 24, false},
  };
  for (const Variant& v : variants) {
    SCOPED_TRACE(v.name);
    Write(DirectBmp(v.width, v.height, v.bits, v.topDown, Pattern));
    const Outcome o = Load();
    ASSERT_TRUE(o.picture) << o.message;
    ExpectPicture(*o.picture, Pattern);
  }
}

TEST_F(PiPictureTest, NarrowTallPictureFillsOnlyItsColumns) {
  Write(DirectBmp(3, 20, 24, true, Pattern));
  const Outcome o = Load();
  ASSERT_TRUE(o.picture) << o.message;
  ExpectPicture(*o.picture, [](int x, int y) { return x < 3 ? Pattern(x, y) : colors::White; });
}

// An 8-bit picture 16 x 11: a black bar in row 1 from column 2 to 13, the rest index 0 (white).
Color Bar(int x, int y) { return y == 1 && x >= 2 && x <= 13 ? colors::Black : colors::White; }

TEST_F(PiPictureTest, EightBitPalettePictureLoads) {
  std::string rows;
  for (int y = 10; y >= 0; --y) {
    for (int x = 0; x < 16; ++x) rows += Bar(x, y) == colors::Black ? '\1' : '\0';
  }
  BmpHeader h;
  h.height = 11;
  h.bits = 8;
  h.palette = {colors::White, colors::Black};
  Write(Bmp(h, rows));
  const Outcome o = Load();
  ASSERT_TRUE(o.picture) << o.message;
  ExpectPicture(*o.picture, Bar);
}

TEST_F(PiPictureTest, RunLengthEncodedPictureLoads) {
  // RLE8, bottom-up: rows 10..2 are 16 white, row 1 is 2 white, 12 black, 2 white; row 0 white.
  std::string runs;
  auto run = [&](int count, char index) {
    runs += static_cast<char>(count);
    runs += index;
  };
  auto endOfLine = [&] { runs += std::string("\0\0", 2); };
  for (int y = 10; y >= 0; --y) {
    if (y == 1) {
      run(2, '\0');
      run(12, '\1');
      run(2, '\0');
    } else {
      run(16, '\0');
    }
    if (y > 0) endOfLine();
  }
  runs += std::string("\0\1", 2);  // end of bitmap
  BmpHeader h;
  h.height = 11;
  h.bits = 8;
  h.compression = 1;
  h.palette = {colors::White, colors::Black};
  Write(Bmp(h, runs));
  const Outcome o = Load();
  ASSERT_TRUE(o.picture) << o.message;
  ExpectPicture(*o.picture, Bar);
}

TEST_F(PiPictureTest, FourBitRunLengthPictureLoads) {
  // RLE4, bottom-up, 16 x 11: as above, two indices a byte (high nibble first).
  std::string runs;
  auto run = [&](int count, int index) {
    runs += static_cast<char>(count);
    runs += static_cast<char>(index * 0x11);
  };
  for (int y = 10; y >= 0; --y) {
    if (y == 1) {
      run(2, 0);
      run(12, 1);
      run(2, 0);
    } else {
      run(16, 0);
    }
    runs += std::string("\0\0", 2);
  }
  runs += std::string("\0\1", 2);
  BmpHeader h;
  h.height = 11;
  h.bits = 4;
  h.compression = 2;
  h.palette = {colors::White, colors::Black};
  Write(Bmp(h, runs));
  const Outcome o = Load();
  ASSERT_TRUE(o.picture) << o.message;
  ExpectPicture(*o.picture, Bar);
}

TEST_F(PiPictureTest, RunLengthDataEndingEarlyLeavesTheRestColourZero) {
  // Three pixels of index 1 at the start of the bottom row, then the data ends: the decoder
  // writes nothing more, and the pixels it skipped are index 0 (blue here), never undefined.
  BmpHeader h;
  h.height = 11;
  h.bits = 8;
  h.compression = 1;
  h.palette = {colors::Blue, colors::Black};
  Write(Bmp(h, std::string("\3\1", 2)));
  const Outcome o = Load();
  ASSERT_TRUE(o.picture) << o.message;
  ExpectPicture(*o.picture, [](int x, int y) {
    if (y >= 11) return colors::White;
    return y == 10 && x < 3 ? colors::Black : colors::Blue;
  });
}

TEST_F(PiPictureTest, RunLengthPictureAsLargeAsItsDataCanCoverLoads) {
  // One run of 255 pixels, nothing else: 15 x 17 = 255 pixels is as large as that can be (one
  // row more, 15 x 18, is refused above). The run fills the bottom row, the rest is index 0.
  BmpHeader h;
  h.width = 15;
  h.height = 17;
  h.bits = 8;
  h.compression = 1;
  h.palette = {colors::Blue, colors::Black};
  Write(Bmp(h, std::string("\xFF\1", 2)));
  const Outcome o = Load();
  ASSERT_TRUE(o.picture) << o.message;
  ExpectPicture(*o.picture, [](int x, int y) {
    if (x >= 15) return colors::White;
    return y == 16 ? colors::Black : colors::Blue;
  });
}

TEST_F(PiPictureTest, ShippedPictureHoldsAGlyphInItsTop16x11) {
  const PixelBuffer picture = LoadPiPicture(KANSU_SOURCE_DIR "/assets");
  int black = 0;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const Color c = picture.At(x, y);
      EXPECT_TRUE(c == colors::Black || c == colors::White) << x << ", " << y;
      if (c == colors::Black) {
        EXPECT_LT(y, 11) << "ink below the glyph's 11 rows at column " << x;
        ++black;
      }
    }
  }
  EXPECT_GT(black, 20);
}

// ---- Through the headless renderer ----

TEST_F(PiPictureTest, RendererRefusesABadPictureAndWritesNothing) {
  Write(std::string("BM") + std::string(40, '\x7F'));
  const QString png = dir.filePath("out.png");
  QProcess p;
  p.start(QString::fromUtf8(KANSU_RENDER_PATH),
          {"--assets", dir.path(), "-e", "menu S2", "--png", png});
  ASSERT_TRUE(p.waitForFinished(30000));
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_NE(p.exitCode(), 0);
  EXPECT_NE(QString::fromUtf8(p.readAllStandardError()).toStdString().find(kInvalid),
            std::string::npos);
  EXPECT_FALSE(QFile::exists(png));
}

TEST_F(PiPictureTest, HugeRunLengthPicturesAreRefusedWithoutTheirMemory) {
  // The renderer's peak memory with the shipped picture, against the same run with pictures
  // that claim hundreds of megabytes: the refusal must come before any of it is allocated.
  testing::ChildOptions good;
  good.args = {"--assets", KANSU_SOURCE_DIR "/assets", "-e", "menu S2"};
  const testing::ChildResult base = testing::RunChild(good);
  ASSERT_EQ(base.exitCode, 0) << base.err;

  const std::string pictures[] = {
      WithSize(1, 67108864, std::string(1080 - 62, '\0'), 8, 1),   // 256 MiB as padded rows
      WithSize(8192, 8192, RunsOf255(480), 8, 1),                  // 64 MiB
      WithSize(1, 20000000, RunsOf255(20000000 / 255 + 1), 8, 1),  // 80 MB as padded rows
  };
  for (const std::string& picture : pictures) {
    Write(picture);
    testing::ChildOptions bad = good;
    bad.args[1] = Dir();
    const testing::ChildResult r = testing::RunChild(bad);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find(kInvalid), std::string::npos) << r.err;
    EXPECT_LT(r.maxRssKiB, base.maxRssKiB + 8 * 1024)
        << "peak " << r.maxRssKiB << " KiB against " << base.maxRssKiB << " KiB";
  }
}

}  // namespace
}  // namespace kansu
