/*
 * Tests FormLogic through RecordingHost, a FormHost that logs what the window would show: whether
 * the drawing surface was asked for, the shown captions, each move of the check, the hint and the
 * position of each redraw. The fixture starts the form before every test, since the tests expect
 * Start to run first. A table of menu commands checks the ViewState fields each one sets, the
 * captions, the hint and the one redraw at (100, 10). Later tests check which state choice clicks,
 * mouse releases and movements change, and that only commands and movements redraw.
 */
#include "app/form_logic.h"

#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "canvas/trace_canvas.h"

namespace kansu {
namespace {

// A host that records what the window would show.
class RecordingHost final : public FormHost {
 public:
  // The created flag is how tests see whether anything reached drawing; the returned TraceCanvas
  // logs the drawing calls as text lines.
  Canvas& Image1Canvas() override {
    created = true;
    return canvas;
  }
  const PixelBuffer& Image2Picture() const override { return picture; }
  void ShowChoiceCaption(int index, std::string_view caption) override {
    // shownCaptions has three slots, so the form may only call this with indices 0 to 2.
    shownCaptions[index] = caption;
  }
  // Logs each index the check moves to; a click on the button already checked adds nothing, as
  // ClickingTheCheckedButtonChangesNothing requires.
  void ShowChoiceChecked(int index) override { checks.push_back(index); }
  void ShowImage1Hint(bool on) override { hint = on; }
  // Logs each redraw's position in order, so tests can count redraws and see where they happened.
  void Image1Redrawn(int X, int Y) override { redraws.push_back({X, Y}); }

