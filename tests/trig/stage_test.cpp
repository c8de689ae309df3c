/*
 * Checks that the stage, the fixed background under every trigonometric picture, is drawn as one
 * exact sequence of canvas calls: a white fill, the circle, the axes, four ticks, an 81-pixel arc
 * and the labels. ExpectedStage builds that sequence once. The later tests compare it with the
 * leading lines of whole pictures for every view mode, choice and pointer tried, including
 * pointers at both ends of the int range and a mode that adds nothing.
 */
#include "trig/stage.h"

#include <climits>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "canvas/trace_canvas.h"
#include "trig_trace.h"

namespace kansu::trig {
namespace {

using testing::Lines;

// Integer square root, so the expected arc does not lean on the code's sqrtl.
int IntSqrt(int n) {
  // Counts r up while (r + 1)² still fits, so it returns the floor of √n; the arc's arguments stay
  // between 4800 and 6400, so the loop runs at most 80 times.
  int r = 0;
  while ((r + 1) * (r + 1) <= n) ++r;
  return r;
}

// One black set_pixel line in the trace's format; the arc tests search for these exact strings.
std::string ArcPixel(int x, int y) {
  return "set_pixel " + std::to_string(x) + " " + std::to_string(y) + " #000000";
}

Lines ExpectedStage() {
  Lines lines{
      "brush_color #FFFFFF",
      "fill_rect 0 0 730 600",
      "pen_color #000080",
      "pen_width 1",
      "ellipse 20 220 180 380",
      "move_to 0 300",
      "line_to 730 300",
      "move_to 100 200",
      "line_to 100 400",
      "move_to 200 200",
      "line_to 200 400",
      // Ticks at pi/2, pi, 3 pi/2, 2 pi (325.66 and 576.99 truncate).
      "move_to 325 295",
      "line_to 325 306",
      "move_to 451 295",
      "line_to 451 306",
      "move_to 576 295",
      "line_to 576 306",
      "move_to 702 295",
      "line_to 702 306",
  };
  // One pixel per column from 100 to 180: at x = 140 the row is √6400 + 231 = 311, and at x = 100
  // it is ⌊√4800⌋ + 231 = 69 + 231 = 300.
  for (int x = 100; x <= 180; ++x) {
    lines.push_back(ArcPixel(x, IntSqrt(6400 - (x - 140) * (x - 140)) + 231));
  }
  // The labels come after the arc; each copy_rect pairs a 16 × 11 canvas rectangle with the
  // rectangle from (0, 0) to (16, 11).
  const Lines labels{
      "text_out 135 312 １",
      "text_out 196 311 ０",
      "copy_rect 318 310 334 321 0 0 16 11",
      "move_to 316 324",
      "line_to 336 324",
      "text_out 320 325 ２",
      "copy_rect 444 316 460 327 0 0 16 11",
      "text_out 565 304 ３",
      "copy_rect 576 310 592 321 0 0 16 11",
      "move_to 562 324",
      "line_to 592 324",
      "text_out 572 325 ２",
      "text_out 692 311 ２",
      "copy_rect 704 316 720 327 0 0 16 11",
  };
  lines.insert(lines.end(), labels.begin(), labels.end());
  return lines;
}

TEST(StageTest, DrawsTheFixedBackgroundInOrder) {
  const Lines stage = testing::StageTrace();
  const Lines expected = ExpectedStage();
  // Sizes are asserted first so the per-line loop never indexes past either trace, and each
  // mismatch names its line.
  ASSERT_EQ(stage.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(stage[i], expected[i]) << "line " << i;
}

TEST(StageTest, DimensionArcPassesThroughItsListedPixels) {
  const Lines stage = testing::StageTrace();
  // Samples from both ends and the middle of the arc, which is symmetric about column 140, e.g.
  // 139 and 141 both at row 310.
  const std::vector<std::pair<int, int>> listed{{100, 300}, {101, 300}, {102, 301}, {103, 301},
                                                {104, 302}, {138, 310}, {139, 310}, {140, 311},
                                                {141, 310}, {142, 310}, {176, 302}, {177, 301},
                                                {178, 301}, {179, 300}, {180, 300}};
  for (auto [x, y] : listed) EXPECT_TRUE(testing::Contains(stage, ArcPixel(x, y))) << x << "," << y;
  int pixels = 0;
  // rfind at position 0 only matches at the start, so this counts lines beginning with set_pixel;
  // 81 means one per column from 100 to 180 and no other single pixels.
  for (const auto& line : stage) pixels += line.rfind("set_pixel ", 0) == 0;
  EXPECT_EQ(pixels, 81);
}

TEST(StageTest, ReturnsTheAngleOfThePointer) {
  TraceCanvas canvas;
  // Compared exactly, so DrawStage must return these short literals; (100, 10) lies straight above
  // the circle's centre (100, 300), and (99, 300) lies just left of it.
  EXPECT_EQ(DrawStage(canvas, testing::PiPicture(), 100, 10), 1.570796);
  EXPECT_EQ(DrawStage(canvas, testing::PiPicture(), 99, 300), 3.141592);
}

// One pointer, with the view mode and choice passed to PictureTrace.
struct PictureCase {
  int viewMode;
  int showChoice;
  int X;
  int Y;
};

// The stage depends on nothing: not the view, the choice or the pointer, however far off.
TEST(StageTest, IsTheSameUnderEveryViewChoiceAndPointer) {
  const Lines expected = ExpectedStage();
  // Modes 100 to 400, choices 0 to 2, and pointers far outside the 730 × 600 canvas, up to the int
  // range's ends.
  const std::vector<PictureCase> cases{{100, 0, 100, 10},          {200, 1, 100, 300},
                                       {300, 2, 729, 301},         {300, 0, INT_MIN, 0},
                                       {100, 2, INT_MAX, INT_MIN}, {200, 2, 0, INT_MAX},
                                       {300, 1, 95, 100000000},    {400, 2, 50, 50}};
  for (const auto& c : cases) {
    const Lines picture = testing::PictureTrace(c.viewMode, c.showChoice, c.X, c.Y);
    // Asserted first so the slice of the picture's leading lines stays inside it.
    ASSERT_GE(picture.size(), expected.size());
    EXPECT_EQ(
        Lines(picture.begin(), picture.begin() + static_cast<std::ptrdiff_t>(expected.size())),
        expected)
        << c.viewMode << " " << c.showChoice << " " << c.X << "," << c.Y;
  }
}

TEST(StageTest, AModeWithoutAViewDrawsTheStageAlone) {
  // Mode 400 adds nothing after the stage: the whole trace equals it.
  EXPECT_EQ(testing::PictureTrace(400, 2, 200, 200), ExpectedStage());
}

}  // namespace
}  // namespace kansu::trig
