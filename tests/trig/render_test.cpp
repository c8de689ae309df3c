// The trigonometric pictures on the real surface and through the headless renderer.

#include <QProcess>
#include <QString>
#include <QStringList>

#include <string>

#include <gtest/gtest.h>

#include "canvas/raster_canvas.h"
#include "trig/trig_view.h"
#include "trig_trace.h"

namespace kansu::trig {
namespace {

TEST(TrigRasterTest, TangentMenuPictureDashesTheFirstAsymptote) {
  RasterCanvas canvas;
  canvas.SetFontSize(12);
  DrawTrigView(canvas, testing::PiPicture(), 300, 2, 100, 10);
  // Five blue pixels in every ten (a one-pixel line leaves out its end), none in the gap
  // y = 300 to 349 below the axis but the tick and the axis themselves.
  for (int y = 0; y < 600; ++y) {
    if (y >= 295 && y < 350) continue;  // tick, axis and the label of pi/2
    const Color expected = (y % 10) < 5 ? colors::Blue : colors::White;
    EXPECT_EQ(canvas.PixelAt(325, y), expected) << "row " << y;
  }
  EXPECT_EQ(canvas.PixelAt(325, 300), colors::Navy);  // the axis, not a dash
  // Nothing on the second asymptote's column but the tick and the axis.
  EXPECT_EQ(canvas.PixelAt(576, 100), colors::White);
  EXPECT_EQ(canvas.PixelAt(576, 500), colors::White);
  // The red segment on the tangent line runs off the top; the marker sits at (105, 220).
  EXPECT_EQ(canvas.PixelAt(180, 0), colors::Red);
  EXPECT_EQ(canvas.PixelAt(180, 299), colors::Red);
  EXPECT_EQ(canvas.PixelAt(180, 400), colors::Navy);  // the tangent line below the axis
  EXPECT_EQ(canvas.PixelAt(105, 220), colors::Green);
}

TEST(TrigRasterTest, StageLabelsSitOnOpaqueWhiteCells) {
  RasterCanvas canvas;
  canvas.SetFontSize(12);
  DrawTrigView(canvas, testing::PiPicture(), 100, 0, 729, 300);
  // The cell of "０" at (196, 311) hides the graph's vertical axis x = 200 from row 311 down;
  // the axis shows above the cell and below it.
  EXPECT_EQ(canvas.PixelAt(200, 310), colors::Navy);
  for (int y = 311; y < 326; ++y) EXPECT_NE(canvas.PixelAt(200, y), colors::Navy) << "row " << y;
  EXPECT_EQ(canvas.PixelAt(200, 390), colors::Navy);
  // The pi glyph's copies and the fraction bars.
  EXPECT_EQ(canvas.PixelAt(316, 324), colors::Navy);
  EXPECT_EQ(canvas.PixelAt(335, 324), colors::Navy);
  EXPECT_EQ(canvas.PixelAt(336, 324), colors::White);  // a thin line leaves out its end
  // The tick of pi above the copy of the glyph at (444, 316).
  EXPECT_EQ(canvas.PixelAt(451, 305), colors::Navy);
  // The cell of "３" at (565, 304), a full em wide, hides the lowest two pixels of the tick of
  // 3pi/2 (rows 295 to 305 at column 576).
  EXPECT_EQ(canvas.PixelAt(576, 303), colors::Navy);
  EXPECT_EQ(canvas.PixelAt(576, 304), colors::White);
  EXPECT_EQ(canvas.PixelAt(576, 305), colors::White);
}

// End to end: the command, a choice-button click and a movement through the form.
TEST(TrigRenderTest, ValueChoiceOfTheTangentThroughKansuRender) {
  QProcess p;
  p.start(QString::fromUtf8(KANSU_RENDER_PATH),
          {"--assets", QString::fromUtf8(KANSU_SOURCE_DIR "/assets"), "-e",
           "menu T1; click 2; move 130 200", "--trace"});
  ASSERT_TRUE(p.waitForFinished(30000));
  ASSERT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n');
  const qsizetype second = lines.indexOf("draw 130 200");
  ASSERT_GT(second, 0);

  testing::Lines expected{"font_size 12"};
  const testing::Lines picture = testing::PictureTrace(300, 1, 130, 200);
  expected.insert(expected.end(), picture.begin(), picture.end());
  testing::Lines frame;
  for (qsizetype i = second + 1; i < lines.size() && !lines[i].isEmpty(); ++i) {
    frame.push_back(lines[i].toStdString());
  }
  EXPECT_EQ(frame, expected);
}

}  // namespace
}  // namespace kansu::trig
