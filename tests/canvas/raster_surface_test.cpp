// Fills, single pixels, rectangle copies and text on the raster surface, and its safety for any
// coordinates.

#include <gtest/gtest.h>

#include <QImage>

#include <climits>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "app/window/surface_image.h"
#include "canvas/raster_canvas.h"
#include "canvas/raster_text.h"
#include "raster_test_support.h"
#include "tools/glyph_render.h"

namespace kansu {
namespace {

using testing::FilledCanvas;
using testing::PixelSet;
using testing::PixelsNot;
using testing::PixelsOf;

struct RectCase {
  Rect r;
  int left, top, right, bottom;  // the filled pixels, right and bottom exclusive (empty: left == right)
};

TEST(RasterFill, RectanglesExcludeTheirRightAndBottomEdgesAndClip) {
  const std::vector<RectCase> cases = {
      {{10, 20, 30, 40}, 10, 20, 30, 40},
      {{0, 0, 730, 600}, 0, 0, 730, 600},
      {{10, 20, 11, 21}, 10, 20, 11, 21},
      {{10, 20, 10, 40}, 0, 0, 0, 0},            // zero width
      {{10, 20, 30, 20}, 0, 0, 0, 0},            // zero height
      {{30, 20, 10, 40}, 0, 0, 0, 0},            // right < left: empty, not normalised
      {{10, 40, 30, 20}, 0, 0, 0, 0},            // bottom < top
      {{-5, -5, 5, 5}, 0, 0, 5, 5},
      {{725, 595, INT_MAX, INT_MAX}, 725, 595, 730, 600},
      {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, 0, 0, 730, 600},
      {{INT_MAX, 0, INT_MIN, 600}, 0, 0, 0, 0},
      {{730, 0, 800, 600}, 0, 0, 0, 0},
      {{0, 600, 730, 601}, 0, 0, 0, 0},
      {{100, 0, 270, 600}, 100, 0, 270, 600},    // the range band of a quadratic view
  };
  for (const RectCase& c : cases) {
    RasterCanvas canvas = FilledCanvas(colors::Navy);
    canvas.SetBrushColor(colors::Aqua);
    canvas.FillRect(c.r);
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 730; ++x) {
        const bool inside = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
        ASSERT_EQ(canvas.PixelAt(x, y), inside ? colors::Aqua : colors::Navy)
            << x << "," << y << " for " << c.r.left << " " << c.r.top << " " << c.r.right << " " << c.r.bottom;
      }
  }
}

TEST(RasterSurface, StartsWhiteAtTheGivenSize) {
  const RasterCanvas canvas;
  EXPECT_EQ(canvas.Width(), 730);
  EXPECT_EQ(canvas.Height(), 600);
  EXPECT_EQ(canvas.Stride(), 730);
  EXPECT_EQ(PixelsOf(canvas, colors::White).size(), 730u * 600u);
  EXPECT_EQ(canvas.Pixels()[0], 0xFFFFFFFFu) << "0xFFRRGGBB";
  const RasterCanvas small(16, 11);
  EXPECT_EQ(small.Width(), 16);
  EXPECT_EQ(small.Height(), 11);
  const RasterCanvas degenerate(0, -5);
  EXPECT_EQ(degenerate.Width(), 1);
  EXPECT_EQ(degenerate.Height(), 1);
  EXPECT_EQ(degenerate.Pixels()[0], 0xFFFFFFFFu);
  EXPECT_THROW(RasterCanvas(INT_MAX, INT_MAX), std::bad_alloc);  // more bytes than can be addressed
}

TEST(RasterSurface, SetPixelSetsOnePixelAndIgnoresOutside) {
  RasterCanvas canvas = FilledCanvas(colors::White);
  canvas.SetPenColor(colors::Blue);
  canvas.SetBrushColor(colors::Aqua);
  canvas.SetPixel(100, 300, colors::Black);
  canvas.SetPixel(0, 0, colors::Red);
  canvas.SetPixel(729, 599, colors::Green);
  for (const auto& [x, y] : std::vector<testing::Pixel>{{-1, 0}, {0, -1}, {730, 0}, {0, 600}, {INT_MIN, INT_MAX}, {INT_MAX, 5}})
    canvas.SetPixel(x, y, colors::Navy);
  EXPECT_EQ(PixelsNot(canvas, colors::White), (PixelSet{{100, 300}, {0, 0}, {729, 599}}));
  EXPECT_EQ(canvas.PixelAt(100, 300), colors::Black);
  EXPECT_EQ(canvas.PixelAt(0, 0), colors::Red);
  EXPECT_EQ(canvas.PixelAt(729, 599), colors::Green);
  EXPECT_EQ(canvas.PixelAt(-1, 0), colors::White);  // outside reads white
  // Pen and brush are unchanged: a line and a fill still use blue and aqua.
  canvas.MoveTo(10, 10);
  canvas.LineTo(12, 10);
  canvas.FillRect({20, 20, 21, 21});
  EXPECT_EQ(canvas.PixelAt(10, 10), colors::Blue);
  EXPECT_EQ(canvas.PixelAt(20, 20), colors::Aqua);
}

PixelBuffer PiLike() {
  PixelBuffer pi(16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      pi.Set(x, y, Color{static_cast<std::uint8_t>(x * 16), static_cast<std::uint8_t>(y * 16), 7});
  return pi;
}

TEST(RasterCopy, CopiesTheGlyphRectangleExactly) {
  const PixelBuffer pi = PiLike();
  RasterCanvas canvas = FilledCanvas(colors::White);
  canvas.CopyRect({318, 310, 334, 321}, pi, {0, 0, 16, 11});
  PixelSet expected;
  for (int y = 0; y < 11; ++y)
    for (int x = 0; x < 16; ++x) {
      expected.insert({318 + x, 310 + y});
      EXPECT_EQ(canvas.PixelAt(318 + x, 310 + y), pi.At(x, y));
    }
  EXPECT_EQ(PixelsNot(canvas, colors::White), expected);
}

TEST(RasterCopy, ClipsOnBothSidesAndCopiesTheOverlapOfUnequalSizes) {
  const PixelBuffer pi = PiLike();
  struct Case {
    const char* name;
    Rect to, from;
    int dx0, dy0, w, h;  // the expected destination block, from source (sx0, sy0)
    int sx0, sy0;
  };
  const std::vector<Case> cases = {
      {"off the top-left", {-5, -3, 11, 8}, {0, 0, 16, 11}, 0, 0, 11, 8, 5, 3},
      {"off the bottom-right", {725, 595, 741, 606}, {0, 0, 16, 11}, 725, 595, 5, 5, 0, 0},
      {"source partly outside the picture", {100, 100, 116, 111}, {10, 10, 26, 21}, 100, 100, 6, 6, 10, 10},
      {"source left of the picture", {100, 100, 116, 111}, {-4, -2, 12, 9}, 104, 102, 12, 9, 0, 0},
      {"destination larger", {50, 50, 80, 80}, {0, 0, 16, 11}, 50, 50, 16, 11, 0, 0},
      {"source larger", {50, 50, 54, 53}, {0, 0, 16, 16}, 50, 50, 4, 3, 0, 0},
  };
  for (const Case& c : cases) {
    RasterCanvas canvas = FilledCanvas(colors::White);
    canvas.CopyRect(c.to, pi, c.from);
    PixelSet expected;
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) {
        expected.insert({c.dx0 + x, c.dy0 + y});
        EXPECT_EQ(canvas.PixelAt(c.dx0 + x, c.dy0 + y), pi.At(c.sx0 + x, c.sy0 + y)) << c.name;
      }
    // (the test picture has no white pixel, so every copied pixel shows)
    EXPECT_EQ(PixelsNot(canvas, colors::White), expected) << c.name;
  }
}

TEST(RasterCopy, EmptyAndFarRectanglesCopyNothing) {
  const PixelBuffer pi = PiLike();
  const std::vector<std::pair<Rect, Rect>> cases = {
      {{10, 10, 10, 21}, {0, 0, 16, 11}},
      {{10, 10, 26, 21}, {16, 0, 0, 11}},
      {{INT_MAX - 5, INT_MAX - 5, INT_MAX, INT_MAX}, {0, 0, 16, 11}},
      {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {INT_MIN, INT_MIN, INT_MIN + 3, INT_MIN + 3}},
      {{0, 0, 16, 11}, {INT_MAX - 3, INT_MAX - 3, INT_MAX, INT_MAX}},
      {{INT_MIN, 0, INT_MIN + 16, 11}, {0, 0, 16, 11}},
  };
  for (const auto& [to, from] : cases) {
    RasterCanvas canvas = FilledCanvas(colors::White);
    canvas.CopyRect(to, pi, from);
    EXPECT_TRUE(PixelsNot(canvas, colors::White).empty()) << to.left << " " << from.left;
  }
  // The whole range on both sides: the picture lands at the surface's origin only if the two
  // corners line up; here the source corner is INT_MIN, so nothing of the picture is reached.
}

TEST(RasterText, FaceIsTheJapaneseGothicAtSixteenPixels) {
  raster::TextRenderer text;
  EXPECT_EQ(raster::TextRenderer::PixelSizeForPoints(12), 16);
  EXPECT_EQ(glyphs::ResolvedFamily(), QStringLiteral("IPAGothic"));
  const raster::GlyphRun& run = text.Render("最大値", 16);
  EXPECT_EQ(run.height, 17);
  EXPECT_EQ(run.ascent, 14);
  EXPECT_EQ(run.width, 48);  // three full-width ideographs
  EXPECT_EQ(text.Render("３", 16).width, 16) << "full-width digits fill the em";
}

// The cell of a label: top-left corner at (x, y), brush colour with black glyphs, nothing else
// and nothing outside it.
TEST(RasterText, CellAtItsCornerInBrushColourWithBlackText) {
  struct Case {
    const char* text;
    Color brush;
  };
  for (const Case c : {Case{"最大値", colors::Yellow}, Case{"最小値", colors::Lime}, Case{"１", colors::White},
                       Case{"０", colors::White}, Case{"２", colors::White}, Case{"３", colors::White}}) {
    RasterCanvas canvas = FilledCanvas(colors::Navy);
    canvas.SetFontSize(12);
    canvas.SetBrushColor(c.brush);
    canvas.TextOut(290, 54, c.text);
    const PixelSet brush = PixelsOf(canvas, c.brush);
    const PixelSet ink = PixelsOf(canvas, colors::Black);
    EXPECT_FALSE(ink.empty()) << c.text;
    EXPECT_GT(brush.size(), ink.size()) << c.text;
    PixelSet cell = brush;
    cell.insert(ink.begin(), ink.end());
    EXPECT_EQ(PixelsNot(canvas, colors::Navy), cell) << c.text << ": only text and cell colours";
    int right = 0, bottom = 0;
    for (const auto& [x, y] : cell) right = std::max(right, x), bottom = std::max(bottom, y);
    EXPECT_EQ(*cell.begin(), (testing::Pixel{290, 54})) << c.text;  // the top-left corner
    EXPECT_EQ(bottom, 54 + 16) << c.text;                             // 17 rows
    EXPECT_EQ(cell.size(), static_cast<std::size_t>((right - 290 + 1) * 17)) << c.text;  // a full rectangle
    EXPECT_EQ(canvas.PixelAt(290, 54), c.brush) << c.text;
  }
}

TEST(RasterText, CellsCutByTheEdgesShowTheirVisiblePart) {
  RasterCanvas whole = FilledCanvas(colors::Navy);
  whole.SetBrushColor(colors::Yellow);
  whole.TextOut(300, 300, "最大値");
  struct Case {
    int x, y;
  };
  for (const Case c : {Case{-20, -10}, Case{700, 590}, Case{-47, 300}, Case{300, -16}, Case{729, 0}, Case{0, 599}}) {
    RasterCanvas cut = FilledCanvas(colors::Navy);
    cut.SetBrushColor(colors::Yellow);
    cut.TextOut(c.x, c.y, "最大値");
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 730; ++x) {
        const int wx = x - c.x + 300, wy = y - c.y + 300;
        const Color want = wx >= 0 && wx < 730 && wy >= 0 && wy < 600 ? whole.PixelAt(wx, wy) : colors::Navy;
        ASSERT_EQ(cut.PixelAt(x, y), want) << x << "," << y << " for a cell at " << c.x << "," << c.y;
      }
  }
}

