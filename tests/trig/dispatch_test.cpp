// The trigonometric views reached through the one redraw routine.

#include <string>

#include <gtest/gtest.h>

#include "app/draw_view.h"
#include "app/view_state.h"
#include "canvas/trace_canvas.h"
#include "trig_trace.h"

namespace kansu::trig {
namespace {

struct DispatchCase {
  const char* name;
  // 100, 200 and 300 select the sine, cosine and tangent views, as the case names show.
  int viewMode;
  int showChoice;
  int X;
  int Y;
};

class DrawViewDispatchTest : public ::testing::TestWithParam<DispatchCase> {};

// The trace must be the font-size line followed exactly by the picture PictureTrace builds for the
// same mode, choice and pointer.
TEST_P(DrawViewDispatchTest, SetsTheFontSizeThenDrawsTheStageAndTheView) {
  const DispatchCase& c = GetParam();
  ViewState state;
  state.ViewMode = c.viewMode;
  state.ShowChoice = c.showChoice;
  TraceCanvas canvas;
  DrawView(state, c.X, c.Y, canvas, testing::PiPicture());

  testing::Lines expected{"font_size 12"};
  const testing::Lines picture = testing::PictureTrace(c.viewMode, c.showChoice, c.X, c.Y);
  expected.insert(expected.end(), picture.begin(), picture.end());
  EXPECT_EQ(canvas.Lines(), expected);
  // The view really is the mode's: the marker closes the picture.
  ASSERT_FALSE(canvas.Lines().empty());
  // rfind with position 0 only matches at the start, so this checks that the last line begins with
  // "ellipse ".
  EXPECT_EQ(canvas.Lines().back().rfind("ellipse ", 0), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Views, DrawViewDispatchTest,
    ::testing::Values(DispatchCase{"SineAfterTheMenu", 100, 2, 100, 10},
                      DispatchCase{"CosineValue", 200, 1, 20, 300},
                      DispatchCase{"TangentGraph", 300, 2, 729, 301}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DrawViewDispatchTest, TangentMenuPictureEndsWithTheDashesAndTheMarker) {
  ViewState state;
  state.ViewMode = 300;
  state.ShowChoice = 2;
  TraceCanvas canvas;
  DrawView(state, 100, 10, canvas, testing::PiPicture());
  const testing::Lines& lines = canvas.Lines();
  ASSERT_GE(lines.size(), 5u);
  // In the tangent graph after the menu command, the last dash at column 325 comes just before the
  // green marker fill.
  EXPECT_EQ(testing::LastLines(lines, 5),
            (testing::Lines{"move_to 325 590", "line_to 325 595", "pen_color #008000",
                            "brush_color #008000", "ellipse 101 216 110 225"}));
  EXPECT_EQ(lines.front(), "font_size 12");
  // Right after the font size, the brush turns white before anything else is drawn.
  EXPECT_EQ(lines[1], "brush_color #FFFFFF");
}

}  // namespace
}  // namespace kansu::trig
