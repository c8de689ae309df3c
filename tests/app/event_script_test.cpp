#include "tools/event_script.h"

#include "canvas/trace_canvas.h"
#include "tools/script_runner.h"

#include <climits>
#include <string>

#include <gtest/gtest.h>

namespace kansu {
namespace {

using Kind = ScriptEvent::Kind;
using Button = ScriptEvent::Button;

ScriptEvent Menu(const char* m) { return {Kind::Menu, m}; }
ScriptEvent Click(int c) { return {Kind::Click, "", c}; }
ScriptEvent Move(int x, int y) { return {Kind::Move, "", 0, x, y}; }
ScriptEvent Up(int x, int y, Button b = Button::Left) { return {Kind::Up, "", 0, x, y, b}; }

TEST(EventScriptTest, ParsesEveryCommandWithBothSeparators) {
  const ParsedScript s = ParseEventScript(
      "menu D1; up 300 0; move 200 10\n"
      "  click 3 ;;\n"
      "\tup -20 5 right\r\n"
      "up 1 2 middle;up 3 4 left\n"
      "menu T1;menu U3\n");
  ASSERT_FALSE(s.error) << s.error->ToString();
  const std::vector<ScriptEvent> expected = {
      Menu("D1"), Up(300, 0), Move(200, 10), Click(3), Up(-20, 5, Button::Right),
      Up(1, 2, Button::Middle), Up(3, 4, Button::Left), Menu("T1"), Menu("U3")};
  EXPECT_EQ(s.events, expected);
}

TEST(EventScriptTest, AcceptsEveryMenuCommandAndTheWholeIntRange) {
  for (const char* m : {"D1", "U1", "D2", "U2", "D3", "U3", "S2", "C1", "T1"}) {
    const ParsedScript s = ParseEventScript(std::string("menu ") + m);
    ASSERT_FALSE(s.error) << m;
    EXPECT_EQ(s.events, std::vector<ScriptEvent>{Menu(m)});
  }
  const ParsedScript s = ParseEventScript("move -2147483648 2147483647; up 2147483647 -2147483648");
  ASSERT_FALSE(s.error);
  EXPECT_EQ(s.events, (std::vector<ScriptEvent>{Move(INT_MIN, INT_MAX), Up(INT_MAX, INT_MIN)}));
}

TEST(EventScriptTest, EmptyScriptsHaveNoEvents) {
  for (const char* text : {"", ";", "\n\n", " ; \t;\r\n"}) {
    const ParsedScript s = ParseEventScript(text);
    EXPECT_FALSE(s.error);
    EXPECT_TRUE(s.events.empty());
  }
}

struct BadCase {
  const char* script;
  int line;
  int column;
  const char* message;
};

TEST(EventScriptTest, RejectsBadInputNamingLineAndColumn) {
  const BadCase cases[] = {
      {"jump 1 2", 1, 1, "unknown command \"jump\"; expected menu, click, move or up"},
      {"menu D1; menu X9", 1, 15, "unknown menu command \"X9\"; expected D1, U1, D2, U2, D3, U3, S2, C1 or T1"},
      {"menu d1", 1, 6, "unknown menu command \"d1\"; expected D1, U1, D2, U2, D3, U3, S2, C1 or T1"},
      {"menu", 1, 5, "menu: missing a menu command (D1, U1, D2, U2, D3, U3, S2, C1 or T1)"},
      {"menu D1 D2", 1, 9, "unexpected \"D2\" after menu command"},
      {"click 0", 1, 7, "unknown choice button \"0\"; expected 1, 2 or 3"},
      {"click", 1, 6, "click: missing a choice button (1, 2 or 3)"},
      {"menu D1\nmove 10", 2, 8, "move: missing the number Y"},
      {"move", 1, 5, "move: missing the number X"},
      {"move 1 2 3", 1, 10, "unexpected \"3\" after move command"},
      {"move 1.5 2", 1, 6, "X must be a whole number, not \"1.5\""},
      {"move 1 -", 1, 8, "Y must be a whole number, not \"-\""},
      {"move +1 2", 1, 6, "X must be a whole number, not \"+1\""},
      {"move 1 2x", 1, 8, "Y must be a whole number, not \"2x\""},
      {"move 2147483648 0", 1, 6, "X \"2147483648\" is out of range; it must lie in -2147483648..2147483647"},
      {"up 0 -2147483649", 1, 6, "Y \"-2147483649\" is out of range; it must lie in -2147483648..2147483647"},
      {"up 0 99999999999999999999999", 1, 6,
       "Y \"99999999999999999999999\" is out of range; it must lie in -2147483648..2147483647"},
      {"up 1 2 both", 1, 8, "unknown button \"both\"; expected left, right or middle"},
      {"up 1 2 left x", 1, 13, "unexpected \"x\" after up command"},
      {"\n\n  move\x01 1 2", 3, 3, "unknown command \"move\\x01\"; expected menu, click, move or up"},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.script);
    const ParsedScript s = ParseEventScript(c.script);
    ASSERT_TRUE(s.error);
    EXPECT_EQ(s.error->line, c.line);
    EXPECT_EQ(s.error->column, c.column);
    EXPECT_EQ(s.error->message, c.message);
    EXPECT_TRUE(s.events.empty()) << "a rejected script runs nothing";
  }
}

TEST(EventScriptTest, ErrorTextNamesLineAndColumn) {
  const ParsedScript s = ParseEventScript("menu D1\nmove 1 2;  click 7");
  ASSERT_TRUE(s.error);
  EXPECT_EQ(s.error->ToString(), "line 2, column 18: unknown choice button \"7\"; expected 1, 2 or 3");
}

}  // namespace
}  // namespace kansu

