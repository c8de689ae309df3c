/*
 * Checks the cosine view by comparing the command lines ViewTrace records for a choice (0 angle, 1
 * value, 2 graph) and a pointer position. Polyline pulls out the line_to run that follows a given
 * prefix, so single pieces can be checked on their own. Unlike the sine view, the cosine view
 * resets the pen to width 1 before the marker in every choice.
 */
#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "trig_trace.h"

namespace kansu::trig {
namespace {

using namespace testing;

// Joins the pieces in order, giving one flat expected trace.
Lines Concat(std::initializer_list<Lines> parts) {
  Lines out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The pointer straight above the centre stops the arc at step 15, the circle point (105, 220). The
// red value segment runs along the axis from column 105 to the centre and up from the graph curve
// at (320, 294). The green curve starts at (200, 220) because cos 0 = 1 is 80 rows above the axis.
TEST(CosineViewTest, AfterAMenuCommandDrawsTheGraphUpToJustAboveOnePointFive) {
  const Lines expected = Concat({
      {"pen_color #00FFFF", "pen_width 3", "move_to 180 300"},
      LineTos({{180, 300}, {179, 292}, {178, 284}, {176, 276}, {173, 268}, {170, 261}, {166, 254},
               {161, 248}, {155, 242}, {149, 237}, {143, 232}, {136, 228}, {128, 225}, {121, 222},
               {113, 221}, {105, 220}}),
      {"move_to 200 300", "line_to 320 300"},
      {"pen_color #FF0000", "pen_width 3", "move_to 105 300", "line_to 100 300", "move_to 320 294",
       "line_to 320 300"},
      {"pen_color #000080", "pen_width 1", "move_to 100 300", "line_to 105 220",
       "line_to 105 300"},
      {"pen_width 3", "pen_color #008000", "move_to 200 220"},
      LineTos({{200, 220}, {208, 220}, {216, 221}, {224, 223}, {232, 226}, {240, 229}, {247, 233},
               {255, 238}, {263, 244}, {271, 250}, {279, 256}, {287, 263}, {295, 271}, {304, 278},
               {312, 286}, {320, 294}}),
      {"pen_width 1"},
      MarkerLines(101, 216, 110, 225),
  });
  // The second argument is the choice: 2 draws the arc, the segments and the graph curve.
  EXPECT_EQ(ViewTrace(kCosine, 2, 100, 10), expected);
}

// At angle 0 the arc and the axis polyline are single points, and the horizontal red segment spans
// the whole radius, 180 to 100.
TEST(CosineViewTest, AngleZeroGraph) {
  const Lines expected = Concat({
      {"pen_color #00FFFF", "pen_width 3", "move_to 180 300", "line_to 180 300", "move_to 200 300",
       "line_to 200 300"},
      {"pen_color #FF0000", "pen_width 3", "move_to 180 300", "line_to 100 300", "move_to 200 220",
       "line_to 200 300"},
      {"pen_color #000080", "pen_width 1", "move_to 100 300", "line_to 180 300",
       "line_to 180 300"},
      {"pen_width 3", "pen_color #008000", "move_to 200 220", "line_to 200 220", "pen_width 1"},
      MarkerLines(176, 296, 185, 305),
  });
  EXPECT_EQ(ViewTrace(kCosine, 2, 729, 300), expected);
}

// The value choice uses the exact angle 3.141592. Its column is 451, and cos is just above -1, so
// the row is 300 + 79.99... truncated to 379. The circle row 299 comes from the tiny positive
// sine.
TEST(CosineViewTest, ValueChoiceOnTheAxisLeftStandsAtShortPi) {
  const Lines expected = Concat({
      {"pen_color #FF0000", "pen_width 3", "move_to 20 300", "line_to 100 300", "move_to 451 379",
       "line_to 451 300"},
      {"pen_color #000080", "pen_width 1", "move_to 100 300", "line_to 20 299", "line_to 20 300"},
      MarkerLines(16, 295, 25, 304),
  });
  EXPECT_EQ(ViewTrace(kCosine, 1, 20, 300), expected);
}

// The graph choice stops at the last step angle not above the pointer's: 32 points (steps 0 to
// 31), ending at column 448 instead of 451.
TEST(CosineViewTest, GraphChoiceOnTheAxisLeftStandsAtTheStepJustAboveThreePointOne) {
  const Lines view = ViewTrace(kCosine, 2, 20, 300);
  const Lines arc = Polyline(view, kArcStart);
  ASSERT_EQ(arc.size(), 32u);
  EXPECT_EQ(arc.back(), LineTo(20, 296));
  EXPECT_EQ(Polyline(view, {"pen_color #FF0000", "pen_width 3", "move_to 20 300"}),
            Lines{LineTo(100, 300)});
  EXPECT_EQ(Polyline(view, {"move_to 448 379"}), Lines{LineTo(448, 300)});
  EXPECT_EQ(Polyline(view, {"move_to 100 300"}), (Lines{LineTo(20, 296), LineTo(20, 300)}));
}

// Straight below, the curve ends at step 47 near three halves pi, where the cosine is about 0. The
// graph segment therefore starts and ends at (575, 300).
TEST(CosineViewTest, StraightBelowTheSegmentOnTheGraphIsAPoint) {
  const Lines view = ViewTrace(kCosine, 2, 100, 599);
  const Lines arc = Polyline(view, kArcStart);
  ASSERT_EQ(arc.size(), 48u);
  EXPECT_EQ(arc.back(), LineTo(99, 379));
  EXPECT_EQ(Polyline(view, {"move_to 200 300"}), Lines{LineTo(575, 300)});
  EXPECT_EQ(Polyline(view, {"move_to 575 300"}), Lines{LineTo(575, 300)});
  const Lines curve = Polyline(view, {"pen_width 3", "pen_color #008000", "move_to 200 220"});
  ASSERT_EQ(curve.size(), 48u);
  EXPECT_EQ(curve.back(), LineTo(575, 300));
}

class CosineChoiceTest : public ::testing::TestWithParam<std::pair<int, int>> {};

// The angle choice must match the sine view's line for line. The value choice draws no cyan arc,
// and only the graph choice draws anything after the curve pen.
TEST_P(CosineChoiceTest, EachChoiceDrawsOnlyItsPiecesAndTheMarkerIsThin) {
  const auto [X, Y] = GetParam();
  const Lines angle = ViewTrace(kCosine, 0, X, Y);
  EXPECT_EQ(angle, ViewTrace(kSine, 0, X, Y)) << "the angle choice is the sine view's";
  EXPECT_FALSE(Contains(angle, "pen_color #FF0000"));
  EXPECT_EQ(After(angle, kCurvePen), angle.size());

  const Lines value = ViewTrace(kCosine, 1, X, Y);
  EXPECT_FALSE(Contains(value, "pen_color #00FFFF"));
  EXPECT_EQ(After(value, kCurvePen), value.size());

  const Lines graph = ViewTrace(kCosine, 2, X, Y);
  EXPECT_LT(After(graph, kCurvePen), graph.size());
  // In the cosine view the marker is drawn at width 1 in all three choices.
  for (const Lines* v : {&angle, &value, &graph}) EXPECT_EQ(WidthAtMarker(*v), "pen_width 1");
}

// The last pair puts both coordinates at the int limits.
INSTANTIATE_TEST_SUITE_P(Pointers, CosineChoiceTest,
                         ::testing::Values(std::pair{100, 10}, std::pair{180, 220},
                                           std::pair{20, 380}, std::pair{729, 301},
                                           std::pair{100, 300}, std::pair{INT_MAX, INT_MIN}));

}  // namespace
}  // namespace kansu::trig
