#include "app/picture_description.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numeric>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/form_layout.h"
#include "app/form_logic.h"
#include "canvas/extended.h"
#include "canvas/null_canvas.h"
#include "quadratic/curve_trace.h"
#include "quadratic/extremum_labels.h"
#include "quadratic/range_modes.h"
#include "trig/angle.h"
#include "trig/angles.h"
#include "trig/function_values.h"
#include "trig/views.h"

namespace kansu {

namespace {

// A menu caption as words: without its access key ("(&D)") and the ideographic spaces that pad
// the menu bar's captions.
std::string MenuWords(std::string_view caption) {
  std::string words(caption);
  const std::size_t key = words.find("(&");
  if (key != std::string::npos) words.erase(key, words.find(')', key) + 1 - key);
  constexpr std::string_view kIdeographicSpace = "\u3000";
  while (words.starts_with(kIdeographicSpace)) words.erase(0, kIdeographicSpace.size());
  while (words.ends_with(kIdeographicSpace)) words.erase(words.size() - kIdeographicSpace.size());
  return words;
}

// Appends the words of the menu items on the way to `id`, joined by "、"; true when found.
bool AppendMenuPath(std::span<const FormMenuItem> items, std::string_view id, std::string& s) {
  for (const FormMenuItem& item : items) {
    const std::size_t mark = s.size();
    if (!s.empty()) s += "、";
    s += MenuWords(item.caption);
    if (item.id == id || AppendMenuPath(item.items, id, s)) return true;
    s.resize(mark);
  }
  return false;
}

// The view as its menu item and the menus above it name it (the view is the menu command that
// opened it), from the menu bar down, joined by "、".
std::string ViewName(int command) {
  std::string s;
  AppendMenuPath(MainFormLayout().menuBar, kMenuCommands[command].name, s);
  return s;
}

// The menu command of a view, or -1.
int ViewCommand(int viewMode) {
  switch (viewMode) {
    case 11: return 0;
    case 12: return 1;
    case 21: return 2;
    case 22: return 3;
    case 31: return 4;
    case 32: return 5;
    case 100: return 6;
    case 200: return 7;
    case 300: return 8;
    default: return -1;
  }
}

constexpr std::int64_t kAreaWidth = 730;
constexpr std::int64_t kAreaHeight = 600;
constexpr const char* kNoPicture = "図はまだありません。メニューから表示を選ぶと、ここに図が描かれます。";

// A whole number as a synthesizer should read it: "マイナス" for the sign, never a hyphen.
std::string Integer(std::int64_t v) {
  if (v >= 0) return std::to_string(v);
  return "マイナス" + std::to_string(0 - static_cast<std::uint64_t>(v));
}

// A value to two decimals with its trailing zeros dropped ("0.5", "1"), "約" first where that
// rounds it, "マイナス" for a negative one; nothing that rounds to zero keeps a sign.
std::string Decimal(double v) {
  const double hundredths = std::nearbyint(v * 100);
  const bool exact = std::fabs(v * 100 - hundredths) < 1e-9;
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", std::fabs(hundredths / 100));
  std::string s = text;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  if (hundredths < 0) s = "マイナス" + s;
  return exact ? s : "約" + s;
}

// --- Quadratic views ----------------------------------------------------------------------------

// Where an extreme is taken on the domain, worked out from the state exactly.
enum class Place { Vertex, LeftEnd, RightEnd, BothEnds, OnePoint };

struct Quadratic {
  std::int64_t h = 0;  // the axis's (and vertex's) column
  std::int64_t L = 0;  // the domain's ends, both included
  std::int64_t R = 0;
  bool convexDown = true;
  double CurveA = 0;
  int VertexY = 0;

