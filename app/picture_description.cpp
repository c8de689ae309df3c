#include "app/picture_description.h"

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

constexpr int kAreaWidth = 730;
constexpr int kAreaHeight = 600;

std::string Integer(std::int64_t v) { return std::to_string(v); }

// A value to two decimals, "約" first where that rounds it; an exact value loses its trailing
// zeros ("0.5", "1"). No "-0".
std::string Decimal(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", v);
  std::string s = text;
  if (s == "-0.00") s = "0.00";
  const bool exact = std::fabs(v * 100 - std::nearbyint(v * 100)) < 1e-9;
  if (!exact) return "約" + s;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

bool OutsideColumns(std::int64_t x) { return x < 0 || x >= kAreaWidth; }

// --- Quadratic views ----------------------------------------------------------------------------

std::string RangeText(const quadratic::CurveRange& range) {
  const std::int64_t left = range.RangeLeft;
  const std::int64_t right = range.RangeRight;
  std::string s = "範囲は x=" + Integer(left);
  s += left == right ? " の1列" : " から " + Integer(right) + " まで";
  if (right < 0 || left >= kAreaWidth) {
    s += "（図の外）";
  } else if (left < 0 && right >= kAreaWidth) {
    s += "（両端とも図の外）";
  } else if (left < 0) {
    s += "（左端は図の外）";
  } else if (right >= kAreaWidth) {
    s += "（右端は図の外）";
  }
  return s;
}

// Where one kind of label stands, as the picture shows it, and whether its point lies beyond the
// drawing area (the label is then not seen).
std::string LabelPlace(const quadratic::LabelPoints& labels, bool vertexKind,
                       const quadratic::CurveRange& range) {
  const auto& first = labels.points[0];
  const bool vertexShown = range.RangeLeft <= range.VertexX && range.VertexX <= range.RangeRight &&
                           !OutsideColumns(range.VertexX);
  std::string place;
  if (range.RangeLeft == range.RangeRight) {
    place = "範囲の1列";
  } else if (labels.count == 2) {
    place = "範囲の両端";  // a centred range: both ends share the extreme
  } else if (vertexKind && vertexShown) {
    // The truncated curve is flat for a few columns around the vertex, so the label may stand a
    // few columns left of it; the extreme is the vertex's.
    place = "頂点";
  } else if (first.x == range.RangeLeft) {
    place = "範囲の左端";
  } else if (first.x == range.RangeRight) {
    place = "範囲の右端";
  } else if (first.x == 0) {
    place = "図の左の縁（範囲は図の外まで続く）";
  } else if (first.x == kAreaWidth - 1) {
    place = "図の右の縁（範囲は図の外まで続く）";
  } else {
    place = "頂点";
  }
  bool outside = first.y < 0 || first.y >= kAreaHeight;
  for (int i = 0; i < labels.count; ++i) outside = outside || OutsideColumns(labels.points[i].x);
  return place + (outside ? "で、印は図の外" : "");
}

std::string DescribeQuadratic(const ViewState& state, int X) {
  const std::optional<quadratic::CurveRange> range =
      quadratic::RangeForMode(state.ViewMode, X, state.RangeParam);
  if (!range) return {};

  // The trace's own search, on a surface that keeps nothing, and the labels' own placement.
  NullCanvas probe;
  const quadratic::Extrema found =
      quadratic::TraceCurve(probe, *range, state.CurveA, state.VertexY);
  const quadratic::ExtremumLabelPoints labels =
      quadratic::PlaceExtremumLabels(state.ViewMode, state.ShowChoice, X, *range, found);

  const bool convexDown = state.ViewMode % 10 == 1;
  const int choice = state.ShowChoice >= 0 && state.ShowChoice <= 2 ? state.ShowChoice : 0;
  std::string s;
  s += ViewName(2 * (state.ViewMode / 10 - 1) + (convexDown ? 0 : 1));
  s += "、「";
  s += kQuadraticChoiceCaptions[choice];
  s += "」を表示。頂点は x=" + Integer(range->VertexX);
  if (OutsideColumns(range->VertexX)) s += "（図の外）";
  s += "、" + RangeText(*range) + "。";

  // The maximum is the vertex's extreme for a convex-up curve, the minimum for a convex-down one.
  auto labelSentence = [&](std::string_view name, const quadratic::LabelPoints& points,
                           bool vertexKind) {
    if (points.count == 0) {
      s += name;
      s += "の印はない（範囲の曲線が図の中にない）。";
      return;
    }
    s += name;
    s += "は" + LabelPlace(points, vertexKind, *range) + "。";
  };
  if (choice != 2) labelSentence("最大値", labels.maxima, !convexDown);
  if (choice != 1) labelSentence("最小値", labels.minima, convexDown);
  return s;
}

// --- Trigonometric views ------------------------------------------------------------------------

// Degrees and the multiple of pi, with the views' pi (3.141592 is 180 degrees).
std::string AngleText(double angle) {
  const double degrees = angle * 180 / trig::kPi;
  const double whole = std::floor(degrees + 0.5);
  const bool exact = std::fabs(degrees - whole) < 1e-9;
  const std::string about = exact ? "" : "約";
  const auto d = static_cast<long long>(whole);
  std::string s = about + Integer(d) + "度";
  if (d == 0) return s;
  std::string multiple;
  if (d % 15 == 0) {
    // n / 12 of pi, reduced: the fractions a teacher says (6分のπ, 4分の3π, 2π).
    long long n = d / 15;
    long long q = 12;
    const long long g = std::gcd(n, q);
    n /= g;
    q /= g;
    const std::string numerator = n == 1 ? "π" : Integer(n) + "π";
    multiple = q == 1 ? numerator : Integer(q) + "分の" + numerator;
  } else {
    char text[32];
    std::snprintf(text, sizeof text, "%.2fπ", angle / trig::kPi);
    multiple = text;
  }
  return s + "（" + about + multiple + "）";
}

std::string QuadrantText(double angle) {
  if (angle == 0) return "x軸の正の向き";
  if (angle < trig::kHalfPi) return "第1象限";
  if (angle == trig::kHalfPi) return "y軸の正の向き";
  if (angle < trig::kPi) return "第2象限";
  if (angle == trig::kPi) return "x軸の負の向き";
  if (angle < trig::kThreeHalfPi) return "第3象限";
  if (angle == trig::kThreeHalfPi) return "y軸の負の向き";
  return "第4象限";
}

std::string DescribeTrig(const ViewState& state, int X, int Y) {
  int function = 0;
  switch (state.ViewMode) {
    case 100:
      function = 0;
      break;
    case 200:
      function = 1;
      break;
    case 300:
      function = 2;
      break;
    default:
      return {};
  }
  // Any other choice is drawn as the graph, the family's default.
  const int choice = state.ShowChoice == 0 || state.ShowChoice == 1 ? state.ShowChoice : 2;
  const std::string_view captions[] = {kAngleChoiceCaption, kFunctionChoiceCaptions[function],
                                       kGraphChoiceCaption};

  std::string s;
  s += ViewName(6 + function);
  s += "、「";
  s += captions[choice];
  s += "」を表示。";

  // The angle as the stage derives it, and as the tangent view holds it.
  double theta = trig::Theta(X, Y);
  if (function == 2) {
    if (const std::optional<double> held = trig::TangentHold(X, Y)) {
      theta = *held;
      s += *held < trig::kPi ? "ポインタが円の中心の真上に近く、90度の正接は定義されないので、角度"
                               "は90度の手前で止めている。"
                             : "ポインタが円の中心の真下に近く、270度の正接は定義されないので、角度"
                               "は270度の手前で止めている。";
    }
  } else if (X == 100 && Y == 300) {
    s += "ポインタが円の中心にあり向きがないので、角度は0度とする。";
  }

  // The value choice stands at the angle itself; the others at the step the arc stops at.
  NullCanvas probe;
  const double angle = choice == 1 ? theta : trig::DrawAngleArc(probe, theta);
  s += "角度は" + AngleText(angle) + "、" + QuadrantText(angle) + "。";
  if (choice == 0) {
    s += "弧の長さは" + Decimal(angle) + "ラジアン。";
  } else {
    const Extended value = function == 0   ? trig::Sin(angle)
                           : function == 1 ? trig::Cos(angle)
                                           : trig::Tan(angle);
    s += kFunctionChoiceCaptions[function];
    s += "の値は" + Decimal(ToDouble(value)) + "。";
  }
  if (choice == 2) s += "グラフは0度からこの角度まで。";
  if (function == 2) {
    s += trig::DashesSecondAsymptote(theta) ? "漸近線（破線）は90度と270度。"
                                            : "漸近線（破線）は90度。";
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
  if (s.empty()) return "図はまだない。メニューから表示を選ぶと、ここに図が描かれる。";
  return s;
}

}  // namespace kansu
