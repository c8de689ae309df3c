/*
 * Checks the tangent view (mode 300) over the stage by cutting its trace at the pens that start
 * each part: the cyan arc, the axis segment, the red segments, the construction line, the green
 * curve, the blue dashes and the marker. The angle comes from the pointer's place about the
 * circle's centre (100, 300). Columns 91 to 109 hold it at fixed angles above and below. Choice 0
 * leaves out the red segments and the curve, and choice 1 leaves out the arc and the curve. The
 * curve is drawn piece by piece, so each range of the angle ends in a different piece.
 */
#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "trig_trace.h"

namespace kansu::trig {
namespace {

using namespace testing;

// Joins the parts in order into one trace, to spell out a whole expected view.
Lines Concat(std::initializer_list<Lines> parts) {
  Lines out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// 30 dashes from y = 0 to 290 and 25 from y = 350 to 590, the second column after the first.
Lines ExpectedDashes(bool secondColumn) {
  // Each dash is a 5-pixel move/line pair on column 325, the π/2 tick's column, and with
  // secondColumn another on 576; the 55 dashes make 110 lines per column.
  Lines out;
  auto dash = [&](int y) {
    out.push_back(MoveTo(325, y));
    out.push_back(LineTo(325, y + 5));
    if (secondColumn) {
      out.push_back(MoveTo(576, y));
      out.push_back(LineTo(576, y + 5));
    }
  };
  for (int y = 0; y <= 290; y += 10) dash(y);
  for (int y = 350; y <= 590; y += 10) dash(y);
  return out;
}

// The dashes: everything between the asymptotes' pen and the marker.
Lines Dashes(const Lines& view) { return Between(view, kAsymptotePen, "pen_color #008000"); }

// The curve: everything between the curve's pen and the asymptotes' pen.
Lines Curve(const Lines& view) { return Between(view, kCurvePen, "pen_width 1"); }

// The red segments: the four lines after the red pen.
Lines RedSegments(const Lines& view) {
  // Empty when the red pen never comes or fewer than four lines follow it, because After then
  // returns a position at or near the end.
  const std::size_t i = After(view, {"pen_color #FF0000", "pen_width 3"});
  if (i + 4 > view.size()) return {};
  return Lines(view.begin() + static_cast<std::ptrdiff_t>(i),
               view.begin() + static_cast<std::ptrdiff_t>(i + 4));
}
// Both segments run from the axis row 300 to `row`: one on the tangent line x = 180, one on the
// graph column axisX.
Lines ExpectedRed(int axisX, int row) {
  return {MoveTo(180, 300), LineTo(180, row), MoveTo(axisX, 300), LineTo(axisX, row)};
}

// The construction line from the tangent line through the centre to the circle point.
Lines Construction(const Lines& view) {
  // The first navy thin pen draws the tangent line; the search for the next one starts after it,
  // so j counts from i.
  const std::size_t i = After(view, {"pen_color #000080", "pen_width 1", "move_to 180 0",
                                     "line_to 180 600"});
  const std::size_t j = After(Lines(view.begin() + static_cast<std::ptrdiff_t>(i), view.end()),
                              {"pen_color #000080", "pen_width 1"});
  const std::size_t k = i + j;
  // If either header is missing, k reaches view.size() and the guard yields an empty slice.
  if (k + 3 > view.size()) return {};
  return Lines(view.begin() + static_cast<std::ptrdiff_t>(k),
               view.begin() + static_cast<std::ptrdiff_t>(k + 3));
}
// From the tangent line at `row`, through the circle's centre (100, 300), to the circle point (px,
// py).
Lines ExpectedConstruction(int row, int px, int py) {
  return {MoveTo(180, row), LineTo(100, 300), LineTo(px, py)};
}

// Piece A, from angle 0 toward π/2 in 4-column steps: column 200 + 80·θ, row 300 − 80·tan θ,
// truncated, so θ = 1.3 gives (304, 11.8) → (304, 11).
const Lines kPieceA = LineTos(
    {{200, 300}, {204, 295}, {208, 291}, {212, 287}, {216, 283}, {220, 279}, {223, 275},
     {227, 270}, {231, 266}, {235, 261}, {239, 256}, {243, 250}, {247, 245}, {252, 239},
     {256, 232}, {260, 225}, {264, 217}, {268, 208}, {272, 199}, {276, 188}, {280, 175},
     {284, 160}, {288, 142}, {292, 121}, {296, 94},  {300, 59},  {304, 11},  {308, -56},
     {312, -163}, {316, -359}});

// (100, 10) is held above the centre, and every part stops at the arc's last 0.1-step sample, 1.5:
// circle point (105, 220), column 200 + 80·1.5 = 320, row 300 − 80·tan 1.5 ≈ −828.
TEST(TangentViewTest, AfterAMenuCommandTheAngleIsHeldJustBelowHalfPi) {
  const Lines expected = Concat({
      {"pen_color #000080", "pen_width 1", "move_to 180 0", "line_to 180 600"},
      {"pen_color #00FFFF", "pen_width 3", "move_to 180 300"},
      LineTos({{180, 300}, {179, 292}, {178, 284}, {176, 276}, {173, 268}, {170, 261}, {166, 254},
               {161, 248}, {155, 242}, {149, 237}, {143, 232}, {136, 228}, {128, 225}, {121, 222},
               {113, 221}, {105, 220}}),
      {"move_to 200 300", "line_to 320 300"},
      {"pen_color #FF0000", "pen_width 3"},
      ExpectedRed(320, -828),
      {"pen_color #000080", "pen_width 1"},
      ExpectedConstruction(-828, 105, 220),
      {"pen_width 3", "pen_color #008000", "move_to 200 300"},
      LineTos({{200, 300}, {208, 291}, {216, 283}, {224, 275}, {232, 266}, {240, 256}, {247, 245},
               {255, 232}, {263, 217}, {271, 199}, {279, 175}, {287, 142}, {295, 94}, {304, 11},
               {312, -163}, {320, -828}}),
      kAsymptotePen,
      ExpectedDashes(false),
      MarkerLines(101, 216, 110, 225),
  });
  EXPECT_EQ(ViewTrace(kTangent, 2, 100, 10), expected);
}

// A named pointer; the name also names the instantiated test.
struct HoldCase {
  const char* name;
  int X;
  int Y;
};

class HeldAboveTest : public ::testing::TestWithParam<HoldCase> {};

// Each choice at a held pointer must give exactly the trace of (100, 10).
TEST_P(HeldAboveTest, GivesTheMenuPicture) {
  for (int choice : {0, 1, 2}) {
    EXPECT_EQ(ViewTrace(kTangent, choice, GetParam().X, GetParam().Y),
              ViewTrace(kTangent, choice, 100, 10))
        << GetParam().name << " choice " << choice;
  }
}

// Columns 91 and 109 are the hold's edges, while 90 and 110 are outside (checked below); Y only
// needs to be above row 300, even INT_MIN.
INSTANTIATE_TEST_SUITE_P(Pointers, HeldAboveTest,
                         ::testing::Values(HoldCase{"RightEdgeOfTheHold", 109, 250},
                                           HoldCase{"LeftEdgeOfTheHold", 91, 0},
                                           HoldCase{"JustAboveTheCentre", 100, 299},
                                           HoldCase{"FarAbove", 95, INT_MIN}),
                         [](const auto& info) { return std::string(info.param.name); });

class HeldBelowTest : public ::testing::TestWithParam<HoldCase> {};

// At and below the centre's row, the same columns are held at the angle of (105, 300).
TEST_P(HeldBelowTest, GivesThePictureOfThreeHalfPiLessAHundredth) {
  for (int choice : {0, 1, 2}) {
    EXPECT_EQ(ViewTrace(kTangent, choice, GetParam().X, GetParam().Y),
              ViewTrace(kTangent, choice, 105, 300))
        << GetParam().name << " choice " << choice;
  }
}

// The centre itself and row 300 fall in this lower hold, and so does Y = INT_MAX.
INSTANTIATE_TEST_SUITE_P(Pointers, HeldBelowTest,
                         ::testing::Values(HoldCase{"OnTheLevelRight", 101, 300},
                                           HoldCase{"TheCentre", 100, 300},
                                           HoldCase{"StraightBelow", 100, 599},
                                           HoldCase{"LeftEdgeOfTheHold", 91, 400},
                                           HoldCase{"FarBelow", 109, INT_MAX}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TangentViewTest, JustOutsideTheHoldTheAngleFollowsThePointer) {
  // (110, 250): atan 5, 14 arc samples, the last 1.3.
  const Lines view = ViewTrace(kTangent, 2, 110, 250);
  // Arc samples go 0, 0.1, …, so atan 5 ≈ 1.373 gives 14, and the red segments stand at the last
  // one, 1.3.
  const Lines arc = Polyline(view, kArcStart);
  ASSERT_EQ(arc.size(), 14u);
  EXPECT_EQ(RedSegments(view), ExpectedRed(304, 11));
  // One column past the hold's edge changes the picture.
  EXPECT_NE(view, ViewTrace(kTangent, 2, 109, 250));
  // And left of it: (90, 0) is not held either.
  EXPECT_NE(ViewTrace(kTangent, 2, 90, 0), ViewTrace(kTangent, 2, 91, 0));
}

TEST(TangentViewTest, HeldBelowDrawsPieceCUpToTheArcsLastSample) {
  // (101, 300) and (105, 300): held at 4.662388..., 47 arc samples, the last 4.6 at column 567.
  const Lines view = ViewTrace(kTangent, 2, 105, 300);
  const Lines arc = Polyline(view, kArcStart);
  // 47 samples run from 0 to 4.6, and the last circle point is (100 + 80·cos 4.6, 300 − 80·sin
  // 4.6) ≈ (91.0, 379.5), truncated to (91, 379).
  ASSERT_EQ(arc.size(), 47u);
  EXPECT_EQ(arc.back(), LineTo(91, 379));
  // The first "move_to 200 300" is the axis segment's, ahead of the curve's, so the polyline after
  // it is that single line.
  EXPECT_EQ(Polyline(view, {"move_to 200 300"}), Lines{LineTo(567, 300)});
  EXPECT_EQ(RedSegments(view), ExpectedRed(567, -408));
  EXPECT_EQ(Construction(view), ExpectedConstruction(-408, 91, 379));

  // Piece C is piece A moved 251 columns right, one period π at 80 columns per radian: (304, 11)
  // becomes (555, 11).
  const Lines pieceC = LineTos(
      {{451, 300}, {455, 295}, {459, 291}, {463, 287}, {467, 283}, {471, 279}, {475, 275},
       {479, 270}, {483, 266}, {487, 261}, {491, 256}, {495, 250}, {499, 245}, {503, 239},
       {507, 232}, {511, 225}, {515, 217}, {519, 208}, {523, 199}, {527, 188}, {531, 175},
       {535, 160}, {539, 142}, {543, 121}, {547, 94},  {551, 59},  {555, 11},  {559, -56},
       {563, -163}, {567, -359}});
  const Lines curve = Curve(view);
  // Piece C begins after piece B's last point and the line to (451, 300); the assert keeps the
  // slice valid when they are missing.
  const std::size_t c = After(curve, {LineTo(449, 301), LineTo(451, 300)});
  ASSERT_LT(c, curve.size());
  EXPECT_EQ(Lines(curve.begin() + static_cast<std::ptrdiff_t>(c), curve.end()), pieceC);
  // Here, past π, the dashes fill the second column too.
  EXPECT_EQ(Dashes(view), ExpectedDashes(true));
}

TEST(TangentViewTest, ValueChoiceStandsAtTheAngleItself) {
  // (130, 200): atan(10 / 3); the red segment on x = 180 ends where the line through the
  // pointer meets it.
  const Lines view = ViewTrace(kTangent, 1, 130, 200);
  // Choice 1 uses the angle itself, atan(100/30) ≈ 1.279: column 200 + 102.3 → 302, and row 300 −
  // 80·10/3 ≈ 33.3 → 33.
  EXPECT_EQ(RedSegments(view), ExpectedRed(302, 33));
  EXPECT_FALSE(Contains(view, "pen_color #00FFFF"));
  // No curve pen, so After returns the end.
  EXPECT_EQ(After(view, kCurvePen), view.size());
  EXPECT_EQ(Dashes(view), ExpectedDashes(false));
}

TEST(TangentViewTest, SecondRangeBelowPieceBsStartDrawsPieceAAlone) {
  // (90, 0): 3.141592 - atan 30, just below 1.620796.
  const Lines view = ViewTrace(kTangent, 2, 90, 0);
  // Piece B starts at π/2 + 0.05 = 1.620796, at (200 + 129.7, 300 + 80·cot 0.05) ≈ (329, 1898);
  // below that angle the curve only moves there.
  EXPECT_EQ(Curve(view), Concat({{"move_to 200 300"}, kPieceA, {"move_to 329 1898"}}));
  const Lines arc = Polyline(view, kArcStart);
  ASSERT_EQ(arc.size(), 17u);  // the last sample just above 1.6
  // The segments stand at the last sample, 1.6: tan 1.6 ≈ −34.23, so the row is 300 + 2738 = 3038
  // at column 200 + 128.
  EXPECT_EQ(RedSegments(view), ExpectedRed(328, 3038));
  EXPECT_EQ(Dashes(view), ExpectedDashes(false));
}

// Piece B, from π/2 + 0.05 to just short of π in 4-column steps, climbing from row 1898 back to
// 301.
const Lines kPieceB = LineTos(
    {{329, 1898}, {333, 1097}, {337, 829}, {341, 694}, {345, 613}, {349, 558}, {353, 519},
     {357, 489},  {361, 465},  {365, 446}, {369, 430}, {373, 416}, {377, 405}, {381, 394},
     {385, 385},  {389, 377},  {393, 370}, {397, 363}, {401, 357}, {405, 351}, {409, 345},
     {413, 340},  {417, 335},  {421, 331}, {425, 326}, {429, 322}, {433, 317}, {437, 313},
     {441, 309},  {445, 305},  {449, 301}});

TEST(TangentViewTest, ShortPiEndsTheSecondRangeWithPieceB) {
  // (90, 300): exactly 3.141592: piece B complete, no line to (451, 300), one dashed column.
  const Lines view = ViewTrace(kTangent, 2, 90, 300);
  // At exactly 3.141592 piece B is complete, but the curve stops before column 451.
  EXPECT_EQ(Curve(view), Concat({{"move_to 200 300"}, kPieceA, {"move_to 329 1898"}, kPieceB}));
  EXPECT_EQ(Dashes(view), ExpectedDashes(false));
}

TEST(TangentViewTest, ThirdRangeBoundsPieceCByTheMarker) {
  // (50, 350): the marker's sample just above 3.9 at column 512; piece C has 16 points.
  const Lines view = ViewTrace(kTangent, 2, 50, 350);
  // After B comes the line to (451, 300), then piece C, whose first point repeats (451, 300), up
  // to column 511, the last before the sample's 512.
  EXPECT_EQ(Curve(view),
            Concat({{"move_to 200 300"}, kPieceA, {"move_to 329 1898"}, kPieceB,
                    LineTos({{451, 300}, {451, 300}, {455, 295}, {459, 291}, {463, 287},
                             {467, 283}, {471, 279}, {475, 275}, {479, 270}, {483, 266},
                             {487, 261}, {491, 256}, {495, 250}, {499, 245}, {503, 239},
                             {507, 232}, {511, 225}})}));
  // Choice 2 stands at the sample 3.9: column 512, row 300 − 80·tan 3.9 ≈ 224.2 → 224.
  EXPECT_EQ(RedSegments(view), ExpectedRed(512, 224));
  EXPECT_EQ(Dashes(view), ExpectedDashes(true));

  // Choice 1 stands at π + π/4 for (50, 350): tan is 1, so the row is 300 − 80 = 220 at column
  // 514.
  EXPECT_EQ(RedSegments(ViewTrace(kTangent, 1, 50, 350)), ExpectedRed(514, 220));
}

TEST(TangentViewTest, FourthRangeEndsWithPieceD) {
  // (729, 301): the marker at the 63rd sample (column 695); piece D runs on to (700, 301).
  const Lines view = ViewTrace(kTangent, 2, 729, 301);
  const Lines curve = Curve(view);
  // Piece D follows piece C's last point and the move to piece D's start.
  const std::size_t d = After(curve, {LineTo(567, -359), "move_to 580 1898"});
  ASSERT_LT(d, curve.size());
  const Lines pieceD(curve.begin() + static_cast<std::ptrdiff_t>(d), curve.end());
  // Piece D is piece B's 31 points moved 251 columns: (329, 1898) → (580, 1898) and (449, 301) →
  // (700, 301).
  ASSERT_EQ(pieceD.size(), 31u);
  EXPECT_EQ(pieceD.front(), LineTo(580, 1898));
  EXPECT_EQ(pieceD.back(), LineTo(700, 301));
  EXPECT_EQ(RedSegments(view), ExpectedRed(695, 306));
  EXPECT_EQ(Dashes(view), ExpectedDashes(true));
}

TEST(TangentViewTest, FourthRangeBelowPieceDsStartEndsWithTheMove) {
  // (110, 599): 6.283184 - atan 29.9, about 4.75.
  const Lines view = ViewTrace(kTangent, 2, 110, 599);
  const Lines curve = Curve(view);
  ASSERT_GE(curve.size(), 2u);
  // About 4.746 lies below piece D's start, so the curve ends with the move to it, as in the
  // second range.
  EXPECT_EQ(LastLines(curve, 2), (Lines{LineTo(567, -359), "move_to 580 1898"}));
  // At the last sample, 4.7, tan is about 80.7, so the row lands near 300 − 6457 = −6157.
  EXPECT_EQ(RedSegments(view), ExpectedRed(575, -6157));
  // In choice 1 the segments stand at the angle itself, about 4.747, at column 579.
  EXPECT_EQ(RedSegments(ViewTrace(kTangent, 1, 110, 599)), ExpectedRed(579, 2692));
}

TEST(TangentViewTest, AngleZeroShrinksEverythingToPoints) {
  const Lines view = ViewTrace(kTangent, 2, 110, 300);
  // At angle 0 the arc, the segments and the curve each shrink to one point, and the marker spans
  // 4 pixels before and 5 after (180, 300).
  EXPECT_EQ(Polyline(view, kArcStart), Lines{LineTo(180, 300)});
  EXPECT_EQ(RedSegments(view), ExpectedRed(200, 300));
  EXPECT_EQ(Curve(view), (Lines{"move_to 200 300", LineTo(200, 300)}));
  EXPECT_EQ(Dashes(view), ExpectedDashes(false));
  EXPECT_EQ(LastLines(view, 3), MarkerLines(176, 296, 185, 305));
}

TEST(TangentViewTest, FarAboveJustOutsideTheHoldTheSegmentsSaturate) {
  // (110, INT_MIN): the angle lies a few billionths below pi/2 (above the short 1.570796), its
  // tangent times 80 is beyond the int range, and the rows saturate instead of overflowing.
  const Lines view = ViewTrace(kTangent, 1, 110, INT_MIN);
  EXPECT_EQ(RedSegments(view), ExpectedRed(325, INT_MIN));
  // Choice 1 uses the angle itself, so the construction ends at the circle's top (100, 220), not
  // at a sample.
  EXPECT_EQ(Construction(view), ExpectedConstruction(INT_MIN, 100, 220));
  EXPECT_EQ(Dashes(view), ExpectedDashes(false));
  // In the graph choice the angle is in the second range but short of piece B's start.
  const Lines graph = ViewTrace(kTangent, 2, 110, INT_MIN);
  // Choice 2 draws only piece A and the move to piece B's start.
  EXPECT_EQ(Curve(graph), Concat({{"move_to 200 300"}, kPieceA, {"move_to 329 1898"}}));
}

TEST(TangentViewTest, AngleChoiceHeldBelow) {
  // Choice 0 keeps the arc, the axis segment, the construction and both dash columns, but has no
  // red segments and no curve.
  const Lines view = ViewTrace(kTangent, 0, 105, 400);
  ASSERT_EQ(Polyline(view, kArcStart).size(), 47u);
  EXPECT_EQ(Polyline(view, {"move_to 200 300"}), Lines{LineTo(567, 300)});
  EXPECT_FALSE(Contains(view, "pen_color #FF0000"));
  EXPECT_EQ(After(view, kCurvePen), view.size());
  EXPECT_EQ(Construction(view), ExpectedConstruction(-408, 91, 379));
  EXPECT_EQ(Dashes(view), ExpectedDashes(true));
}

TEST(TangentViewTest, CompletePiecesHaveTheirSizes) {
  const Lines curve = Curve(ViewTrace(kTangent, 2, 729, 301));
  // move, A (30), move, B (31), line to (451, 300), C (30), move, D (31).
  ASSERT_EQ(curve.size(), 1u + 30 + 1 + 31 + 1 + 30 + 1 + 31);
  EXPECT_EQ(Lines(curve.begin() + 1, curve.begin() + 31), kPieceA);
  EXPECT_EQ(Lines(curve.begin() + 32, curve.begin() + 63), kPieceB);
}

class TangentChoiceTest : public ::testing::TestWithParam<std::pair<int, int>> {};

// For each choice, the first four lines draw the tangent line x = 180, the pen is thin again at
// the marker, and the dashes fill one or two columns (110 or 220 lines).
TEST_P(TangentChoiceTest, EveryChoiceDrawsTheTangentLineAndEndsWithAThinPen) {
  const auto [X, Y] = GetParam();
  for (int choice : {0, 1, 2}) {
    const Lines view = ViewTrace(kTangent, choice, X, Y);
    ASSERT_GE(view.size(), 4u);
    EXPECT_EQ(Lines(view.begin(), view.begin() + 4),
              (Lines{"pen_color #000080", "pen_width 1", "move_to 180 0", "line_to 180 600"}));
    EXPECT_EQ(WidthAtMarker(view), "pen_width 1") << choice;
    const std::size_t dashes = Dashes(view).size();
    EXPECT_TRUE(dashes == 110 || dashes == 220) << choice;
  }
}

// Held, free and extreme pointers, including both ends of the int range.
INSTANTIATE_TEST_SUITE_P(Pointers, TangentChoiceTest,
                         ::testing::Values(std::pair{100, 10}, std::pair{130, 200},
                                           std::pair{50, 350}, std::pair{729, 301},
                                           std::pair{INT_MIN, INT_MIN}, std::pair{INT_MAX, 301},
                                           std::pair{110, INT_MAX}, std::pair{90, INT_MIN}));

}  // namespace
}  // namespace kansu::trig