TEST(RasterText, CellsWhollyOutsideAndEmptyTextsDrawNothing) {
  struct Case {
    int x, y;
    const char* text;
  };
  for (const Case c : {Case{INT_MAX, INT_MAX, "最大値"}, Case{INT_MIN, INT_MIN, "最小値"}, Case{INT_MAX - 10, 5, "最大値"},
                       Case{5, INT_MIN + 3, "最大値"}, Case{-48, 100, "最大値"}, Case{100, -17, "最大値"},
                       Case{730, 100, "１"}, Case{100, 600, "１"}, Case{100, 100, ""}}) {
    RasterCanvas canvas = FilledCanvas(colors::Navy);
    canvas.SetBrushColor(colors::Yellow);
    canvas.TextOut(c.x, c.y, c.text);
    EXPECT_TRUE(PixelsNot(canvas, colors::Navy).empty()) << c.x << "," << c.y;
  }
}

// A whole-surface fill is written lazily; whatever follows it must see the filled surface.
// Rows of every width up to past two 16-pixel blocks (so rows start at every alignment), with a
// band of every position and width: drawn over a pending whole fill (written together with it)
// and over a finished picture, every pixel is the band's or the background's.
TEST(RasterFill, BandsOfEveryWidthAndPositionOverAWholeFill) {
  for (int width = 1; width <= 40; ++width) {
    for (int left = -1; left <= width; ++left) {
      for (int right = left; right <= width + 1; ++right) {
        for (const bool pending : {true, false}) {
          RasterCanvas canvas(width, 3);
          canvas.SetBrushColor(colors::Navy);
          canvas.FillRect({0, 0, width, 3});
          if (!pending) canvas.PixelAt(0, 0), canvas.Pixels();  // the fill written first
          canvas.SetBrushColor(colors::Aqua);
          canvas.FillRect({left, 0, right, 2});
          const std::uint32_t* pixels = canvas.Pixels();
          for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < width; ++x) {
              const bool band = y < 2 && x >= left && x < right;
              ASSERT_EQ(pixels[y * canvas.Stride() + x], testing::Packed(band ? colors::Aqua : colors::Navy))
                  << "width " << width << " band " << left << ".." << right << (pending ? " pending" : "")
                  << " at " << x << "," << y;
            }
          }
        }
      }
    }
  }
}

