// Pointer positions and releases at the ends of the 32-bit range and around the edges of the
// drawing area, in every view and every choice: each redraw must give a defined picture. No
// real arithmetic error may be raised (a silent infinity or NaN would otherwise reach the
// picture), the surface keeps its picture in place, and the coordinates that leave the int range
// saturate. Out-of-bounds writes of the raster are caught by the sanitizer build of this suite.

#include <cfenv>
#include <climits>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/form_logic.h"
#include "canvas/raster_canvas.h"
#include "canvas/tee_canvas.h"
#include "canvas/trace_canvas.h"

namespace kansu {
namespace {

constexpr int kErrorFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

std::string FlagNames(int flags) {
  std::string s;
  if (flags & FE_INVALID) s += " invalid-operation";
  if (flags & FE_DIVBYZERO) s += " division-by-zero";
  if (flags & FE_OVERFLOW) s += " overflow";
  return s;
}

// Looks at the floating-point flags before and after every call it forwards, and keeps the first
// one found with the call it came with, so a failure says whether the view raised it (and after
// which call) or the surface did. It also notes the redraw's first call. It keeps plain numbers,
// not text, so that the tables below stay quick under the sanitizers.
class FlagProbe final : public Canvas {
 public:
  explicit FlagProbe(Canvas& inner) : inner_(inner) {}

  void SetPenColor(Color c) override { Call("pen_color", Packed(c)), inner_.SetPenColor(c), After(); }
  void SetPenWidth(int w) override { Call("pen_width", w), inner_.SetPenWidth(w), After(); }
  void SetBrushColor(Color c) override {
    Call("brush_color", Packed(c)), inner_.SetBrushColor(c), After();
  }
  void SetFontSize(int p) override { Call("font_size", p), inner_.SetFontSize(p), After(); }
  void MoveTo(int x, int y) override { Call("move_to", x, y), inner_.MoveTo(x, y), After(); }
  void LineTo(int x, int y) override { Call("line_to", x, y), inner_.LineTo(x, y), After(); }
  void FillRect(const Rect& r) override {
    Call("fill_rect", r.left, r.top, r.right, r.bottom), inner_.FillRect(r), After();
  }
  void Ellipse(int x1, int y1, int x2, int y2) override {
    Call("ellipse", x1, y1, x2, y2), inner_.Ellipse(x1, y1, x2, y2), After();
  }
  void SetPixel(int x, int y, Color c) override {
    Call("set_pixel", x, y, Packed(c)), inner_.SetPixel(x, y, c), After();
  }
  void CopyRect(const Rect& to, const PixelBuffer& s, const Rect& from) override {
    Call("copy_rect", to.left, to.top, to.right, to.bottom), inner_.CopyRect(to, s, from), After();
  }
  void TextOut(int x, int y, std::string_view t) override {
    Call("text_out", x, y), inner_.TextOut(x, y, t), After();
  }

  // Ends a redraw: the first flag found in it ("" when none; what the view computed after its
  // last call counts too) and its first call, formatted as the trace writes it.
  std::string TakeFinding() {
    if (finding_.empty()) Note("by the view after its last call");
    std::string f = std::move(finding_);
    finding_.clear();
    std::feclearexcept(FE_ALL_EXCEPT);
    return f;
  }
  std::string TakeFirstCall() {
    std::string s = first_.Text();
    first_ = {};
    return s;
  }

 private:
  struct CallInfo {
    const char* op = nullptr;
    int n = 0;
    int v[4] = {};
    std::string Text() const {
      std::string s = op ? op : "(no call)";
      for (int i = 0; i < n; ++i) s += " " + std::to_string(v[i]);
      return s;
    }
  };

  static int Packed(Color c) { return c.r << 16 | c.g << 8 | c.b; }

  template <class... Args>
  void Call(const char* op, Args... args) {
    Note("by the view after the call");
    last_ = {op, static_cast<int>(sizeof...(args)), {args...}};
    if (!first_.op) first_ = last_;
  }
  void After() { Note("inside the surface by the call"); }
  void Note(const char* where) {
    if (const int f = std::fetestexcept(kErrorFlags); f && finding_.empty())
      finding_ = FlagNames(f) + " raised " + where + " (" + last_.Text() + ")";
  }

  Canvas& inner_;
  CallInfo last_;
  CallInfo first_;
  std::string finding_;
};

// The form on the raster surface, through the probe; with `traced`, the surface is traced as
// well, as the renderer's --trace does.
class ExtremeHost final : public FormHost {
 public:
  explicit ExtremeHost(bool traced = false)
      : tee_(trace_, raster_), probe_(traced ? static_cast<Canvas&>(tee_) : raster_),
        pixels_(raster_.Pixels()) {}

