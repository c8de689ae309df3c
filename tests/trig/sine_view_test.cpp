/*
 * Checks the sine view through the command lines ViewTrace records. It covers the full graph
 * picture after the menu command and the degenerate angle-0 picture. It then checks which angle
 * each choice stands at: the value choice uses the exact pointer angle, while the angle and graph
 * choices stop at the last step angle. Arc length, the axis segment and the curve end are checked
 * for pointers around the circle. The parameterised choice test fixes which pieces each choice may
 * draw and the pen width left for the marker.
 */
#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "trig_trace.h"

namespace kansu::trig {
namespace {

using namespace testing;

// The arc of the first 16 step angles (0 to just above 1.5), shared by every view after a menu
// command.
const Lines kMenuArc = LineTos({{180, 300}, {179, 292}, {178, 284}, {176, 276}, {173, 268},
                                {170, 261}, {166, 254}, {161, 248}, {155, 242}, {149, 237},
                                {143, 232}, {136, 228}, {128, 225}, {121, 222}, {113, 221},
                                {105, 220}});

// Joins the pieces in order, giving one flat expected trace.
Lines Concat(std::initializer_list<Lines> parts) {
  Lines out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The red segments are vertical: from the circle point's row 220 down to the axis at column 100,
// and from the curve end (320, 220) down to the axis. No pen_width 1 comes before the marker here,
// so it keeps the curve's width 3.
TEST(SineViewTest, AfterAMenuCommandDrawsTheGraphUpToJustAboveOnePointFive) {
  const Lines expected = Concat({
      {"pen_color #00FFFF", "pen_width 3", "move_to 180 300"},
      kMenuArc,
      {"move_to 200 300", "line_to 320 300"},
      {"pen_color #FF0000", "pen_width 3", "move_to 100 220", "line_to 100 300", "move_to 320 220",
       "line_to 320 300"},
      {"pen_color #000080", "pen_width 1", "move_to 100 300", "line_to 105 220",
       "line_to 100 220"},
      {"pen_width 3", "pen_color #008000", "move_to 200 300"},
      LineTos({{200, 300}, {208, 292}, {216, 284}, {224, 276}, {232, 268}, {240, 261}, {247, 254},
               {255, 248}, {263, 242}, {271, 237}, {279, 232}, {287, 228}, {295, 225}, {304, 222},
               {312, 221}, {320, 220}}),
      MarkerLines(101, 216, 110, 225),
  });
  EXPECT_EQ(ViewTrace(kSine, 2, 100, 10), expected);
}

TEST(SineViewTest, AngleZeroShrinksTheArcToAPoint) {
  const Lines expected = Concat({
      {"pen_color #00FFFF", "pen_width 3", "move_to 180 300", "line_to 180 300", "move_to 200 300",
       "line_to 200 300"},
      {"pen_color #000080", "pen_width 1", "move_to 100 300", "line_to 180 300"},
      MarkerLines(176, 296, 185, 305),
  });
  EXPECT_EQ(ViewTrace(kSine, 0, 729, 300), expected);
  // (101, 300) is on the axis right of the centre, so its angle is also 0 and it gives the same
  // picture.
  EXPECT_EQ(ViewTrace(kSine, 0, 101, 300), expected);
  // The centre has no direction of its own; it is drawn as angle 0.
  EXPECT_EQ(ViewTrace(kSine, 0, 100, 300), expected);
}

// The pointer is exactly diagonal, so the angle is the extended atan 1, narrowed once. Its circle
// point is (156, 243) and its column is 262.
TEST(SineViewTest, ValueChoiceStandsAtTheExactAngle) {
  // (180, 220): atan 1, not a step angle.
  const Lines expected = Concat({
      {"pen_color #FF0000", "pen_width 3", "move_to 100 243", "line_to 100 300", "move_to 262 243",
       "line_to 262 300"},
      {"pen_color #000080", "pen_width 1", "move_to 100 300", "line_to 156 243",
       "line_to 100 243"},
      MarkerLines(152, 239, 161, 248),
  });
  EXPECT_EQ(ViewTrace(kSine, 1, 180, 220), expected);
}

TEST(SineViewTest, AngleAndGraphChoicesStandAtTheLastStepAngle) {
  // (180, 220): the eighth step angle, the double 0.7 just below 0.7, at column 255 (not 256).
  for (int choice : {0, 2}) {
    const Lines view = ViewTrace(kSine, choice, 180, 220);
    const Lines arc = Polyline(view, kArcStart);
    // Eight points: step angles 0 to 7, since step 8 would pass atan 1.
    ASSERT_EQ(arc.size(), 8u) << choice;
    EXPECT_EQ(arc.back(), LineTo(161, 248)) << choice;
    EXPECT_EQ(Polyline(view, {"move_to 200 300"}), Lines{LineTo(255, 300)}) << choice;
    EXPECT_EQ(LastLines(view, 3), MarkerLines(157, 244, 166, 253)) << choice;
  }
  const Lines graph = ViewTrace(kSine, 2, 180, 220);
  // The graph's red segment falls from the curve end (255, 248) straight down to the axis.
  EXPECT_EQ(Polyline(graph, {"move_to 255 248"}), Lines{LineTo(255, 300)});
}

struct LastStepCase {
  const char* name;
  int X;
  int Y;
  // The number of points in the arc, and likewise in the curve: one for each step angle from 0 to
  // the last one.
  std::size_t steps;
  std::string lastArcPoint;
  int axisX;
  std::string lastCurvePoint;
};

class SineLastStepTest : public ::testing::TestWithParam<LastStepCase> {};

TEST_P(SineLastStepTest, ArcCurveAndSegmentsEndAtTheLastStepAngle) {
  const LastStepCase& c = GetParam();
  const Lines view = ViewTrace(kSine, 2, c.X, c.Y);
  const Lines arc = Polyline(view, kArcStart);
  ASSERT_EQ(arc.size(), c.steps);
  EXPECT_EQ(arc.back(), c.lastArcPoint);
  // The axis polyline runs from column 200 to the last step angle's column.
  EXPECT_EQ(Polyline(view, {"move_to 200 300"}), Lines{LineTo(c.axisX, 300)});
  const Lines curve = Polyline(view, {"pen_width 3", "pen_color #008000", "move_to 200 300"});
  ASSERT_EQ(curve.size(), c.steps);
  EXPECT_EQ(curve.back(), c.lastCurvePoint);
}

// Pointers far right on row 301 still stop at step 62, column 695, because Theta stays below
// 6.283184.
INSTANTIATE_TEST_SUITE_P(
    Pointers, SineLastStepTest,
    ::testing::Values(
        LastStepCase{"StraightBelow", 100, 599, 48, LineTo(99, 379), 575, LineTo(575, 379)},
        LastStepCase{"JustBelowTheAxisRight", 729, 301, 63, LineTo(179, 306), 695,
                     LineTo(695, 306)},
        LastStepCase{"FarRightJustBelow", INT_MAX, 301, 63, LineTo(179, 306), 695,
                     LineTo(695, 306)},
        LastStepCase{"OnTheAxisLeft", 20, 300, 32, LineTo(20, 296), 448, LineTo(448, 296)}),
    [](const auto& info) { return std::string(info.param.name); });

struct ChoiceCase {
  int X;
  int Y;
};

class SineChoiceTest : public ::testing::TestWithParam<ChoiceCase> {};

// For each position: the angle choice draws no red and nothing after the curve pen, and the value
// choice draws no cyan arc. Only the graph choice draws all three pieces.
TEST_P(SineChoiceTest, EachChoiceDrawsOnlyItsPieces) {
  const auto [X, Y] = GetParam();
  const Lines angle = ViewTrace(kSine, 0, X, Y);
  EXPECT_FALSE(Contains(angle, "pen_color #FF0000"));
  EXPECT_EQ(After(angle, kCurvePen), angle.size());
  EXPECT_EQ(WidthAtMarker(angle), "pen_width 1");

  const Lines value = ViewTrace(kSine, 1, X, Y);
  EXPECT_FALSE(Contains(value, "pen_color #00FFFF"));
  EXPECT_EQ(After(value, kCurvePen), value.size());
  EXPECT_EQ(WidthAtMarker(value), "pen_width 1");

  const Lines graph = ViewTrace(kSine, 2, X, Y);
  EXPECT_TRUE(Contains(graph, "pen_color #00FFFF"));
  EXPECT_TRUE(Contains(graph, "pen_color #FF0000"));
  EXPECT_LT(After(graph, kCurvePen), graph.size());
  // Only in the graph choice does the marker inherit width 3 from the curve.
  EXPECT_EQ(WidthAtMarker(graph), "pen_width 3") << "the curve's width outlines the marker";
}

INSTANTIATE_TEST_SUITE_P(Pointers, SineChoiceTest,
                         ::testing::Values(ChoiceCase{100, 10}, ChoiceCase{180, 220},
                                           ChoiceCase{20, 380}, ChoiceCase{729, 301},
                                           ChoiceCase{100, 300}, ChoiceCase{INT_MIN, INT_MAX}));

}  // namespace
}  // namespace kansu::trig