// The surface paints some of a wide line's rows only when the next call comes (a chain of steep
// segments is walked as one path). Random calls, chains of steep segments most of all, give the
// same picture and change record whether or not the picture is looked at after every call.
TEST(RasterSurface, DrawingIsTheSameWhenThePictureIsLookedAtAfterEveryCall) {
  constexpr int kWidth = 60, kHeight = 50;
  const Color palette[] = {colors::Red, colors::Blue, colors::White, colors::Yellow};
  for (int seed = 0; seed < 60; ++seed) {
    RasterCanvas plain = FilledCanvas(colors::Navy, kWidth, kHeight);
    RasterCanvas looked = FilledCanvas(colors::Navy, kWidth, kHeight);
    plain.TakeChanges();
    looked.TakeChanges();
    std::mt19937 rng(static_cast<std::uint32_t>(seed));
    auto coordinate = [&](int limit) { return static_cast<int>(rng() % static_cast<unsigned>(limit + 12)) - 6; };
    int x = 30, y = 25;
    std::vector<bool> changed(kWidth * kHeight, false);
    for (int call = 0; call < 300; ++call) {
      std::function<void(RasterCanvas&)> draw;
      switch (rng() % 16) {
        case 0: { const Color c = palette[rng() % 4]; draw = [c](RasterCanvas& s) { s.SetPenColor(c); }; break; }
        case 1: { const int w = 1 + static_cast<int>(rng() % 5); draw = [w](RasterCanvas& s) { s.SetPenWidth(w); }; break; }
        case 2: { const int l = coordinate(kWidth), t = coordinate(kHeight), r = coordinate(kWidth), b = coordinate(kHeight);
                  draw = [=](RasterCanvas& s) { s.FillRect({l, t, r, b}); }; break; }
        case 3: draw = [](RasterCanvas& s) { s.FillRect({0, 0, kWidth, kHeight}); }; break;
        case 4: { const int l = coordinate(kWidth), t = coordinate(kHeight);
                  draw = [=](RasterCanvas& s) { s.Ellipse(l, t, l + 9, t + 7); }; break; }
        case 5: { const int px = coordinate(kWidth), py = coordinate(kHeight);
                  draw = [=](RasterCanvas& s) { s.SetPixel(px, py, colors::Lime); }; break; }
        case 6: { const int px = coordinate(kWidth), py = coordinate(kHeight);
                  draw = [=](RasterCanvas& s) { s.TextOut(px, py, "最大値"); }; break; }
        case 7: x = coordinate(kWidth), y = coordinate(kHeight);
                draw = [=](RasterCanvas& s) { s.MoveTo(x, y); }; break;
        default: {  // a steep step, mostly on down or up, sometimes turning or flat
          const int dx = static_cast<int>(rng() % 3) - 1;
          const int dy = (rng() % 8 == 0) ? static_cast<int>(rng() % 5) - 2 : 2 + static_cast<int>(rng() % 6);
          x += dx;
          y += (seed % 2 ? dy : -dy);
          if (y < -8 || y > kHeight + 8) y = coordinate(kHeight);
          draw = [=](RasterCanvas& s) { s.LineTo(x, y); };
          break;
        }
      }
      draw(plain);
      draw(looked);
      looked.PixelAt(0, 0);  // paints whatever the surface held back
    }
    const std::uint32_t* a = plain.Pixels();
    const std::uint32_t* b = looked.Pixels();
    for (int py = 0; py < kHeight; ++py) {
      for (int px = 0; px < kWidth; ++px) {
        ASSERT_EQ(a[py * plain.Stride() + px], b[py * looked.Stride() + px]) << "seed " << seed << " at " << px << "," << py;
      }
    }
    // Everything that differs from the navy start lies in the plain surface's change record.
    const std::vector<RasterCanvas::RowSpan>& spans = plain.TakeChanges();
    for (int py = 0; py < kHeight; ++py) {
      for (int px = 0; px < kWidth; ++px) {
        if (a[py * plain.Stride() + px] == testing::Packed(colors::Navy)) continue;
        ASSERT_TRUE(spans[py].left <= px && px <= spans[py].right) << "seed " << seed << " at " << px << "," << py;
      }
    }
  }
}