  Canvas& Image1Canvas() override { return probe_; }
  const PixelBuffer& Image2Picture() const override { return picture_; }
  void ShowChoiceCaption(int, std::string_view) override {}
  void ShowChoiceChecked(int) override {}
  void ShowImage1Hint(bool) override {}
  void Image1Redrawn(int, int) override {
    ++redraws;
    finding = probe_.TakeFinding();
    firstCall = probe_.TakeFirstCall();
    lines = trace_.TakeLines();
  }

  bool SurfaceInPlace() const {
    return raster_.Pixels() == pixels_ && raster_.Width() == 730 && raster_.Height() == 600 &&
           raster_.Stride() == 730;
  }

  int redraws = 0;
  std::string finding;             // of the last redraw
  std::string firstCall;           // of the last redraw
  std::vector<std::string> lines;  // the trace of the last redraw, when traced

 private:
  PixelBuffer picture_{16, 16};
  TraceCanvas trace_;
  RasterCanvas raster_;
  TeeCanvas tee_;
  FlagProbe probe_;
  const std::uint32_t* pixels_;
};

constexpr int kPositions[] = {INT_MIN, INT_MIN + 1, -(1 << 20), -1, 0, 729, 730, 599, 600, 1 << 20,
                              INT_MAX - 1, INT_MAX};

struct ViewCase {
  int viewMode;
  int choice;
};

void PrintTo(const ViewCase& c, std::ostream* os) {
  *os << "ViewMode " << c.viewMode << ", ShowChoice " << c.choice;
}

void (FormLogic::*CommandOf(int viewMode))() {
  switch (viewMode) {
    case 11: return &FormLogic::D1Click;
    case 12: return &FormLogic::U1Click;
    case 21: return &FormLogic::D2Click;
    case 22: return &FormLogic::U2Click;
    case 31: return &FormLogic::D3Click;
    case 32: return &FormLogic::U3Click;
    case 100: return &FormLogic::S2Click;
    case 200: return &FormLogic::C1Click;
    case 300: return &FormLogic::T1Click;
    default: return nullptr;  // 0: no command yet
  }
}

class ExtremePositionsTest : public ::testing::TestWithParam<ViewCase> {
 protected:
  // A fresh form showing the case's view with its choice checked.
  void Show(ExtremeHost& host, FormLogic& form) const {
    form.Start();
    if (auto command = CommandOf(GetParam().viewMode)) (form.*command)();
    form.CheckChoice(GetParam().choice);
    ASSERT_EQ(form.State().ViewMode, GetParam().viewMode);
    ASSERT_EQ(form.State().ShowChoice, GetParam().choice);
    host.finding.clear();
  }