  // The curve's row at column x, as the picture computes it (saturated far beyond int).
  std::int64_t Row(std::int64_t x) const {
    if (x < INT_MIN || x > INT_MAX) return convexDown ? INT_MIN : INT_MAX;
    return quadratic::CurveY(static_cast<int>(x), static_cast<int>(h), CurveA, VertexY);
  }
  // The vertex's own extreme (the minimum of a convex-down curve) or the ends' one.
  Place Where(bool maximum) const {
    if (L == R) return Place::OnePoint;
    if (maximum != convexDown) {
      if (h < L) return Place::LeftEnd;
      if (h > R) return Place::RightEnd;
      return Place::Vertex;
    }
    const std::uint64_t toLeft = h > L ? h - L : L - h;
    const std::uint64_t toRight = h > R ? h - R : R - h;
    if (toLeft == toRight) return Place::BothEnds;
    return toLeft > toRight ? Place::LeftEnd : Place::RightEnd;
  }
  std::int64_t Column(Place p) const {
    switch (p) {
      case Place::Vertex: return h;
      case Place::RightEnd: return R;
      default: return L;
    }
  }
};

bool OutsideColumns(std::int64_t x) { return x < 0 || x >= kAreaWidth; }

// "図の右上の外" for a point beyond the drawing area, empty for one inside it.
std::string Beyond(std::int64_t x, std::int64_t y) {
  const std::string across = x < 0 ? "左" : x >= kAreaWidth ? "右" : "";
  const std::string down = y < 0 ? "上" : y >= kAreaHeight ? "下" : "";
  if (across.empty() && down.empty()) return {};
  return "図の" + across + down + "の外";
}

// How much of a label's cell (three full-width characters, 48 x 17, its top-left corner 10 px
// right of and 10 px above its point) lies in the drawing area.
enum class Seen { Whole, Part, Nothing };
Seen LabelSeen(std::int64_t x, std::int64_t y) {
  const std::int64_t left = x + 10, top = y - 10, right = left + 48, bottom = top + 17;
  if (right <= 0 || left >= kAreaWidth || bottom <= 0 || top >= kAreaHeight) return Seen::Nothing;
  if (left >= 0 && right <= kAreaWidth && top >= 0 && bottom <= kAreaHeight) return Seen::Whole;
  return Seen::Part;
}

std::string PlaceWords(const Quadratic& q, Place p) {
  switch (p) {
    case Place::Vertex:
      if (q.h == q.L) return "頂点（定義域の左端）";
      if (q.h == q.R) return "頂点（定義域の右端）";
      return "頂点";
    case Place::LeftEnd: return "定義域の左端";
    case Place::RightEnd: return "定義域の右端";
    case Place::BothEnds: return "定義域の両端";
    case Place::OnePoint: return "その1点";
  }
  return {};
}

// Where a label found by the picture's search stands, in words.
std::string LabelPlaceWords(const Quadratic& q, std::int64_t x) {
  const std::string edge = x == 0 ? "左の縁" : x == kAreaWidth - 1 ? "右の縁" : "";
  std::string end = x == q.h ? "頂点" : x == q.L ? "定義域の左端" : x == q.R ? "定義域の右端" : "";
  if (!end.empty()) return edge.empty() ? end : end + "（図の" + edge + "）";
  if (!edge.empty()) return edge;
  return "左の縁から" + Integer(x) + "画素のところ";
}

// The mark of one label as the picture shows it: said only where it is not wholly in view.
std::string LabelSeenWords(std::string_view name, std::int64_t x, std::int64_t y) {
  const std::string mark = "「" + std::string(name) + "」の印は";
  switch (LabelSeen(x, y)) {
    case Seen::Whole: return {};
    case Seen::Part: return mark + "図の縁で一部が切れています。";
    case Seen::Nothing: return mark + "図の外になり、見えません。";
  }
  return {};
}

// The axis against the domain: the fact that decides where the extremes are taken.
std::string AxisSentences(const Quadratic& q) {
  const std::int64_t h = q.h, L = q.L, R = q.R;
  if (L == R) {
    if (h == L) return "定義域は軸の上の1点だけです。";
    return "定義域は、軸から" + std::string(h < L ? "右" : "左") + "へ" +
           Integer(h < L ? L - h : h - L) + "画素のところの1点だけです。";
  }
  if (h < L) {
    return "軸は定義域より左にあります。定義域は、軸から右へ" + Integer(L - h) + "画素のところから" +
           Integer(R - h) + "画素のところまでです。";
  }
  if (h > R) {
    return "軸は定義域より右にあります。定義域は、軸から左へ" + Integer(h - L) +
           "画素のところから" + Integer(h - R) + "画素のところまでです。";
  }
  if (h == L) return "軸は定義域の左端にあります。右端は軸から" + Integer(R - h) + "画素です。";
  if (h == R) return "軸は定義域の右端にあります。左端は軸から" + Integer(h - L) + "画素です。";
  const std::int64_t toLeft = h - L, toRight = R - h;
  if (toLeft == toRight) {
    return "軸は定義域のちょうど中央にあります。両端とも軸から" + Integer(toLeft) + "画素です。";
  }
  // The axis's share of the domain from its left end, in whole percent (the numbers stay far
  // below 2^63: the ends are sums of two ints).
  const std::int64_t width = R - L;
  const std::int64_t percent = (200 * toLeft + width) / (2 * width);
  const bool exact = (100 * toLeft) % width == 0;
  std::string s = "軸は定義域の中の、左端から" + std::string(exact ? "" : "約") + Integer(percent) +
                  "パーセントのところにあり、中央より";
  s += toLeft < toRight ? "左" : "右";
  s += "です。軸から左端までは" + Integer(toLeft) + "画素、右端までは" + Integer(toRight) +
       "画素で、" + (toLeft < toRight ? "右端" : "左端") + "のほうが遠いです。";
  return s;
}

// Where one extreme is taken, and what the picture shows of it where that differs.
std::string ExtremeSentences(const Quadratic& q, bool maximum, const quadratic::LabelPoints& labels) {
  const std::string name = maximum ? "最大値" : "最小値";
  const Place place = q.Where(maximum);
  std::string s = name + "は" + PlaceWords(q, place);
  if (place == Place::BothEnds) {
    const bool left = OutsideColumns(q.L), right = OutsideColumns(q.R);
    if (left && right) s += "（両端とも図の外）";
    else if (left) s += "（左端は図の外）";
    else if (right) s += "（右端は図の外）";
  } else if (OutsideColumns(q.Column(place))) {
    s += "（図の外）";
  }
  s += "でとります。";

  if (labels.count == 0) {
    if (place != Place::BothEnds) {
      const std::int64_t column = q.Column(place);
      const std::string beyond = Beyond(column, q.Row(column));
      if (!OutsideColumns(column) && !beyond.empty()) s += "その点は" + beyond + "にあります。";
    }
    s += "「" + name + "」の印はありません。";
    if (q.R < 0 || q.L >= kAreaWidth) {
      s += "定義域が図の外にあるためです。";
    } else {
      s += "図の中にある定義域の部分では、曲線がすべて図の";
      s += q.convexDown ? "上" : "下";
      s += "の外にあるためです。";
    }
    return s;
  }

  if (labels.count == 2) {
    // Both ends labelled, at the level of the more extreme one.
    if (place != Place::BothEnds && place != Place::OnePoint) {
      s += "図では両端がほぼ同じ高さに描かれ、両端に「" + name + "」の印があります。";
    }
    const Seen left = LabelSeen(labels.points[0].x, labels.points[0].y);
    const Seen right = LabelSeen(labels.points[1].x, labels.points[1].y);
    if (left == Seen::Nothing && right == Seen::Nothing) {
      s += "どちらの印も図の外になり、見えません。";
    } else {
      if (place == Place::OnePoint) return s + LabelSeenWords(name, labels.points[0].x, labels.points[0].y);
      if (left == Seen::Nothing) s += "左端の印は図の外になり、見えません。";
      if (left == Seen::Part) s += "左端の印は図の縁で一部が切れています。";
      if (right == Seen::Nothing) s += "右端の印は図の外になり、見えません。";
      if (right == Seen::Part) s += "右端の印は図の縁で一部が切れています。";
    }
    return s;
  }

  const std::int64_t lx = labels.points[0].x, ly = labels.points[0].y;
  const std::int64_t column = q.Column(place);
  const std::int64_t row = q.Row(column);
  // The truncated curve is flat for a few columns around the vertex: the label stands at the
  // leftmost of them, on the vertex's level.
  const bool same = lx == column || (place == Place::Vertex && ly == row);
  if (same) {
    const std::string beyond = Beyond(column, row);
    if (beyond.empty()) return s + LabelSeenWords(name, lx, ly);
    s += "その点は" + beyond + "にあり、「" + name + "」の印は";
    switch (LabelSeen(lx, ly)) {
      case Seen::Whole: s += "図の縁の近くに見えます。"; break;
      case Seen::Part: s += "図の縁で一部だけ見えます。"; break;
      case Seen::Nothing: s += "見えません。"; break;
    }
    return s;
  }
  if (place != Place::BothEnds && !OutsideColumns(column) && ly == row) {
    // Two points whose rows truncate to the same pixel: the search keeps the leftmost.
    s += "図では" + LabelPlaceWords(q, lx) + "も同じ高さに描かれ、「" + name + "」の印はそちらに付いています。";
    return s + LabelSeenWords(name, lx, ly);
  }
  // The extreme lies beyond the area's edge; the picture's search found the most extreme column
  // inside it.
  s += "図の中では" + LabelPlaceWords(q, lx) + "が最も" + (maximum ? "高く" : "低く") + "、「" + name +
       "」の印はそこに付いています。";
  const std::string beyond = Beyond(lx, ly);
  const Seen seen = LabelSeen(lx, ly);
  if (!beyond.empty()) {
    s += "ただし、その点は" + beyond + "にあり、印は";
    s += seen == Seen::Nothing ? "見えません。" : "一部だけ見えます。";
  } else if (seen == Seen::Nothing) {
    s += "ただし、印は図の外になり、見えません。";
  } else if (seen == Seen::Part) {
    s += "ただし、印は図の縁で一部が切れています。";
  }
  return s;
}

// A column as a place in the picture: pixels from its left edge, "（図の外）" beyond it.
std::string PictureColumn(std::int64_t x) {
  return Integer(x) + (OutsideColumns(x) ? "（図の外）" : "");
}

std::string DescribeQuadratic(const ViewState& state, int X) {
  const std::optional<quadratic::CurveRange> range =
      quadratic::RangeForMode(state.ViewMode, X, state.RangeParam);
  if (!range) return {};

  // The labels as the picture places them: the trace's own search, on a surface that keeps
  // nothing, and the labels' own placement.
  NullCanvas probe;
  const quadratic::Extrema found =
      quadratic::TraceCurve(probe, *range, state.CurveA, state.VertexY);
  const quadratic::ExtremumLabelPoints labels =
      quadratic::PlaceExtremumLabels(state.ViewMode, state.ShowChoice, X, *range, found);

  Quadratic q;
  q.h = range->VertexX;
  q.L = range->RangeLeft;
  q.R = range->RangeRight;
  q.convexDown = state.ViewMode % 10 == 1;
  q.CurveA = state.CurveA;
  q.VertexY = state.VertexY;

  const int choice = state.ShowChoice >= 0 && state.ShowChoice <= 2 ? state.ShowChoice : 0;
  std::string s = ViewName(ViewCommand(state.ViewMode)) + "の図です。「" +
                  std::string(kQuadraticChoiceCaptions[choice]) + "」を表示しています。";
  s += q.convexDown ? "下に凸なので、軸から遠いほど値は大きくなります。"
                    : "上に凸なので、軸から遠いほど値は小さくなります。";
  s += AxisSentences(q);
  if (choice != 2) s += ExtremeSentences(q, true, labels.maxima);
  if (choice != 1) s += ExtremeSentences(q, false, labels.minima);
  s += "図での位置（左の縁からの画素数）は、頂点が" + PictureColumn(q.h) + "、定義域が";
  s += q.L == q.R ? PictureColumn(q.L) + "の1点です。"
                  : PictureColumn(q.L) + "から" + PictureColumn(q.R) + "までです。";
  return s;
}

// --- Trigonometric views ------------------------------------------------------------------------

// The pointer's direction in whole degrees where it is exact: on the axes through the circle's
// centre and on their diagonals (no other whole degree falls on a pixel). Nothing at the centre.
std::optional<int> ExactDegrees(int X, int Y) {
  const std::int64_t dx = static_cast<std::int64_t>(X) - 100;
  const std::int64_t dy = 300 - static_cast<std::int64_t>(Y);  // up is positive
  if (dx == 0 && dy == 0) return std::nullopt;
  if (dy == 0) return dx > 0 ? 0 : 180;
  if (dx == 0) return dy > 0 ? 90 : 270;
  if (dx != dy && dx != -dy) return std::nullopt;
  if (dx > 0) return dy > 0 ? 45 : 315;
  return dy > 0 ? 135 : 225;
}

// The angle in degrees and as a multiple of pi, as a teacher says it: a fraction on multiples of
// 30 and 45 degrees ("6分のπ", "4分の3π"), one decimal elsewhere ("約0.4π"); "約" wherever it is
// rounded. The views' pi (3.141592) is 180 degrees.
std::string AngleWords(double angle, std::optional<int> exactDegrees) {
  const bool exact = exactDegrees.has_value() || angle == 0;
  const long long d =
      exactDegrees ? *exactDegrees : static_cast<long long>(std::floor(angle * 180 / trig::kPi + 0.5));
  const std::string about = exact ? "" : "約";
  std::string s = about + Integer(d) + "度";
  if (d == 0) return s;
  std::string multiple;
  if (d % 30 == 0 || d % 45 == 0) {
    const long long g = std::gcd(d, 180LL);
    const long long n = d / g, q = 180 / g;
    const std::string numerator = n == 1 ? "π" : Integer(n) + "π";
    multiple = q == 1 ? numerator : Integer(q) + "分の" + numerator;
  } else {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", angle / trig::kPi);
    std::string tenths = text;
    if (tenths.ends_with(".0")) tenths.resize(tenths.size() - 2);
    if (tenths == "0") return s;
    multiple = tenths == "1" ? "π" : tenths + "π";
  }
  return s + "（" + about + multiple + "）";
}

std::string DegreeWords(double angle) {
  if (angle == 0) return "0度";
  return "約" + Integer(static_cast<long long>(std::floor(angle * 180 / trig::kPi + 0.5))) + "度";
}

std::string QuadrantWords(double angle, std::optional<int> exactDegrees) {
  if (exactDegrees) {
    switch (*exactDegrees) {
      case 0: return "x軸の正の向き";
      case 90: return "y軸の正の向き";
      case 180: return "x軸の負の向き";
      case 270: return "y軸の負の向き";
      default: return "第" + Integer(*exactDegrees / 90 + 1) + "象限";
    }
  }
  if (angle == 0) return "x軸の正の向き";
  if (angle < trig::kHalfPi) return "第1象限";
  if (angle < trig::kPi) return "第2象限";
  if (angle < trig::kThreeHalfPi) return "第3象限";
  return "第4象限";
}

// The function's value at the angle: exact at an exact angle (the picture's short pi puts it a
// hair off), to two decimals elsewhere.
std::string ValueWords(int function, double angle, std::optional<int> exactDegrees) {
  if (exactDegrees) {
    const int d = *exactDegrees;
    const int quarter = d / 45;  // 0..7
    if (d % 90 == 0) {
      const int k = d / 90;
      static constexpr int kSin[] = {0, 1, 0, -1};
      static constexpr int kCos[] = {1, 0, -1, 0};
      const int v = function == 0 ? kSin[k] : function == 1 ? kCos[k] : 0;
      return Integer(v);
    }
    // The diagonals: sine and cosine are a half of root 2 in size, the tangent 1.
    const bool sinPositive = quarter == 1 || quarter == 3;
    const bool cosPositive = quarter == 1 || quarter == 7;
    if (function == 2) return sinPositive == cosPositive ? "1" : "マイナス1";
    const bool positive = function == 0 ? sinPositive : cosPositive;
    return positive ? "2分のルート2（約0.71）" : "マイナス2分のルート2（約マイナス0.71）";
  }
  const Extended value = function == 0   ? trig::Sin(angle)
                         : function == 1 ? trig::Cos(angle)
                                         : trig::Tan(angle);
  return Decimal(ToDouble(value));
}

std::string DescribeTrig(const ViewState& state, int X, int Y) {
  int function = 0;
  switch (state.ViewMode) {
    case 100: function = 0; break;
    case 200: function = 1; break;
    case 300: function = 2; break;
    default: return {};
  }
  // Any other choice is drawn as the graph, the family's default.
  const int choice = state.ShowChoice == 0 || state.ShowChoice == 1 ? state.ShowChoice : 2;
  const std::string_view captions[] = {kAngleChoiceCaption, kFunctionChoiceCaptions[function],
                                       kGraphChoiceCaption};
  const std::string functionName(kFunctionChoiceCaptions[function]);

  std::string s = ViewName(ViewCommand(state.ViewMode)) + "の図です。「" + std::string(captions[choice]) +
                  "」を表示しています。";

  // The pointer's direction, then the angle the picture uses where the tangent view holds it.
  double theta = trig::Theta(X, Y);
  std::optional<int> exact = ExactDegrees(X, Y);
  const bool centre = X == 100 && Y == 300;
  if (centre) {
    s += function == 2 ? "ポインタが円の中心にあって、向きがありません。"
                       : "ポインタが円の中心にあって向きがないので、角は0度とします。";
  } else {
    s += "ポインタの向きは" + AngleWords(theta, exact) + "で、" + QuadrantWords(theta, exact) + "です。";
  }
  if (function == 2) {
    if (const std::optional<double> held = trig::TangentHold(X, Y)) {
      theta = *held;
      exact.reset();
      const bool above = *held < trig::kPi;
      s += std::string(centre ? "このため" : "ポインタが円の中心を通る縦の線から左右10画素以内にあるので") +
           "、図の角は" + AngleWords(theta, exact) + "に止めています。" + (above ? "90度" : "270度") +
           "の正接は定義されないためです。";
    }
  }

  if (choice == 1) {
    // The value choice stands at the angle itself.
    s += functionName + "の値は" + ValueWords(function, theta, exact) + "です。";
  } else {
    // The other choices stand at the last step of the arc, 0.1 rad apart.
    NullCanvas probe;
    const double step = trig::DrawAngleArc(probe, theta);
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", step);
    std::string radians = text;
    if (radians.ends_with(".0")) radians.resize(radians.size() - 2);
    if (step != theta) {
      s += "図の角は0.1ラジアンずつ進むので、" + radians + "ラジアン（" + DegreeWords(step);
      const std::string quadrant = QuadrantWords(step, std::nullopt);
      if (quadrant != QuadrantWords(theta, exact)) s += "、" + quadrant;
      s += "）までを描いています。";
    }
    if (choice == 0) {
      s += "この角の大きさは、弧度法で" + radians + "ラジアンです。";
      if (step != 0) {
        s += "単位円では、この角に対する弧の長さが" + radians + "です。横軸には、その長さをとっています。";
      }
    } else {
      s += "そこでの" + functionName + "の値は" +
           ValueWords(function, step, step == 0 ? std::optional<int>(0) : std::nullopt) + "です。";
      s += "グラフは0からこの角までです。";
      if (function == 2 && step > trig::kHalfPi) s += "グラフは漸近線のところで切れています。";
    }
  }
  if (function == 2) {
    s += trig::DashesSecondAsymptote(theta) ? "破線の漸近線は、横軸の2分のπと2分の3πのところです。"
                                            : "破線の漸近線は、横軸の2分のπのところです。";
  }
  return s;
}

}  // namespace

std::string DescribePicture(const ViewState& state, int X, int Y) {
  std::string s;
  switch (state.ViewMode) {
    case 11:
    case 12:
    case 21:
    case 22:
    case 31:
    case 32:
      s = DescribeQuadratic(state, X);
      break;
    case 100:
    case 200:
    case 300:
      s = DescribeTrig(state, X, Y);
      break;
    default:
      break;
  }
  if (s.empty()) return kNoPicture;
  return s;
}

std::string PictureTitle(const ViewState& state) {
  const int command = ViewCommand(state.ViewMode);
  if (command < 0) return "関数のグラフ";  // the program's name in the desktop's menu
  return ViewName(command);
}

}  // namespace kansu
