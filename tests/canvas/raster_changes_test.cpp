// The surface's record of what changed since a front end last showed it: every drawing call
// records exactly the rows and columns it writes, and a background painted again in its own
// colour records only what was drawn over it before.

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "canvas/pixel_buffer.h"
#include "canvas/raster_canvas.h"

namespace kansu {
namespace {

using Span = RasterCanvas::RowSpan;

void FillSurface(RasterCanvas& canvas, Color c) {
  canvas.SetBrushColor(c);
  canvas.FillRect({0, 0, canvas.Width(), canvas.Height()});
}

// The spans that cover exactly the pixels not of colour c.
std::vector<Span> SpansNotOf(const RasterCanvas& canvas, Color c) {
  std::vector<Span> spans(static_cast<std::size_t>(canvas.Height()));
  for (int y = 0; y < canvas.Height(); ++y)
    for (int x = 0; x < canvas.Width(); ++x)
      if (canvas.PixelAt(x, y) != c) {
        Span& s = spans[static_cast<std::size_t>(y)];
        s.left = std::min(s.left, x);
        s.right = std::max(s.right, x);
      }
  return spans;
}

std::string Show(const std::vector<Span>& spans) {
  std::string out;
  for (std::size_t y = 0; y < spans.size(); ++y)
    if (!spans[y].Empty())
      out += std::to_string(y) + ":" + std::to_string(spans[y].left) + "-" +
             std::to_string(spans[y].right) + " ";
  return out;
}

TEST(RasterChanges, ANewSurfaceIsAllChangedOnceThenNothingUntilDrawnOn) {
  RasterCanvas canvas(40, 30);
  EXPECT_EQ(Show(canvas.TakeChanges()), Show(std::vector<Span>(30, Span{0, 39})));
  EXPECT_EQ(Show(canvas.TakeChanges()), "");
  // Painting the whole surface white, as it already is, changes nothing either.
  FillSurface(canvas, colors::White);
  EXPECT_EQ(Show(canvas.TakeChanges()), "");
  // Another colour changes everything.
  FillSurface(canvas, colors::Navy);
  EXPECT_EQ(Show(canvas.TakeChanges()), Show(std::vector<Span>(30, Span{0, 39})));
}

// Each drawing call on a background, against the pixels it really wrote: the record is exactly
// their bounds, row by row (colours chosen so every written pixel differs from the background).
TEST(RasterChanges, EachCallRecordsExactlyTheColumnsItWritesInEachRow) {
  PixelBuffer picture(16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) picture.Set(x, y, colors::Black);
  const struct {
    const char* name;
    std::function<void(RasterCanvas&)> draw;
  } cases[] = {
      {"rectangle",
       [](RasterCanvas& c) {
         c.FillRect({10, 20, 30, 25});
       }},
      {"clipped rectangle",
       [](RasterCanvas& c) {
         c.FillRect({INT_MIN, 590, 5, INT_MAX});
       }},
      {"thin diagonal",
       [](RasterCanvas& c) {
         c.MoveTo(3, 7);
         c.LineTo(200, 90);
       }},
      {"thin steep line upwards",
       [](RasterCanvas& c) {
         c.MoveTo(300, 500);
         c.LineTo(280, -2000000000);
       }},
      {"wide line",
       [](RasterCanvas& c) {
         c.SetPenWidth(4);
         c.MoveTo(100, 100);
         c.LineTo(160, 130);
       }},
      {"wide line at the edge",
       [](RasterCanvas& c) {
         c.SetPenWidth(3);
         c.MoveTo(-1, 599);
         c.LineTo(729, 0);
       }},
      {"ellipse",
       [](RasterCanvas& c) {
         c.SetPenWidth(3);
         c.Ellipse(20, 220, 180, 380);
       }},
      {"pixel", [](RasterCanvas& c) { c.SetPixel(729, 599, colors::Red); }},
      {"copy",
       [&](RasterCanvas& c) {
         c.CopyRect({318, 310, 334, 321}, picture, {0, 0, 16, 11});
       }},
      {"text", [](RasterCanvas& c) { c.TextOut(290, 54, "最小値"); }},
  };
  for (const auto& c : cases) {
    RasterCanvas canvas;
    FillSurface(canvas, colors::Navy);
    canvas.TakeChanges();
    canvas.SetPenColor(colors::Red);
    canvas.SetBrushColor(colors::Aqua);
    c.draw(canvas);
    EXPECT_EQ(Show(canvas.TakeChanges()), Show(SpansNotOf(canvas, colors::Navy))) << c.name;
  }
}

TEST(RasterChanges, ABackgroundPaintedAgainRecordsWhatWasDrawnOverItAndWhatIsDrawnNow) {
  RasterCanvas canvas;
  auto frame = [&](int row) {
    FillSurface(canvas, colors::Navy);
    canvas.SetPenColor(colors::White);
    canvas.MoveTo(5, row);
    canvas.LineTo(20, row);
  };
  frame(10);
  canvas.TakeChanges();
  frame(12);
  frame(14);  // two redraws before the front end looks: the first's line is gone again
  std::vector<Span> expected(600);
  expected[10] = {5, 19};
  expected[12] = {5, 19};
  expected[14] = {5, 19};
  EXPECT_EQ(Show(canvas.TakeChanges()), Show(expected));
  // The same picture again: only the line, drawn over the background once more.
  frame(14);
  expected[10] = expected[12] = Span{};
  EXPECT_EQ(Show(canvas.TakeChanges()), Show(expected));
}

// A background laid again: the same band, a band that moved, a second rectangle, another colour.
// Only what was drawn over the old background and where the two differ is recorded.
TEST(RasterChanges, ABackgroundWithItsBandRecordsOnlyWhereTheBandsDiffer) {
  RasterCanvas canvas(40, 30);
  auto frame = [&](Color fill, std::vector<std::pair<Rect, Color>> rects, int lineRow) {
    FillSurface(canvas, fill);
    for (const auto& [r, c] : rects) {
      canvas.SetBrushColor(c);
      canvas.FillRect(r);
    }
    canvas.SetPenColor(colors::White);
    canvas.MoveTo(2, lineRow);
    canvas.LineTo(6, lineRow);
  };
  const Rect band{10, 0, 20, 30};
  frame(colors::Navy, {{band, colors::Aqua}}, 3);
  canvas.TakeChanges();
  std::vector<Span> expected(30);
  // The same band: the old line and the new one.
  frame(colors::Navy, {{band, colors::Aqua}}, 5);
  expected[3] = expected[5] = Span{2, 5};
  EXPECT_EQ(Show(canvas.TakeChanges()), Show(expected));
  // The band moves right by 4: the old band and the new one, with the line's row.
  frame(colors::Navy, {{{14, 0, 24, 30}, colors::Aqua}}, 5);
  expected.assign(30, Span{10, 23});
  expected[5] = Span{2, 23};
  EXPECT_EQ(Show(canvas.TakeChanges()), Show(expected));
  EXPECT_EQ(canvas.PixelAt(12, 0), colors::Navy);
  EXPECT_EQ(canvas.PixelAt(23, 29), colors::Aqua);
  // A second rectangle in rows 8-9 over the same band.
  frame(colors::Navy, {{{14, 0, 24, 30}, colors::Aqua}, {{30, 8, 35, 10}, colors::Red}}, 5);
  expected.assign(30, Span{});
  expected[5] = Span{2, 5};
  expected[8] = expected[9] = Span{14, 34};
  EXPECT_EQ(Show(canvas.TakeChanges()), Show(expected));
  // Another colour: everything.
  frame(colors::Black, {{{14, 0, 24, 30}, colors::Aqua}}, 5);
  EXPECT_EQ(Show(canvas.TakeChanges()), Show(std::vector<Span>(30, Span{0, 39})));
}

// Random frames on one surface, each a background (a fill and rectangles, mostly one of a few,
// sometimes a look at the picture in between) and random drawing over it, against a new surface
// that draws only that frame: the pictures are the same, and everything that differs from the
// picture last taken lies in the change record, its spans and its blocks (some frames are not
// taken, so records add up).
TEST(RasterChanges, RandomFramesOnOneSurfaceDrawWhatANewOneDrawsAndRecordEveryChange) {
  constexpr int kWidth = 200, kHeight = 36;  // seven blocks of columns
  const Color palette[] = {colors::Navy, colors::Aqua, colors::White, colors::Red};
  std::mt19937 rng(20261217);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  auto coordinate = [&](int limit) { return pick(limit + 10) - 5; };
  RasterCanvas surface(kWidth, kHeight);
  std::vector<std::uint32_t> taken(surface.Pixels(), surface.Pixels() + kWidth * kHeight);
  surface.TakeChanges();
  for (int frame = 0; frame < 400; ++frame) {
    std::vector<std::function<void(RasterCanvas&)>> calls;
    const Color fill = palette[pick(frame % 50 < 40 ? 1 : 2)];  // mostly the same background colour
    calls.push_back([=](RasterCanvas& c) { FillSurface(c, fill); });
    // Mostly one of a few backgrounds, so that most frames lay the one before again; sometimes
    // random rectangles.
    std::vector<std::pair<Rect, Color>> rects;
    switch (pick(6)) {
      case 0:
        break;
      case 1:
      case 2:
        rects = {{{40, 0, 90, kHeight}, colors::Aqua}};
        break;
      case 3:
        rects = {{{40, 0, 90, kHeight}, colors::Aqua}, {{100, 10, 150, 15}, colors::Red}};
        break;
      case 4:
        rects = {{{70, 0, 120, kHeight}, colors::Aqua}};
        break;
      default:
        for (int k = pick(7); k > 0; --k)
          rects.push_back(
              {{coordinate(kWidth), coordinate(kHeight), coordinate(kWidth), coordinate(kHeight)},
               palette[pick(4)]});
    }
    for (const auto& [r, c] : rects) {
      calls.push_back([=](RasterCanvas& s) {
        s.SetBrushColor(c);
        s.FillRect(r);
      });
      if (pick(8) == 0) calls.push_back([](RasterCanvas& s) { s.PixelAt(0, 0); });
    }
    for (int k = pick(6); k > 0; --k) {
      const int x0 = coordinate(kWidth), y0 = coordinate(kHeight), x1 = coordinate(kWidth),
                y1 = coordinate(kHeight);
      const Color c = palette[pick(4)];
      switch (pick(5)) {
        case 0:
          calls.push_back([=](RasterCanvas& s) {
            s.SetPenColor(c);
            s.SetPenWidth(1);
            s.MoveTo(x0, y0);
            s.LineTo(x1, y1);
          });
          break;
        case 1:
          calls.push_back([=](RasterCanvas& s) {
            s.SetPenColor(c);
            s.SetPenWidth(3);
            s.MoveTo(x0, y0);
            s.LineTo(x0 + 1, y1);
            s.LineTo(x0 + 2, y1 + 9);
          });
          break;
        case 2:
          calls.push_back([=](RasterCanvas& s) {
            s.SetPenColor(colors::Red);
            s.SetPenWidth(2);
            s.SetBrushColor(c);
            s.Ellipse(x0, y0, x0 + 8, y0 + 6);
          });
          break;
        case 3:
          calls.push_back([=](RasterCanvas& s) {
            s.SetBrushColor(c);
            s.TextOut(x0, y0, "値");
          });
          break;
        default:
          calls.push_back([=](RasterCanvas& s) {
            s.SetBrushColor(c);
            s.FillRect({x0, y0, x1, y1});
          });
          break;
      }
    }
    for (const auto& call : calls) call(surface);
    RasterCanvas fresh(kWidth, kHeight);
    for (const auto& call : calls) call(fresh);
    const std::uint32_t* a = surface.Pixels();
    const std::uint32_t* b = fresh.Pixels();
    for (int i = 0; i < kWidth * kHeight; ++i)
      ASSERT_EQ(a[i], b[i]) << "frame " << frame << " at " << i % kWidth << "," << i / kWidth;
    if (pick(3) == 0) continue;  // not shown: the next record adds this frame's
    const std::vector<Span>& spans = surface.TakeChanges();
    for (int i = 0; i < kWidth * kHeight; ++i) {
      const Span s = spans[static_cast<std::size_t>(i / kWidth)];
      const std::uint64_t blocks = surface.TakenBlocks()[static_cast<std::size_t>(i / kWidth)];
      if (a[i] != taken[static_cast<std::size_t>(i)]) {
        ASSERT_TRUE(s.left <= i % kWidth && i % kWidth <= s.right)
            << "frame " << frame << " at " << i % kWidth << "," << i / kWidth;
        ASSERT_TRUE((blocks >> ((i % kWidth) >> surface.BlockShift())) & 1)
            << "frame " << frame << " at " << i % kWidth << "," << i / kWidth;
      }
      taken[static_cast<std::size_t>(i)] = a[i];
    }
  }
}

}  // namespace
}  // namespace kansu