// The last rows of a steep chain are there for every look at the surface right after it: a
// pixel, the picture, the change record.
TEST(RasterSurface, TheEndOfAChainOfSteepSegmentsIsSeenAtOnce) {
  for (int look = 0; look < 3; ++look) {
    RasterCanvas canvas = FilledCanvas(colors::Navy, 40, 40);
    canvas.TakeChanges();
    canvas.SetPenColor(colors::Red);
    canvas.SetPenWidth(4);
    canvas.MoveTo(10, 5);
    canvas.LineTo(11, 15);
    canvas.LineTo(12, 25);  // the footprint of (12, 25) reaches row 26
    if (look == 0) {
      EXPECT_EQ(canvas.PixelAt(12, 26), colors::Red);
    }
    if (look == 1) {
      EXPECT_EQ(canvas.Pixels()[26 * canvas.Stride() + 12], testing::Packed(colors::Red));
    }
    if (look == 2) {
      const RasterCanvas::RowSpan span = canvas.TakeChanges()[26];
      EXPECT_TRUE(span.left <= 12 && 12 <= span.right);
      EXPECT_EQ(canvas.PixelAt(12, 26), colors::Red);
    }
  }
}

TEST(RasterSurface, WholeSurfaceFillIsSeenByEveryLaterCall) {
  struct Step {
    const char* name;
    void (*draw)(RasterCanvas&);
    int x, y;  // a pixel the step draws
    Color drawn;
  };
  const std::vector<Step> steps = {
      {"band", [](RasterCanvas& c) { c.FillRect({100, 0, 270, 600}); }, 100, 599, colors::Aqua},
      {"inner rectangle", [](RasterCanvas& c) { c.FillRect({10, 10, 20, 20}); }, 19, 19, colors::Aqua},
      {"second whole fill", [](RasterCanvas& c) { c.FillRect({-5, -5, 800, 800}); }, 729, 0, colors::Aqua},
      {"line", [](RasterCanvas& c) { c.MoveTo(0, 5), c.LineTo(50, 5); }, 49, 5, colors::Blue},
      {"wide line", [](RasterCanvas& c) { c.SetPenWidth(4), c.MoveTo(0, 5), c.LineTo(50, 5); }, 51, 5, colors::Blue},
      {"pixel", [](RasterCanvas& c) { c.SetPixel(3, 4, colors::Blue); }, 3, 4, colors::Blue},
      {"ellipse", [](RasterCanvas& c) { c.Ellipse(20, 20, 40, 40); }, 30, 30, colors::Aqua},
      {"text", [](RasterCanvas& c) { c.TextOut(300, 300, "最大値"); }, 300, 300, colors::Aqua},
      {"nothing", [](RasterCanvas&) {}, 0, 0, colors::Navy},
  };
  for (const Step& step : steps) {
    RasterCanvas canvas;  // white
    canvas.SetBrushColor(colors::Red);
    canvas.FillRect({0, 0, 730, 600});
    canvas.SetBrushColor(colors::Navy);
    canvas.FillRect({0, 0, 730, 600});  // the last whole fill wins
    canvas.SetPenColor(colors::Blue);
    canvas.SetBrushColor(colors::Aqua);
    step.draw(canvas);
    EXPECT_EQ(canvas.PixelAt(step.x, step.y), step.drawn) << step.name;
    const PixelSet red = PixelsOf(canvas, colors::Red);
    const PixelSet white = PixelsOf(canvas, colors::White);
    EXPECT_TRUE(red.empty() && white.empty()) << step.name << ": the whole fill is missing somewhere";
    if (std::string(step.name) != "second whole fill") {
      EXPECT_EQ(canvas.PixelAt(729, 599), colors::Navy) << step.name;
    }
    EXPECT_EQ(canvas.Pixels()[step.y * canvas.Stride() + step.x], testing::Packed(step.drawn)) << step.name;
  }
}