namespace kansu {
namespace {

TEST(ScriptRunnerTest, DescriptionsReadBackAsTheSameEvents) {
  const ParsedScript s = ParseEventScript(
      "menu D1; menu T1; click 1; click 3; move -2147483648 2147483647; up 5 6; up 7 8 right; "
      "up 9 10 middle");
  ASSERT_FALSE(s.error);
  for (const ScriptEvent& e : s.events) {
    const ParsedScript again = ParseEventScript(DescribeScriptEvent(e));
    ASSERT_FALSE(again.error) << DescribeScriptEvent(e);
    EXPECT_EQ(again.events, std::vector<ScriptEvent>{e});
  }
}

TEST(ScriptRunnerTest, EventsNoControlCouldDeliverRunNothing) {
  class NullHost final : public FormHost {
   public:
    Canvas& Image1Canvas() override { return canvas; }
    const PixelBuffer& Image2Picture() const override { return picture; }
    void ShowChoiceCaption(int, std::string_view) override {}
    void ShowChoiceChecked(int) override {}
    void ShowImage1Hint(bool) override {}
    void Image1Redrawn(int, int) override { ++redraws; }
    TraceCanvas canvas;
    PixelBuffer picture{16, 16};
    int redraws = 0;
  } host;
  FormLogic form(host);
  form.Start();
  EXPECT_FALSE(RunScriptEvent(form, {ScriptEvent::Kind::Menu, "X9"}));
  EXPECT_FALSE(RunScriptEvent(form, {ScriptEvent::Kind::Click, "", 4}));
  EXPECT_FALSE(RunScriptEvent(form, {ScriptEvent::Kind::Click, "", 0}));
  EXPECT_EQ(form.State(), ViewState{});
  EXPECT_EQ(host.redraws, 0);
  EXPECT_TRUE(RunScriptEvent(form, {ScriptEvent::Kind::Menu, "U2"}));
  EXPECT_TRUE(RunScriptEvent(form, {ScriptEvent::Kind::Up, "", 0, 123, 4, ScriptEvent::Button::Middle}));
  EXPECT_EQ(form.State().ViewMode, 22);
  EXPECT_EQ(form.State().RangeParam, 123);
  EXPECT_EQ(host.redraws, 1);
}

}  // namespace
}  // namespace kansu
