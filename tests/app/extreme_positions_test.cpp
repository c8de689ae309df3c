// Pointer positions and releases at the ends of the 32-bit range and around the edges of the
// drawing area, in every view and every choice: each redraw must give a defined picture. No
// real arithmetic error may be raised (a silent infinity or NaN would otherwise reach the
// picture), the surface keeps its picture in place, and the coordinates that leave the int range
// saturate. Out-of-bounds writes of the raster are caught by the sanitizer build of this suite.

#include <cfenv>
#include <climits>
#include <memory>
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
// one found with the trace line it follows, so a failure says whether the view raised it (and
// after which call) or the surface did.
class FlagProbe final : public Canvas {
 public:
  FlagProbe(Canvas& inner, const TraceCanvas& trace) : inner_(inner), trace_(trace) {}

  void SetPenColor(Color c) override { Call([&] { inner_.SetPenColor(c); }); }
  void SetPenWidth(int w) override { Call([&] { inner_.SetPenWidth(w); }); }
  void SetBrushColor(Color c) override { Call([&] { inner_.SetBrushColor(c); }); }
  void SetFontSize(int p) override { Call([&] { inner_.SetFontSize(p); }); }
  void MoveTo(int x, int y) override { Call([&] { inner_.MoveTo(x, y); }); }
  void LineTo(int x, int y) override { Call([&] { inner_.LineTo(x, y); }); }
  void FillRect(const Rect& r) override { Call([&] { inner_.FillRect(r); }); }
  void Ellipse(int x1, int y1, int x2, int y2) override {
    Call([&] { inner_.Ellipse(x1, y1, x2, y2); });
  }
  void SetPixel(int x, int y, Color c) override { Call([&] { inner_.SetPixel(x, y, c); }); }
  void CopyRect(const Rect& to, const PixelBuffer& s, const Rect& from) override {
    Call([&] { inner_.CopyRect(to, s, from); });
  }
  void TextOut(int x, int y, std::string_view t) override { Call([&] { inner_.TextOut(x, y, t); }); }

  // The first flag found since the last call of this, or "" when none; also looks at what the
  // view computed after its last call.
  std::string TakeFinding() {
    if (finding_.empty()) Note("by the view after its last call");
    std::string f = std::move(finding_);
    finding_.clear();
    std::feclearexcept(FE_ALL_EXCEPT);
    return f;
  }

 private:
  std::string Last() const {
    return trace_.Lines().empty() ? std::string("the start of the redraw") : trace_.Lines().back();
  }
  void Note(const std::string& where) {
    if (const int f = std::fetestexcept(kErrorFlags); f && finding_.empty())
      finding_ = FlagNames(f) + " raised " + where + " (" + Last() + ")";
  }
  template <class F>
  void Call(F forward) {
    Note("by the view before the call after");
    forward();
    Note("inside the surface by");
  }

  Canvas& inner_;
  const TraceCanvas& trace_;
  std::string finding_;
};

// The form on a surface that is rastered and traced at once, as the renderer's --trace does.
class ExtremeHost final : public FormHost {
 public:
  ExtremeHost() : tee_(trace_, raster_), probe_(tee_, trace_), bits_(raster_.Image().constBits()) {}

  Canvas& Image1Canvas() override { return probe_; }
  const PixelBuffer& Image2Picture() const override { return picture_; }
  void ShowChoiceCaption(int, std::string_view) override {}
  void ShowChoiceChecked(int) override {}
  void ShowImage1Hint(bool) override {}
  void Image1Redrawn(int, int) override {
    ++redraws;
    finding = probe_.TakeFinding();
    lines = trace_.TakeLines();
  }

  bool SurfaceInPlace() const {
    const QImage& image = raster_.Image();
    return image.constBits() == bits_ && image.width() == 730 && image.height() == 600 &&
           image.format() == QImage::Format_RGB32;
  }

  int redraws = 0;
  std::string finding;             // of the last redraw
  std::vector<std::string> lines;  // the trace of the last redraw

 private:
  PixelBuffer picture_{16, 16};
  TraceCanvas trace_;
  RasterCanvas raster_;
  TeeCanvas tee_;
  FlagProbe probe_;
  const uchar* bits_;
};

constexpr int kPositions[] = {INT_MIN, INT_MIN + 1, -(1 << 20), -1, 0, 729, 730, 599, 600, 1 << 20,
                              INT_MAX - 1, INT_MAX};

struct ViewCase {
  int viewMode;
  int choice;
};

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
    ASSERT_FALSE(host.lines.empty());
    EXPECT_EQ(host.lines.front(), "font_size 12") << "move " << x << " " << y;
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

TEST_P(ExtremePositionsTest, EveryReleaseGivesADefinedPicture) {
  for (int release : kPositions) {
    ExtremeHost host;
    FormLogic form(host);
    Show(host, form);
    const int before = form.State().RangeParam;
    form.Image1MouseUp(MouseButton::Left, release, release);
    if (GetParam().viewMode < 11 || GetParam().viewMode > 32) {
      EXPECT_EQ(form.State().RangeParam, before) << "a release outside the quadratic views";
    }
    // The quadratic views read only the pointer's x; the trig views get the release's y too.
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

  ExtremeHost host;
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