// The window and the PNG writer show the buffer through a QImage over it: no copy, no
// conversion, and what they show follows the drawing, deferred fills included.
TEST(RasterSurface, AQImageOverThePixelsShowsThePictureWithoutACopy) {
  RasterCanvas canvas(37, 23);
  const std::uint32_t* const pixels = canvas.Pixels();
  const auto view = [&] { return SurfaceQImage(canvas); };
  canvas.SetBrushColor(colors::Navy);
  canvas.FillRect({0, 0, 37, 23});  // deferred
  canvas.SetPixel(5, 6, colors::Red);
  canvas.SetBrushColor(colors::Aqua);
  canvas.FillRect({10, 0, 12, 23});
  const QImage image = view();
  EXPECT_EQ(image.constBits(), reinterpret_cast<const uchar*>(pixels)) << "the buffer stays in place";
  EXPECT_EQ(image.format(), QImage::Format_RGB32);
  for (int y = 0; y < 23; ++y)
    for (int x = 0; x < 37; ++x) {
      const Color c = canvas.PixelAt(x, y);
      ASSERT_EQ(image.pixel(x, y), qRgb(c.r, c.g, c.b)) << x << "," << y;
    }
  EXPECT_EQ(image.pixel(5, 6), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(11, 6), qRgb(0, 255, 255));
  EXPECT_EQ(image.pixel(36, 22), qRgb(0, 0, 128));
  canvas.SetBrushColor(colors::Lime);
  canvas.FillRect({-5, -5, 100, 100});  // a whole fill again, written when looked at
  EXPECT_EQ(view().constBits(), reinterpret_cast<const uchar*>(pixels));
  EXPECT_EQ(view().pixel(5, 6), qRgb(0, 255, 0));
}