  // One movement: a defined picture, whatever the position.
  static void ExpectDefinedRedraw(ExtremeHost& host, FormLogic& form, int x, int y) {
    const int before = host.redraws;
    std::feclearexcept(FE_ALL_EXCEPT);
    form.Image1MouseMove(x, y);
    ASSERT_EQ(host.redraws, before + 1);
    EXPECT_EQ(host.finding, "") << "move " << x << " " << y;
    EXPECT_EQ(host.firstCall, "font_size 12") << "move " << x << " " << y;
    EXPECT_TRUE(host.SurfaceInPlace()) << "move " << x << " " << y;
  }
};

TEST_P(ExtremePositionsTest, EveryPointerPositionGivesADefinedPicture) {
  ExtremeHost host;
  FormLogic form(host);
  Show(host, form);
  for (int x : kPositions) {
    for (int y : kPositions) {
      ExpectDefinedRedraw(host, form, x, y);
      if (::testing::Test::HasFailure()) return;  // one position's report is enough
    }
  }
}

TEST_P(ExtremePositionsTest, TheCentreTheAxesAndTheHoldEdgesGiveADefinedPicture) {
  // The columns and rows where the angle's rules change: the centre (100, 300) has no direction,
  // dx = 0 or dy = 0 select rules of their own, and 91..109 is the tangent view's hold.
  ExtremeHost host;
  FormLogic form(host);
  Show(host, form);
  for (int x : {INT_MIN, 90, 91, 99, 100, 101, 109, 110, INT_MAX}) {
    for (int y : {INT_MIN, 299, 300, 301, INT_MAX}) {
      ExpectDefinedRedraw(host, form, x, y);
      if (::testing::Test::HasFailure()) return;
    }
  }
}

TEST_P(ExtremePositionsTest, EveryReleaseGivesADefinedPicture) {
  const bool quadratic = GetParam().viewMode >= 11 && GetParam().viewMode <= 32;
  for (int release : kPositions) {
    ExtremeHost host;
    FormLogic form(host);
    Show(host, form);
    const int before = form.State().RangeParam;
    form.Image1MouseUp(MouseButton::Left, release, release);
    if (!quadratic) {
      // Nothing to show: the release changes nothing, and the next picture is as any other.
      EXPECT_EQ(form.State().RangeParam, before) << "up " << release << " " << release;
      ExpectDefinedRedraw(host, form, release, release);
      continue;
    }
    // The stored range against every pointer column (the quadratic views read only x).
    for (int x : kPositions) {
      ExpectDefinedRedraw(host, form, x, release);
      if (::testing::Test::HasFailure()) {
        ADD_FAILURE() << "after up " << release << " " << release;
        return;
      }
    }
  }
}

std::vector<ViewCase> AllViewsAndChoices() {
  std::vector<ViewCase> cases;
  for (int mode : {0, 11, 12, 21, 22, 31, 32, 100, 200, 300})
    for (int choice = 0; choice < 3; ++choice) cases.push_back({mode, choice});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(AllViews, ExtremePositionsTest, ::testing::ValuesIn(AllViewsAndChoices()),
                         [](const ::testing::TestParamInfo<ViewCase>& info) {
                           return "ViewMode" + std::to_string(info.param.viewMode) + "Choice" +
                                  std::to_string(info.param.choice);
                         });

// Saturation facts, read off the trace.

class SaturationTest : public ::testing::Test {
 protected:
  SaturationTest() { form.Start(); }

  bool Drew(const std::string& line) const {
    for (const std::string& l : host.lines)
      if (l == line) return true;
    return false;
  }

  ExtremeHost host{/*traced=*/true};
  FormLogic form{host};
};

TEST_F(SaturationTest, AVertexFarRightPutsEveryColumnAtTheTopOfTheIntRange) {
  // Vertex at column 1000000: every column of the area lies about a million columns from it, so
  // 550 - 0.015 d^2 is about -1.5e10 and saturates.
  form.D1Click();
  form.Image1MouseMove(1000000, 0);
  EXPECT_EQ(host.finding, "");
  EXPECT_TRUE(Drew("move_to 0 -2147483648"));
  for (int x : {0, 1, 279, 280, 365, 450, 451, 728, 729})
    EXPECT_TRUE(Drew("line_to " + std::to_string(x) + " -2147483648")) << "column " << x;
  // The maximum is found at the range's left end; its label's y saturates too.
  EXPECT_TRUE(Drew("text_out 290 -2147483648 最大値"));
}

TEST_F(SaturationTest, AMode3ReleaseAtIntMinStoresIntMax) {
  form.D3Click();
  form.Image1MouseUp(MouseButton::Left, INT_MIN, 0);
  EXPECT_EQ(form.State().RangeParam, INT_MAX);
  // The range [X, X + width] from X = INT_MIN ends at -1 exactly: nothing of the area is in it.
  form.Image1MouseMove(INT_MIN, 0);
  EXPECT_EQ(host.finding, "");
  EXPECT_TRUE(Drew("fill_rect -2147483648 0 -1 600"));
  // From X = INT_MAX its right end saturates.
  form.Image1MouseMove(INT_MAX, 0);
  EXPECT_EQ(host.finding, "");
  EXPECT_TRUE(Drew("fill_rect 2147483647 0 2147483647 600"));
}

TEST_F(SaturationTest, AMode1ReleaseAtIntMinGivesARangeOverTheWholeIntRange) {
  form.D1Click();
  form.Image1MouseUp(MouseButton::Left, INT_MIN, 0);
  EXPECT_EQ(form.State().RangeParam, INT_MIN);
  // The mirrored end 730 - INT_MIN lies beyond INT_MAX and saturates.
  form.Image1MouseMove(365, 0);
  EXPECT_EQ(host.finding, "");
  EXPECT_TRUE(Drew("fill_rect -2147483648 0 2147483647 600"));
  // A release at INT_MAX stores its mirror 730 - INT_MAX, whose own mirror is INT_MAX exactly.
  form.Image1MouseUp(MouseButton::Left, INT_MAX, 0);
  EXPECT_EQ(form.State().RangeParam, 730 - INT_MAX);
  form.Image1MouseMove(365, 0);
  EXPECT_TRUE(Drew("fill_rect -2147482917 0 2147483647 600"));
}

TEST_F(SaturationTest, TheTangentFarAboveTheCircleSaturates) {
  // Choice 1, pointer (110, INT_MIN): not held (10 columns right of the centre), so the tangent
  // is (300 - INT_MIN) / 10, about 2.1e8; 300 - 80 tan saturates.
  form.T1Click();
  form.CheckChoice(1);
  form.Image1MouseMove(110, INT_MIN);
  EXPECT_EQ(host.finding, "");
  EXPECT_TRUE(Drew("line_to 180 -2147483648"));
  EXPECT_TRUE(Drew("line_to 325 -2147483648"));
}

}  // namespace
}  // namespace kansu
