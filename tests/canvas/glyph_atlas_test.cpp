// The glyph atlas against the installed font, the text laid out from it, the box of a missing
// character, text at other sizes, and the UTF-8 decoding.

#include <gtest/gtest.h>

#include <QFile>

#include <climits>
#include <ostream>
#include <string>
#include <vector>

#include "canvas/glyph_atlas.h"
#include "canvas/raster_canvas.h"
#include "canvas/raster_text.h"
#include "raster_test_support.h"
#include "tools/glyph_render.h"

namespace kansu::raster {

bool operator==(const GlyphRun::Ink& a, const GlyphRun::Ink& b) {
  return a.row == b.row && a.first == b.first && a.last == b.last;
}
std::ostream& operator<<(std::ostream& os, const GlyphRun::Ink& i) {
  return os << "row " << i.row << " [" << i.first << ", " << i.last << "]";
}

namespace {

using kansu::testing::FilledCanvas;
using kansu::testing::PixelSet;
using kansu::testing::PixelsOf;

// The texts the views write.
const std::vector<std::string> kViewTexts = {"最大値", "最小値", "０", "１", "２", "３"};

std::string Utf8(char32_t c) { return QString::fromUcs4(&c, 1).toStdString(); }

// Each glyph, rendered afresh from the installed font, equals the checked-in one.
TEST(GlyphAtlas, EqualsTheGlyphsRenderedAfreshFromTheFont) {
  ASSERT_EQ(glyphs::ResolvedFamily(), QStringLiteral("IPAGothic")) << "fonts-ipafont-gothic is missing";
  const glyphs::CellMetrics cell = glyphs::Metrics();
  EXPECT_EQ(cell.height, kAtlasCellHeight);
  EXPECT_EQ(cell.ascent, kAtlasAscent);
  ASSERT_FALSE(AtlasGlyphs().empty());
  for (const AtlasGlyph& stored : AtlasGlyphs()) {
    const AtlasGlyph fresh = glyphs::RenderGlyph(stored.codepoint);
    EXPECT_EQ(fresh.advance, stored.advance) << Utf8(stored.codepoint);
    EXPECT_EQ(fresh.inkLeft, stored.inkLeft) << Utf8(stored.codepoint);
    EXPECT_EQ(fresh.rows, stored.rows) << Utf8(stored.codepoint);
  }
}

// The generator, run now over the atlas's characters, writes the checked-in file byte for byte
// (so the file is what kansu-glyph-atlas makes, comments and order included).
TEST(GlyphAtlas, TheCheckedInFileIsWhatTheGeneratorWrites) {
  QFile file(QStringLiteral(KANSU_SOURCE_DIR "/canvas/glyph_atlas.inc"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const std::string checkedIn = file.readAll().toStdString();
  std::vector<char32_t> chars;
  for (const AtlasGlyph& g : AtlasGlyphs()) chars.push_back(g.codepoint);
  EXPECT_EQ(glyphs::AtlasSource(chars), checkedIn)
      << "regenerate with: kansu-glyph-atlas canvas/glyph_atlas.inc";
}

TEST(GlyphAtlas, IsSortedAndFindsOnlyItsCharacters) {
  const auto atlas = AtlasGlyphs();
  for (std::size_t i = 1; i < atlas.size(); ++i) EXPECT_LT(atlas[i - 1].codepoint, atlas[i].codepoint);
  for (const AtlasGlyph& g : atlas) EXPECT_EQ(FindGlyph(g.codepoint), &g);
  for (const char32_t c : {U'\0', U'A', U' ', U'中', U'４', char32_t{0xFFFD}, char32_t{0x10FFFF}})
    EXPECT_EQ(FindGlyph(c), nullptr) << static_cast<unsigned>(c);
}

// Laying a text out from single glyphs gives exactly what the font gives for the whole text at
// once: cell, baseline and every ink pixel.
TEST(GlyphAtlas, TextsLaidOutFromGlyphsEqualTheFontsWholeText) {
  std::vector<std::string> texts = kViewTexts;
  texts.push_back("最大値最小値０１２３");
  texts.push_back("３２１０値小大最");
  TextRenderer text;
  for (const std::string& t : texts) {
    const GlyphRun reference = glyphs::RenderText(t);
    const GlyphRun& run = text.Render(t, 16);
    EXPECT_EQ(run.width, reference.width) << t;
    EXPECT_EQ(run.height, reference.height) << t;
    EXPECT_EQ(run.ascent, reference.ascent) << t;
    EXPECT_EQ(run.ink, reference.ink) << t;
  }
}

// The pixels of the box a missing character gets, in a cell at (x, y).
PixelSet Box(int x, int y) {
  PixelSet box;
  for (int c = 1; c <= 14; ++c) box.insert({x + c, y + 1}), box.insert({x + c, y + 15});
  for (int r = 2; r <= 14; ++r) box.insert({x + 1, y + r}), box.insert({x + 14, y + r});
  return box;
}

PixelSet Shifted(const PixelSet& s, int dx) {
  PixelSet out;
  for (const auto& [x, y] : s) out.insert({x + dx, y});
  return out;
}

// A character the atlas lacks, and a malformed byte, show as a box in a 16-pixel cell; the
// glyphs around it keep their places.
TEST(GlyphAtlas, MissingCharactersAreDrawnAsABox) {
  const auto ink = [](std::string_view text, int* cellWidth = nullptr) {
    RasterCanvas canvas = FilledCanvas(colors::Navy);
    canvas.SetBrushColor(colors::White);
    canvas.TextOut(100, 50, text);
    if (cellWidth) {
      const std::size_t cell = PixelsOf(canvas, colors::White).size() + PixelsOf(canvas, colors::Black).size();
      *cellWidth = static_cast<int>(cell / 17);
    }
    return PixelsOf(canvas, colors::Black);
  };
  const PixelSet big = ink("大");
  struct Case {
    const char* name;
    std::string text;
    int boxes;
  };
  for (const Case& c : {Case{"latin letter", "A", 1}, Case{"space", " ", 1}, Case{"other ideograph", "中", 1},
                        Case{"stray continuation byte", "\x80", 1}, Case{"truncated sequence", "\xE5\xA4", 2},
                        Case{"overlong slash", "\xC0\xAF", 2}, Case{"surrogate", "\xED\xA0\x80", 3}}) {
    int width = 0;
    PixelSet expected;
    for (int k = 0; k < c.boxes; ++k) {
      const PixelSet box = Box(100 + 16 * k, 50);
      expected.insert(box.begin(), box.end());
    }
    EXPECT_EQ(ink(c.text, &width), expected) << c.name;
    EXPECT_EQ(width, 16 * c.boxes) << c.name;
    // Between two glyphs of the atlas: the boxes move one cell right, the second glyph after them.
    PixelSet want = big;
    const PixelSet boxes = Shifted(expected, 16), after = Shifted(big, 16 * (c.boxes + 1));
    want.insert(boxes.begin(), boxes.end());
    want.insert(after.begin(), after.end());
    EXPECT_EQ(ink("大" + c.text + "大", &width), want) << c.name;
    EXPECT_EQ(width, 16 * (c.boxes + 2)) << c.name;
  }
}

// At sizes other than 12 points the 16-pixel text is scaled by nearest neighbour: each pixel of
// the scaled cell takes the 16-pixel cell's pixel under its centre.
TEST(GlyphAtlas, OtherSizesScaleTheSixteenPixelTextByNearestNeighbour) {
  RasterCanvas reference = FilledCanvas(colors::Navy);
  reference.SetBrushColor(colors::White);
  reference.TextOut(0, 0, "最大値");  // 48 x 17
  struct Case {
    int points;
    int pixels;  // the pixel size they give
  };
  for (const Case c : {Case{24, 32}, Case{9, 12}, Case{13, 17}, Case{1, 1}, Case{0, 1}, Case{INT_MIN, 1},
                       Case{10000, 1000}, Case{INT_MAX, 1000}}) {
    EXPECT_EQ(TextRenderer::PixelSizeForPoints(c.points), c.pixels) << c.points;
    RasterCanvas canvas = FilledCanvas(colors::Navy);
    canvas.SetFontSize(c.points);
    canvas.SetBrushColor(colors::White);
    canvas.TextOut(3, 2, "最大値");
    const int width = 48 * c.pixels / 16, height = 17 * c.pixels / 16;
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 730; ++x) {
        const int X = x - 3, Y = y - 2;
        Color want = colors::Navy;
        if (X >= 0 && X < width && Y >= 0 && Y < height)
          want = reference.PixelAt((2 * X + 1) * 8 / c.pixels, (2 * Y + 1) * 8 / c.pixels);
        ASSERT_EQ(canvas.PixelAt(x, y), want) << x << "," << y << " at " << c.points << " points";
      }
  }
}

// The renderer keeps the layouts of the last few texts: a text laid out again after others, at
// the same or another size, and texts longer than it keeps, come out as from a fresh renderer.
TEST(GlyphAtlas, TextsLaidOutAgainEqualAFreshLayout) {
  const std::vector<std::string> texts = {"最大値", "最小値", "０", "１２３", "", "値値値", "?", "大",
                                          "最大値１", "小", std::string(100, 'x') + "最"};
  TextRenderer kept;
  for (int round = 0; round < 3; ++round) {
    for (std::size_t i = 0; i < texts.size(); ++i) {
      const std::string& text = texts[(i * 7 + static_cast<std::size_t>(round)) % texts.size()];
      for (const int size : {16, 24, 16, 12}) {
        TextRenderer fresh;
        const GlyphRun& a = kept.Render(text, size);
        const GlyphRun expected = fresh.Render(text, size);
        ASSERT_EQ(a.width, expected.width) << text << " at " << size;
        ASSERT_EQ(a.height, expected.height) << text << " at " << size;
        ASSERT_EQ(a.ascent, expected.ascent) << text << " at " << size;
        ASSERT_EQ(a.ink.size(), expected.ink.size()) << text << " at " << size;
        for (std::size_t k = 0; k < a.ink.size(); ++k) {
          ASSERT_TRUE(a.ink[k].row == expected.ink[k].row && a.ink[k].first == expected.ink[k].first &&
                      a.ink[k].last == expected.ink[k].last)
              << text << " at " << size << ", ink " << k;
        }
      }
    }
  }
}

TEST(Utf8, DecodesWellFormedTextAndReplacesEachBadByte) {
  struct Case {
    const char* name;
    std::string in;
    std::u32string out;
  };
  const std::vector<Case> cases = {
      {"empty", "", U""},
      {"ascii", "ab", U"ab"},
      {"labels", "最大値１", U"最大値１"},
      {"all lengths", "\x41\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", U"A\u00E9\u20AC\U0001F600"},
      {"highest", "\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
      {"above the highest", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"stray continuation", "a\x80" "b", U"a\uFFFDb"},
      {"truncated at the end", "\xE6\x9C", U"\uFFFD\uFFFD"},
      {"truncated before ascii", "\xE6\x9C" "a", U"\uFFFD\uFFFDa"},
      {"overlong", "\xE0\x80\xAF", U"\uFFFD\uFFFD\uFFFD"},
      {"surrogate", "\xED\xBF\xBF", U"\uFFFD\uFFFD\uFFFD"},
      {"invalid lead bytes", "\xF8\xFF\xFE", U"\uFFFD\uFFFD\uFFFD"},
      {"nul", std::string("a\0b", 3), std::u32string(U"a\0b", 3)},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeUtf8(c.in), c.out) << c.name;
}

}  // namespace
}  // namespace kansu::raster