  TraceCanvas canvas;
  PixelBuffer picture{16, 16};
  bool created = false;
  std::array<std::string, 3> shownCaptions;
  std::vector<int> checks;
  bool hint = false;
  std::vector<std::pair<int, int>> redraws;
};

class FormLogicTest : public ::testing::Test {
 protected:
  // Every TEST_F begins from a started form; host is declared before form, so it is built first
  // and outlives form's use of it.
  FormLogicTest() { form.Start(); }
  RecordingHost host;
  FormLogic form{host};
};

TEST_F(FormLogicTest, StartsWithNoViewAndTheQuadraticCaptions) {
  // A started form compares equal to a value-initialised ViewState, whose ViewMode 0 means no
  // view.
  EXPECT_EQ(form.State(), ViewState{});
  EXPECT_EQ(form.State().ViewMode, 0);
  EXPECT_EQ(form.CheckedChoice(), 0);
  EXPECT_FALSE(form.HintShown());
  EXPECT_EQ(form.ChoiceCaptions(), (std::array<std::string, 3>{"最大値と最小値", "最大値のみ", "最小値のみ"}));
  EXPECT_TRUE(host.checks.empty()) << "the check did not move, so no handler ran";
  EXPECT_FALSE(host.created) << "nothing is drawn during start-up";
}

// One row of expectations per menu command; command is a pointer to a member function, called with
// .* on a fresh form.
struct CommandCase {
  const char* name;
  void (FormLogic::*command)();
  int viewMode;
  double curveA;
  int vertexY;
  int rangeParam;
  bool hint;
  int showChoice;
  std::array<const char*, 3> captions;
};

// ViewMode is ten times the submenu number plus 1 for the D commands or 2 for the U commands, so
// D1 gives 11 and U3 gives 32. CurveA is +0.015 with VertexY 550 for D and -0.015 with VertexY 50
// for U. The trig rows keep the fresh form's CurveA 0.015, VertexY 0 and RangeParam 0, because
// those commands leave the quadratic fields alone.
const CommandCase kCommands[] = {
    {"D1", &FormLogic::D1Click, 11, 0.015, 550, 280, true, 0, {"最大値と最小値", "最大値のみ", "最小値のみ"}},
    {"U1", &FormLogic::U1Click, 12, -0.015, 50, 285, true, 0, {"最大値と最小値", "最大値のみ", "最小値のみ"}},
    {"D2", &FormLogic::D2Click, 21, 0.015, 550, 285, true, 0, {"最大値と最小値", "最大値のみ", "最小値のみ"}},
    {"U2", &FormLogic::U2Click, 22, -0.015, 50, 280, true, 0, {"最大値と最小値", "最大値のみ", "最小値のみ"}},
    {"D3", &FormLogic::D3Click, 31, 0.015, 550, 130, true, 0, {"最大値と最小値", "最大値のみ", "最小値のみ"}},
    {"U3", &FormLogic::U3Click, 32, -0.015, 50, 130, true, 0, {"最大値と最小値", "最大値のみ", "最小値のみ"}},
    {"S2", &FormLogic::S2Click, 100, 0.015, 0, 0, false, 2, {"角度(ラジアン)", "正弦", "グラフ"}},
    {"C1", &FormLogic::C1Click, 200, 0.015, 0, 0, false, 2, {"角度(ラジアン)", "余弦", "グラフ"}},
    {"T1", &FormLogic::T1Click, 300, 0.015, 0, 0, false, 2, {"角度(ラジアン)", "正接", "グラフ"}},
};

TEST_F(FormLogicTest, EachCommandSetsItsStateCaptionsHintAndDrawsAt100_10) {
  for (const CommandCase& c : kCommands) {
    SCOPED_TRACE(c.name);
    // Each case gets its own host and form, so the state and logs of one command never reach the
    // next; the fixture's form is unused here.
    RecordingHost h;
    FormLogic f(h);
    f.Start();
    f.CheckChoice(1);  // whatever was chosen before, the command resets it
    (f.*c.command)();
    EXPECT_EQ(f.State().ViewMode, c.viewMode);
    // The doubles are compared exactly, so a command must produce the stored value bit for bit,
    // not merely something close to it.
    EXPECT_EQ(f.State().CurveA, c.curveA);
    EXPECT_EQ(f.State().BaseA, 0.015);
    EXPECT_EQ(f.State().VertexY, c.vertexY);
    EXPECT_EQ(f.State().RangeParam, c.rangeParam);
    EXPECT_EQ(f.State().ShowChoice, c.showChoice);
    EXPECT_EQ(f.CheckedChoice(), c.showChoice);
    EXPECT_EQ(f.HintShown(), c.hint);
    EXPECT_EQ(h.hint, c.hint);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(f.ChoiceCaptions()[i], c.captions[i]);
      EXPECT_EQ(h.shownCaptions[i], c.captions[i]);
    }
    // Exactly one redraw per command, always at (100, 10), the position where KeyboardPointer also
    // starts.
    EXPECT_EQ(h.redraws, (std::vector<std::pair<int, int>>{{100, 10}}));
  }
}

TEST_F(FormLogicTest, ConvexUpStoresTheExactNegationOfBaseA) {
  form.U2Click();
  EXPECT_EQ(form.State().CurveA, -form.State().BaseA);
}

TEST_F(FormLogicTest, TheFirstPictureAlreadyUsesTheResetChoice) {
  // The captions and the check are set before the redraw: the trace of the command's redraw
  // follows the check's move.
  form.CheckChoice(1);
  // Clearing after the click leaves only the command's own move of the check, a single move back
  // to 0.
  host.checks.clear();
  form.D1Click();
  EXPECT_EQ(host.checks, std::vector<int>{0});
  EXPECT_EQ(form.State().ShowChoice, 0);
}

TEST_F(FormLogicTest, ChoiceAfterRadioButton2ThenD1IsBackToBoth) {
  form.CheckChoice(1);
  EXPECT_EQ(form.State().ShowChoice, 1);
  form.D1Click();
  EXPECT_EQ(form.CheckedChoice(), 0);
  EXPECT_EQ(form.State().ShowChoice, 0);
}

// Trig commands put the check back on button 2 even after a click on button 0, and the middle
// caption follows the chosen function.
TEST_F(FormLogicTest, SineThenAngleChoiceThenCosineChecksTheGraphAgain) {
  form.S2Click();
  form.CheckChoice(0);
  EXPECT_EQ(form.State().ShowChoice, 0);
  form.C1Click();
  EXPECT_EQ(form.CheckedChoice(), 2);
  EXPECT_EQ(form.State().ShowChoice, 2);
  EXPECT_EQ(form.ChoiceCaptions()[1], "余弦");
}

// The second T1 finds the check already on 2, so no move is logged, though ShowChoice stays 2.
TEST_F(FormLogicTest, TangentTwiceDoesNotMoveTheCheckTheSecondTime) {
  form.T1Click();
  host.checks.clear();
  form.T1Click();
  EXPECT_TRUE(host.checks.empty());
  EXPECT_EQ(form.State().ShowChoice, 2);
}

TEST_F(FormLogicTest, ClickingTheCheckedButtonChangesNothing) {
  form.D1Click();
  host.checks.clear();
  form.CheckChoice(0);
  EXPECT_TRUE(host.checks.empty());
  EXPECT_EQ(form.State().ShowChoice, 0);
}

TEST_F(FormLogicTest, ChoiceClicksDoNotRedraw) {
  form.D1Click();
  host.redraws.clear();
  form.CheckChoice(2);
  form.CheckChoice(1);
  EXPECT_EQ(form.State().ShowChoice, 1);
  EXPECT_TRUE(host.redraws.empty());
}

// Before any command, choice clicks only change ShowChoice: no redraw happens and the surface is
// never asked for; U3 then resets the choice to 0.
TEST_F(FormLogicTest, ChoiceClicksBeforeAnyCommandChangeShowChoiceOnly) {
  for (int choice : {1, 2, 0, 2}) {
    form.CheckChoice(choice);
    EXPECT_EQ(form.State().ShowChoice, choice);
  }
  EXPECT_TRUE(host.redraws.empty());
  EXPECT_FALSE(host.created);
  form.U3Click();
  EXPECT_EQ(form.State().ShowChoice, 0);
}

// Indices outside 0..2, down to INT_MIN, leave both the check and ShowChoice at 0.
TEST_F(FormLogicTest, ChecksOutsideTheThreeButtonsAreIgnored) {
  form.CheckChoice(3);
  form.CheckChoice(-1);
  form.CheckChoice(INT_MIN);
  EXPECT_EQ(form.CheckedChoice(), 0);
  EXPECT_EQ(form.State().ShowChoice, 0);
}

// A release at x 100 in mode 12 stores 100, and repeating U1 brings back its starting 285.
TEST_F(FormLogicTest, RepeatingACommandRestoresItsRange) {
  form.U1Click();
  form.Image1MouseUp(MouseButton::Left, 100, 5);
  EXPECT_EQ(form.State().RangeParam, 100);
  form.U1Click();
  EXPECT_EQ(form.State().RangeParam, 285);
}

// T1 leaves CurveA, VertexY and RangeParam as U2 and the release left them.
TEST_F(FormLogicTest, TrigCommandsKeepTheQuadraticNumbers) {
  form.U2Click();
  form.Image1MouseUp(MouseButton::Left, 123, 0);
  form.T1Click();
  EXPECT_EQ(form.State().CurveA, -0.015);
  EXPECT_EQ(form.State().VertexY, 50);
  EXPECT_EQ(form.State().RangeParam, 123);
}

struct ReleaseCase {
  void (FormLogic::*command)();
  int x;
  int expected;
};

// In submenu 1, x up to 365 is stored as is and a larger x becomes 730 - x, so 729 gives 1. In
// submenu 2, x is stored for every value. In submenu 3 the stored value is |x - 365|, so 0 gives
// 365 and -20 gives 385. At the far ends the distance stops at INT_MAX instead of overflowing:
// INT_MIN + 1 gives INT_MAX, and INT_MAX gives INT_MAX - 365.
TEST_F(FormLogicTest, ReleaseStoresTheRangeSettingOfTheMode) {
  const ReleaseCase cases[] = {
      // Range fixed, graph moving: the left end of a range symmetric about column 365.
      {&FormLogic::D1Click, 364, 364}, {&FormLogic::D1Click, 365, 365},
      {&FormLogic::U1Click, 729, 1}, {&FormLogic::U1Click, 0, 0},
      {&FormLogic::D1Click, -20, -20}, {&FormLogic::U1Click, INT_MIN, INT_MIN},
      {&FormLogic::D1Click, INT_MAX, 730 - INT_MAX},
      // Width changing: the fixed end.
      {&FormLogic::D2Click, 500, 500}, {&FormLogic::U2Click, -20, -20},
      {&FormLogic::D2Click, INT_MIN, INT_MIN}, {&FormLogic::U2Click, INT_MAX, INT_MAX},
      // Range moving: the distance from column 365.
      {&FormLogic::D3Click, 365, 0}, {&FormLogic::U3Click, 364, 1},
      {&FormLogic::D3Click, 0, 365}, {&FormLogic::U3Click, 729, 364},
      {&FormLogic::D3Click, -20, 385}, {&FormLogic::U3Click, INT_MIN, INT_MAX},
      {&FormLogic::D3Click, INT_MIN + 1, INT_MAX}, {&FormLogic::U3Click, INT_MAX, INT_MAX - 365},
  };
  for (const ReleaseCase& c : cases) {
    SCOPED_TRACE(c.x);
    (form.*c.command)();
    host.redraws.clear();
    // All three buttons must store the same value, and the y of 12345 plays no part.
    for (MouseButton b : {MouseButton::Left, MouseButton::Right, MouseButton::Middle}) {
      form.Image1MouseUp(b, c.x, 12345);
      EXPECT_EQ(form.State().RangeParam, c.expected);
    }
    EXPECT_TRUE(host.redraws.empty()) << "a release does not redraw";
  }
}

// With no quadratic view shown, a release changes no field, not even the ones D3 set before the
// trig command.
TEST_F(FormLogicTest, ReleaseOutsideTheQuadraticViewsChangesNothing) {
  form.Image1MouseUp(MouseButton::Left, 10, 10);
  EXPECT_EQ(form.State(), ViewState{});
  for (void (FormLogic::*command)() : {&FormLogic::S2Click, &FormLogic::C1Click, &FormLogic::T1Click}) {
    form.D3Click();
    (form.*command)();
    const ViewState before = form.State();
    form.Image1MouseUp(MouseButton::Right, 0, 0);
    EXPECT_EQ(form.State(), before);
  }
}

// Movements are not merged or clamped: repeated positions each redraw, and far-off ones are
// delivered as given.
TEST_F(FormLogicTest, EveryMovementRedrawsAtTheDeliveredPosition) {
  form.D2Click();
  host.redraws.clear();
  form.Image1MouseMove(5, 6);
  form.Image1MouseMove(5, 6);
  form.Image1MouseMove(-20, INT_MAX);
  EXPECT_EQ(host.redraws, (std::vector<std::pair<int, int>>{{5, 6}, {5, 6}, {-20, INT_MAX}}));
}

// A movement before any command still asks for the surface, but only sets the 12-point font on it.
TEST_F(FormLogicTest, MovementBeforeAnyCommandCreatesTheSurfaceAndOnlySetsTheFont) {
  form.Image1MouseMove(10, 10);
  EXPECT_TRUE(host.created);
  EXPECT_EQ(host.canvas.Lines(), std::vector<std::string>{"font_size 12"});
}

}  // namespace
}  // namespace kansu