// Every operation with extreme or random coordinates on a small surface: no crash, no write
// outside the image (the sanitizer build checks the memory), and the picture keeps its size.
TEST(RasterSurface, AnyCoordinatesAreSafeInEveryOperation) {
  RasterCanvas canvas(37, 23);
  const PixelBuffer pi = PiLike();
  std::mt19937 rng(4242);
  const int special[] = {INT_MIN, INT_MIN + 1, -1000000, -5, -1, 0, 1, 5, 22, 23, 36, 37, 1000000, INT_MAX - 1, INT_MAX};
  auto coordinate = [&]() -> int {
    if (rng() % 2) return special[rng() % std::size(special)];
    return static_cast<int>(rng() % 120) - 40;
  };
  for (int k = 0; k < 4000; ++k) {
    switch (rng() % 8) {
      case 0: canvas.SetPenWidth(static_cast<int>(rng() % 6)); break;
      case 1: canvas.MoveTo(coordinate(), coordinate()); break;
      case 2: canvas.LineTo(coordinate(), coordinate()); break;
      case 3: canvas.FillRect({coordinate(), coordinate(), coordinate(), coordinate()}); break;
      case 4: canvas.Ellipse(coordinate(), coordinate(), coordinate(), coordinate()); break;
      case 5: canvas.SetPixel(coordinate(), coordinate(), colors::Red); break;
      case 6:
        canvas.CopyRect({coordinate(), coordinate(), coordinate(), coordinate()}, pi,
                        {coordinate(), coordinate(), coordinate(), coordinate()});
        break;
      default: canvas.TextOut(coordinate(), coordinate(), "最小値"); break;
    }
    canvas.SetPenColor(Color{static_cast<std::uint8_t>(rng()), 1, 2});
    canvas.SetBrushColor(Color{3, static_cast<std::uint8_t>(rng()), 4});
  }
  EXPECT_EQ(canvas.Width(), 37);
  EXPECT_EQ(canvas.Height(), 23);
}

}  // namespace
}  // namespace kansu
