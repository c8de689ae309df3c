// Whole quadratic pictures: through the redraw frame, for every mode at extreme inputs, on the
// raster surface at the edges of the area, and end to end through kansu-render.

#include "quadratic/quadratic_view.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/draw_view.h"
#include "app/view_state.h"
#include "canvas/pixel.h"
#include "canvas/raster_canvas.h"
#include "frame_helpers.h"

namespace kansu::quadratic {
namespace {

ViewState StateOf(const QuadraticParams& p) {
  ViewState s;
  s.ViewMode = p.ViewMode;
  s.ShowChoice = p.ShowChoice;
  s.CurveA = p.CurveA;
  s.VertexY = p.VertexY;
  s.RangeParam = p.RangeParam;
  return s;
}

std::vector<std::string> DrawViewTrace(const QuadraticParams& p, int X, int Y) {
  TraceCanvas trace;
  DrawView(StateOf(p), X, Y, trace, PixelBuffer(16, 16));
  return trace.TakeLines();
}

TEST(QuadraticView, FirstPictureOfD1ThroughDrawView) {
  const std::vector<std::string> lines = DrawViewTrace(test::D1(), 100, 10);
  ASSERT_EQ(lines.size(), 4u + 6u + 3u * 730u + 4u);
  const std::vector<std::string> frame{lines.begin(), lines.begin() + 4};
  EXPECT_EQ(frame, (std::vector<std::string>{"font_size 12", "brush_color #000080",
                                             "fill_rect 0 0 730 600", "brush_color #00FFFF"}));
  const test::SplitFrame f = test::Split({lines.begin() + 4, lines.end()});
  ASSERT_TRUE(f.ok);
  EXPECT_EQ(f.head, (std::vector<std::string>{"fill_rect 280 0 450 600", "pen_color #0000FF",
                                              "pen_width 1", "move_to 365 0", "line_to 365 600",
                                              "move_to 0 400"}));
  EXPECT_EQ(test::RedRuns(f), (std::vector<std::pair<int, int>>{{280, 450}}));
  for (const test::Column& c : f.columns) {
    if (c.pen != test::kRedPen) {
      EXPECT_EQ(c.pen, test::kWhitePen) << "column " << c.x;
    }
  }
  EXPECT_EQ(f.columns[100].y, 550);
  EXPECT_EQ(f.labels, (std::vector<std::string>{"brush_color #FFFF00", "text_out 460 -1297 最大値",
                                                "brush_color #00FF00", "text_out 290 54 最小値"}));
}

TEST(QuadraticView, PointerRowPlaysNoPart) {
  for (const QuadraticParams& p : {test::U1(), test::D2(), test::U3()}) {
    EXPECT_EQ(DrawViewTrace(p, 300, 10), DrawViewTrace(p, 300, -123456)) << p.ViewMode;
    EXPECT_EQ(DrawViewTrace(p, 300, 10), DrawViewTrace(p, 300, INT_MAX)) << p.ViewMode;
  }
}

TEST(QuadraticView, NothingForOtherViewModes) {
  for (int viewMode : {0, 13, 100}) {
    QuadraticParams p = test::D1();
    p.ViewMode = viewMode;
    EXPECT_TRUE(test::Frame(p, 100).empty()) << viewMode;
  }
}

// Every mode, with the pointer column and the range setting at the ends of the int range and
// in between, draws a complete picture whose parts agree with each other: the band is the
// range, the red columns are the range's columns in the area, and each label stands 10 right
// of and 10 above the extreme that the red columns reach (saturated), or is absent when no red
// column beats the start value.
TEST(QuadraticView, ExtremeInputsGiveACompleteConsistentPicture) {
  const int values[] = {INT_MIN, INT_MIN + 1, -(1 << 20), -1, 0,
                        280,     365,         729,        1 << 20, INT_MAX - 1, INT_MAX};
  const QuadraticParams commands[] = {test::D1(), test::U1(), test::D2(),
                                      test::U2(), test::D3(), test::U3()};
  int pictures = 0;
  for (const QuadraticParams& command : commands) {
    for (int X : values) {
      for (int rangeParam : values) {
        const QuadraticParams p = test::With(command, rangeParam);
        const std::string name = "ViewMode " + std::to_string(p.ViewMode) + " X " +
                                 std::to_string(X) + " RangeParam " + std::to_string(rangeParam);
        const test::SplitFrame f = test::Split(test::Frame(p, X));
        ASSERT_TRUE(f.ok) << name;
        ++pictures;

        // The range, worked out here from the mode table in 64 bits.
        const std::int64_t x = X, param = rangeParam;
        std::int64_t left = 0, right = 0;
        switch (p.ViewMode / 10) {
          case 1: left = param; right = 730 - param; break;
          case 2: left = std::min(x, param); right = std::max(x, param); break;
          default: left = x; right = x + param; break;
        }
        EXPECT_EQ(f.head[0], "fill_rect " + std::to_string(SaturateToInt(left)) + " 0 " +
                                 std::to_string(SaturateToInt(right)) + " 600")
            << name;

        int maxY = 730, minY = 0;
        for (const test::Column& c : f.columns) {
          const bool inside = left <= c.x && c.x <= right;
          EXPECT_EQ(c.pen, inside ? test::kRedPen : test::kWhitePen) << name << " column " << c.x;
          if (inside) {
            maxY = std::min(maxY, c.y);
            minY = std::max(minY, c.y);
          }
        }

        ASSERT_GE(f.labels.size(), 2u) << name;
        const auto lime = std::find(f.labels.begin(), f.labels.end(), "brush_color #00FF00");
        ASSERT_NE(lime, f.labels.end()) << name;
        EXPECT_EQ(f.labels.front(), "brush_color #FFFF00") << name;
        const std::string maxRow = std::to_string(SaturateToInt(std::int64_t{maxY} - 10));
        const std::string minRow = std::to_string(SaturateToInt(std::int64_t{minY} - 10));
        int maxLabels = 0, minLabels = 0;
        for (auto it = f.labels.begin() + 1; it != f.labels.end(); ++it) {
          if (it == lime) continue;
          const bool isMax = it < lime;
          int lx = 0, ly = 0;
          char text[32] = {};
          ASSERT_EQ(std::sscanf(it->c_str(), "text_out %d %d %31s", &lx, &ly, text), 3) << *it;
          EXPECT_EQ(std::string(text), isMax ? "最大値" : "最小値") << name;
          EXPECT_EQ(std::to_string(ly), isMax ? maxRow : minRow) << name << ": " << *it;
          (isMax ? maxLabels : minLabels)++;
        }
        const bool centred = p.ViewMode / 10 == 1 ? (363 < X && X < 367)
                                                  : (729 <= left + right && left + right <= 731);
        const bool convexDown = p.ViewMode % 10 == 1;
        EXPECT_EQ(maxLabels, maxY < 730 ? (convexDown && centred ? 2 : 1) : 0) << name;
        EXPECT_EQ(minLabels, minY > 0 ? (!convexDown && centred ? 2 : 1) : 0) << name;
      }
    }
  }
  EXPECT_EQ(pictures, 6 * 11 * 11);
}

TEST(QuadraticView, FarVertexDrawsItsColumnsAtTheTopmostRow) {
  const test::SplitFrame f = test::Split(test::Frame(test::D1(), 1000000));
  ASSERT_TRUE(f.ok);
  EXPECT_EQ(f.head.back(), "move_to 0 -2147483648");
  for (const test::Column& c : f.columns) EXPECT_EQ(c.y, INT_MIN) << "column " << c.x;
}

// Pixels: labels cut by the edges of the area. Only the label cells' colours are looked at,
// not the glyphs: yellow and lime appear nowhere else in a quadratic picture.
int CountInRows(const RasterCanvas& r, Color colour, int top, int bottom) {
  int n = 0;
  for (int y = std::max(top, 0); y < std::min(bottom, 600); ++y) {
    for (int x = 0; x < 730; ++x) n += r.PixelAt(x, y) == colour ? 1 : 0;
  }
  return n;
}

std::unique_ptr<RasterCanvas> RasterPicture(const QuadraticParams& p, int X) {
  auto canvas = std::make_unique<RasterCanvas>();
  RasterCanvas& r = *canvas;
  r.SetFontSize(12);
  r.SetBrushColor(colors::Navy);
  r.FillRect({0, 0, 730, 600});
  r.SetBrushColor(colors::Aqua);
  DrawQuadraticView(r, p, X);
  return canvas;
}

TEST(QuadraticViewRaster, LabelBelowTheBottomEdgeShowsItsUpperRows) {
  // Convex-up, one column 192 from the vertex: its row is 602, the label's cell starts at 592.
  const std::unique_ptr<RasterCanvas> picture = RasterPicture(test::With(test::U3(), 0, 1), 557);
  EXPECT_GT(CountInRows(*picture, colors::Yellow, 592, 600), 0);
  EXPECT_GT(CountInRows(*picture, colors::Yellow, 599, 600), 0);
  EXPECT_EQ(CountInRows(*picture, colors::Yellow, 0, 592), 0);
  EXPECT_EQ(picture->PixelAt(566, 595), colors::Navy);  // the cell starts at column 567
}

TEST(QuadraticViewRaster, LabelAboveTheTopEdgeShowsItsLowestRowsOrNothing) {
  // Convex-down, one column 192 from the vertex: its row is -2, the cell starts at row -12.
  // The minimum is not found there (no row above 0), so no lime cell shows at the top edge.
  const std::unique_ptr<RasterCanvas> nearPicture = RasterPicture(test::With(test::D3(), 0), 557);
  EXPECT_GT(CountInRows(*nearPicture, colors::Yellow, 0, 1), 0);
  EXPECT_EQ(CountInRows(*nearPicture, colors::Yellow, 10, 600), 0);
  EXPECT_EQ(CountInRows(*nearPicture, colors::Lime, 0, 600), 0);

  // 197 from the vertex: row -32, the cell starts at -42 and nothing of it shows.
  const std::unique_ptr<RasterCanvas> farPicture = RasterPicture(test::With(test::D3(), 0), 562);
  EXPECT_EQ(CountInRows(*farPicture, colors::Yellow, 0, 600), 0);
  EXPECT_EQ(CountInRows(*farPicture, colors::Lime, 0, 600), 0);
}

TEST(QuadraticViewRaster, FirstPictureOfD1) {
  const std::unique_ptr<RasterCanvas> picture = RasterPicture(test::D1(), 100);
  // Band [280, 450): aqua where nothing else is drawn; navy on either side.
  EXPECT_EQ(picture->PixelAt(279, 590), colors::Navy);
  EXPECT_EQ(picture->PixelAt(280, 590), colors::Aqua);
  EXPECT_EQ(picture->PixelAt(449, 590), colors::Aqua);
  EXPECT_EQ(picture->PixelAt(450, 590), colors::Navy);
  EXPECT_EQ(picture->PixelAt(365, 300), colors::Blue);  // the axis
  // The minimum's lime cell at (290, 54); no yellow, its label is far above the area.
  EXPECT_EQ(CountInRows(*picture, colors::Lime, 0, 54), 0);
  EXPECT_GT(CountInRows(*picture, colors::Lime, 54, 60), 0);
  EXPECT_EQ(CountInRows(*picture, colors::Yellow, 0, 600), 0);
}

// End to end: the renderer runs the command and the movement through the form.
TEST(QuadraticViewRender, FarPointerThroughKansuRender) {
  QProcess p;
  p.start(QString::fromUtf8(KANSU_RENDER_PATH),
          {"--assets", QString::fromUtf8(KANSU_SOURCE_DIR "/assets"), "-e",
           "menu D1; move 1000000 0", "--trace"});
  ASSERT_TRUE(p.waitForFinished(30000));
  ASSERT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n');
  const qsizetype second = lines.indexOf("draw 1000000 0");
  ASSERT_GT(second, 0);
  const QStringList frame = lines.mid(second);
  EXPECT_TRUE(frame.contains("move_to 0 -2147483648"));
  EXPECT_TRUE(frame.contains("line_to 729 -2147483648"));
  EXPECT_TRUE(frame.contains("fill_rect 280 0 450 600"));
  EXPECT_TRUE(frame.contains(QString::fromUtf8("text_out 290 -2147483648 最大値")));
  EXPECT_FALSE(frame.filter(QString::fromUtf8("最小値")).size() > 0);
}

}  // namespace
}  // namespace kansu::quadratic
