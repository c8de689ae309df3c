// The surface's record of what changed since a front end last showed it: every drawing call
// records exactly the rows and columns it writes, and a background painted again in its own
// colour records only what was drawn over it before.

#include <gtest/gtest.h>

#include <climits>
#include <functional>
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

}  // namespace
}  // namespace kansu
