// The labels of the extremes: positions, the centred cases, the choice buttons and the
// extremes that were not found. Each case is a whole quadratic picture; only the lines after
// the curve (brushes and texts) are compared.

#include "quadratic/extremum_labels.h"

#include <gtest/gtest.h>

#include <climits>
#include <initializer_list>
#include <string>
#include <vector>

#include "frame_helpers.h"

namespace kansu::quadratic {
namespace {

using test::D1;
using test::D2;
using test::D3;
using test::U1;
using test::U2;
using test::U3;
using test::With;

struct At {
  int x;
  int y;
};

// The label lines in drawing order: the yellow brush, the max labels, the lime brush, the min
// labels.
std::vector<std::string> Labels(std::initializer_list<At> maxLabels,
                                std::initializer_list<At> minLabels) {
  std::vector<std::string> lines{"brush_color #FFFF00"};
  for (At a : maxLabels) {
    lines.push_back("text_out " + std::to_string(a.x) + " " + std::to_string(a.y) + " 最大値");
  }
  lines.push_back("brush_color #00FF00");
  for (At a : minLabels) {
    lines.push_back("text_out " + std::to_string(a.x) + " " + std::to_string(a.y) + " 最小値");
  }
  return lines;
}

std::vector<std::string> LabelLines(const QuadraticParams& params, int X) {
  const test::SplitFrame f = test::Split(test::Frame(params, X));
  return f.labels;
}

struct LabelCase {
  const char* name;
  QuadraticParams params;
  int X;
  std::vector<std::string> expected;
};

void Check(const std::vector<LabelCase>& cases) {
  for (const LabelCase& c : cases) {
    EXPECT_EQ(LabelLines(c.params, c.X), c.expected) << c.name;
  }
}

TEST(LabelExtrema, FirstPictureOfEachCommand) {
  // One label of each picture is visible; the other lies far outside the area.
  Check({
      {"D1", D1(), 100, Labels({{460, -1297}}, {{290, 54}})},
      {"U1", U1(), 100, Labels({{295, 553}}, {{455, 1825}})},
      {"D2", D2(), 100, Labels({{110, -513}}, {{295, 444}})},
      {"U2", U2(), 100, Labels({{290, 148}}, {{110, 1093}})},
      {"D3", D3(), 100, Labels({{110, -513}}, {{240, 266}})},
      {"U3", U3(), 100, Labels({{240, 313}}, {{110, 1093}})},
  });
}

TEST(LabelExtrema, CentredInMode1) {
  // Range [280, 450]; the vertex follows the pointer.
  Check({
      {"pointer 365", D1(), 365, Labels({{290, 431}, {460, 431}}, {{375, 540}})},
      // One column off: both end labels at the level of the farther end.
      {"pointer 364", D1(), 364, Labels({{290, 429}, {460, 429}}, {{374, 540}})},
      {"pointer 366", D1(), 366, Labels({{290, 429}, {460, 429}}, {{376, 540}})},
      {"pointer 363, not centred", D1(), 363, Labels({{460, 426}}, {{373, 540}})},
      {"pointer 367, not centred", D1(), 367, Labels({{290, 426}}, {{377, 540}})},
      // Convex-up: the maximum is the leftmost column of the flat top, 357.
      {"convex-up pointer 365", U1(), 365, Labels({{367, 40}}, {{295, 135}, {455, 135}})},
  });
}

TEST(LabelExtrema, CentredInModes2And3) {
  Check({
      // Fixed end 280: the sum of the ends is 729, 731, 732.
      {"mode 2 pointer 449", With(D2(), 280), 449,
       Labels({{290, 431}, {459, 431}}, {{375, 540}})},
      {"mode 2 pointer 451", With(D2(), 280), 451,
       Labels({{290, 429}, {461, 429}}, {{375, 540}})},
      {"mode 2 pointer 452, not centred", With(D2(), 280), 452, Labels({{462, 426}}, {{375, 540}})},
      // Width 130 at 300: [300, 430].
      {"mode 3 convex-up pointer 300", U3(), 300, Labels({{367, 40}}, {{310, 103}, {440, 103}})},
      {"mode 3 convex-up pointer 301, not centred", U3(), 301,
       Labels({{367, 40}}, {{441, 105}})},
  });
}

TEST(LabelExtrema, OneColumnRangeOnTheVertex) {
  Check({
      {"convex-down", With(D1(), 365), 365, Labels({{375, 540}, {375, 540}}, {{375, 540}})},
      {"convex-up", With(U1(), 365), 365, Labels({{375, 40}}, {{375, 40}, {375, 40}})},
  });
}

TEST(LabelExtrema, ChoiceButtons) {
  Check({
      {"centred convex-up, maximum only", With(U1(), 285, 1), 365, Labels({{367, 40}}, {})},
      {"centred convex-up, minimum only", With(U1(), 285, 2), 365,
       Labels({}, {{295, 135}, {455, 135}})},
      {"centred convex-down, maximum only", With(D1(), 280, 1), 365,
       Labels({{290, 431}, {460, 431}}, {})},
      {"centred convex-down, minimum only", With(D1(), 280, 2), 365, Labels({}, {{375, 540}})},
      {"not centred, maximum only", With(D3(), 130, 1), 100, Labels({{110, -513}}, {})},
      {"not centred, minimum only", With(U3(), 130, 2), 100, Labels({}, {{110, 1093}})},
  });
}

TEST(LabelExtrema, ExtremesNotFoundGetNoLabel) {
  Check({
      // Convex-down, every column at least 192 from the vertex: no minimum above row 0.
      {"mode 3 convex-down pointer 600", D3(), 600, Labels({{739, -1447}}, {})},
      // Convex-up, every column at least 213 from the vertex: no maximum above row 730.
      {"mode 3 convex-up pointer 600", With(U3(), 100), 600, Labels({}, {{710, 1723}})},
      // The range lies wholly outside the area: the brushes are set, no text.
      {"range right of the area", D3(), 800, Labels({}, {})},
      {"range left of the area", U3(), -500, Labels({}, {})},
      {"mode 2 range left of the area", With(D2(), -30), -10, Labels({}, {})},
  });
}

// A centred range that holds no column: the end labels would stand at the search's start
// values (row 720 for the maximum, row -10 for the minimum, whose lowest rows would show at the
// top edge) and point at nothing. Only reachable with settings no command or click stores.
TEST(LabelExtrema, CentredButEmptyRangeGetsNoEndLabels) {
  Check({
      {"mode 1 convex-up, left end right of the right end", With(U1(), 400), 365,
       Labels({}, {})},
      {"mode 1 convex-down, left end right of the right end", With(D1(), 400), 365,
       Labels({}, {})},
      {"mode 3 convex-up, negative width", With(U3(), -70), 400, Labels({}, {})},
  });
}

TEST(LabelExtrema, ExtremeInputs) {
  Check({
      // The vertex a million columns away: every row saturates, the maximum is the range's
      // first column and the minimum is never above row 0.
      {"D1 pointer 10^6", D1(), 1000000, Labels({{290, INT_MIN}}, {})},
      {"D1 pointer INT_MAX", D1(), INT_MAX, Labels({{290, INT_MIN}}, {})},
      {"U1 pointer INT_MIN", U1(), INT_MIN, Labels({}, {{295, INT_MAX - 10}})},
      // A centred range of mode 3 that spans far beyond both edges.
      {"mode 3 centred over 2^21 columns", With(D3(), (1 << 21) + 730), -(1 << 20),
       Labels({{-(1 << 20) + 10, -1458}, {(1 << 20) + 740, -1458}}, {{375, 540}})},
      // A centred range of mode 1 whose right end lies beyond INT_MAX: its label saturates.
      {"mode 1 centred, RangeParam INT_MIN", With(U1(), INT_MIN), 365,
       Labels({{367, 40}}, {{INT_MIN + 10, 2038}, {INT_MAX, 2038}})},
      // Mode 2 with both ends far outside: centred only when the sum is 729..731, and then
      // the range holds the vertex column.
      {"mode 2 pointer INT_MIN, end INT_MAX: sum -1", With(D2(), INT_MAX), INT_MIN,
       Labels({{10, -1458}}, {{375, 540}})},
      {"mode 2 centred, end INT_MAX", With(D2(), INT_MAX), 730 - INT_MAX,
       Labels({{740 - INT_MAX, -1458}, {INT_MAX, -1458}}, {{375, 540}})},
      {"mode 2 centred, end INT_MAX, convex-up", With(U2(), INT_MAX), 731 - INT_MAX,
       Labels({{357 + 10, 40}}, {{741 - INT_MAX, 2038}, {INT_MAX, 2038}})},
  });
}

TEST(IsCentred, SumOfTheEndsIn729To731) {
  EXPECT_FALSE(IsCentred(21, 0, {365, 280, 448}));
  EXPECT_TRUE(IsCentred(21, 0, {365, 280, 449}));
  EXPECT_TRUE(IsCentred(22, 0, {365, 280, 450}));
  EXPECT_TRUE(IsCentred(31, 0, {365, 280, 451}));
  EXPECT_FALSE(IsCentred(32, 0, {365, 280, 452}));
  // Mode 1 looks only at the pointer.
  EXPECT_FALSE(IsCentred(11, 363, {363, 280, 450}));
  EXPECT_TRUE(IsCentred(11, 364, {364, 0, 0}));
  EXPECT_TRUE(IsCentred(12, 366, {366, 0, 0}));
  EXPECT_FALSE(IsCentred(12, 367, {367, 280, 450}));
  // Ends far outside the int range do not overflow the test.
  EXPECT_TRUE(IsCentred(31, 0, {365, -(std::int64_t{1} << 40), (std::int64_t{1} << 40) + 730}));
  EXPECT_FALSE(IsCentred(31, 0, {365, INT_MAX, std::int64_t{INT_MAX} * 2}));
}

}  // namespace
}  // namespace kansu::quadratic
