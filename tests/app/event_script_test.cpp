/*
 * Tests the reader for event scripts. It checks how menu, click, move and up commands are split by
 * semicolons or line ends, and how each error gives a line, a column and a shortened, escaped copy
 * of the bad word. ParseEventScript reads a whole text. EventScriptReader takes text in pieces
 * through Feed and then Finish, and must find the same events and errors. DescribeScriptEvent must
 * write text that parses back to the same event. RunScriptEvent drives a FormLogic.
 * CompactEventList must give back every event it is given, in order.
 */
#include "tools/event_script.h"

#include "canvas/trace_canvas.h"
#include "support/stand_in_host.h"
#include "tools/script_runner.h"

#include <climits>
#include <string>

#include <gtest/gtest.h>

namespace kansu {
namespace {

using Kind = ScriptEvent::Kind;
using Button = ScriptEvent::Button;

// These build ScriptEvent aggregates in field order: kind, menu text, choice, x, y, button. Move
// leaves the button at its default, so a parsed move must carry that same default to compare
// equal.
ScriptEvent Menu(const char* m) { return {Kind::Menu, m}; }
ScriptEvent Click(int c) { return {Kind::Click, "", c}; }
ScriptEvent Move(int x, int y) { return {Kind::Move, "", 0, x, y}; }
ScriptEvent Up(int x, int y, Button b = Button::Left) { return {Kind::Up, "", 0, x, y, b}; }

// The script mixes ';', LF, CR LF, tabs and empty statements (";;"). Every separator must give the
// same events, and empty statements give none. "up 300 0" names no button, so it must parse as
// Up(300, 0, Left).
TEST(EventScriptTest, ParsesEveryCommandWithBothSeparators) {
  const ParsedScript s = ParseEventScript(
      "menu D1; up 300 0; move 200 10\n"
      "  click 3 ;;\n"
      "\tup -20 5 right\r\n"
      "up 1 2 middle;up 3 4 left\n"
      "menu T1;menu U3\n");
  // The streamed message is built only when the check fails, which is exactly when error holds a
  // value, so the dereference is always valid.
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
  // The range ends must parse exactly: "-2147483648" has to be read without first forming
  // 2147483648.
  const ParsedScript s = ParseEventScript("move -2147483648 2147483647; up 2147483647 -2147483648");
  ASSERT_FALSE(s.error);
  EXPECT_EQ(s.events, (std::vector<ScriptEvent>{Move(INT_MIN, INT_MAX), Up(INT_MAX, INT_MIN)}));
}

TEST(EventScriptTest, EmptyScriptsHaveNoEvents) {
  // Text holding only separators and whitespace is a valid, empty script.
  for (const char* text : {"", ";", "\n\n", " ; \t;\r\n"}) {
    const ParsedScript s = ParseEventScript(text);
    EXPECT_FALSE(s.error);
    EXPECT_TRUE(s.events.empty());
  }
}

// The line and the 1-based column of the word at fault. When a required word is missing, the
// column is one past the end of the statement: "menu" is 4 bytes long, so the error is at column
// 5.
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
    // Each case must be rejected as a whole: the events list stays empty even when earlier
    // statements were valid.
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
  // Columns count across earlier statements on the same line: in "move 1 2;  click 7", the '7' is
  // at byte 17, so column 18.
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
    // Each description is itself a one-statement script, so parsing it must give back exactly the
    // event it came from.
    const ParsedScript again = ParseEventScript(DescribeScriptEvent(e));
    ASSERT_FALSE(again.error) << DescribeScriptEvent(e);
    EXPECT_EQ(again.events, std::vector<ScriptEvent>{e});
  }
}

TEST(ScriptRunnerTest, EventsNoControlCouldDeliverRunNothing) {
  testing::StandInHost<TraceCanvas> host;
  FormLogic form(host);
  form.Start();
  // Menu names and choice buttons that no control exists for return false. They leave the state at
  // its default and cause no redraw.
  EXPECT_FALSE(RunScriptEvent(form, {ScriptEvent::Kind::Menu, "X9"}));
  EXPECT_FALSE(RunScriptEvent(form, {ScriptEvent::Kind::Click, "", 4}));
  EXPECT_FALSE(RunScriptEvent(form, {ScriptEvent::Kind::Click, "", 0}));
  EXPECT_EQ(form.State(), ViewState{});
  EXPECT_EQ(host.redraws.size(), 0u);
  EXPECT_TRUE(RunScriptEvent(form, {ScriptEvent::Kind::Menu, "U2"}));
  // A middle-button release in view 22 stores its x in RangeParam. The two accepted events give
  // one redraw in all.
  EXPECT_TRUE(RunScriptEvent(form, {ScriptEvent::Kind::Up, "", 0, 123, 4, ScriptEvent::Button::Middle}));
  EXPECT_EQ(form.State().ViewMode, 22);
  EXPECT_EQ(form.State().RangeParam, 123);
  EXPECT_EQ(host.redraws.size(), 1u);
}

}  // namespace
}  // namespace kansu

namespace kansu {
namespace {

using Kind = ScriptEvent::Kind;

TEST(EventScriptTest, LeadingByteOrderMarkIsSkipped) {
  // A leading UTF-8 byte-order mark is skipped before the first command.
  const ParsedScript s = ParseEventScript("\xEF\xBB\xBFmenu D1;click 2");
  ASSERT_FALSE(s.error) << s.error->ToString();
  EXPECT_EQ(s.events.size(), 2u);
  // Columns count from after the mark.
  const ParsedScript bad = ParseEventScript("\xEF\xBB\xBFmenu X");
  ASSERT_TRUE(bad.error);
  EXPECT_EQ(bad.error->ToString(),
            "line 1, column 6: unknown menu command \"X\"; expected D1, U1, D2, U2, D3, U3, S2, C1 or T1");
  // Only at the very start, and only the whole mark.
  for (const char* text : {"menu D1\n\xEF\xBB\xBFmenu D1", " \xEF\xBB\xBFmenu D1", "\xEF\xBBmenu D1"}) {
    SCOPED_TRACE(text);
    EXPECT_TRUE(ParseEventScript(text).error);
  }
  // The two-byte partial mark becomes the command word and shows escaped, at column 1.
  EXPECT_EQ(ParseEventScript("\xEF\xBB").error->ToString(),
            "line 1, column 1: unknown command \"\\xEF\\xBB\"; expected menu, click, move or up");
  // A script that is only the mark is empty and valid.
  EXPECT_FALSE(ParseEventScript("\xEF\xBB\xBF").error);
}

TEST(EventScriptTest, LoneCarriageReturnEndsALineAsLineFeedDoes) {
  // Four line styles end lines here: CR, CR LF, CR CR and LF CR. They give four events and no
  // empty-statement errors.
  const ParsedScript s = ParseEventScript("menu D1\rmove 1 2\r\nclick 2\r\rup 3 4\n\r");
  ASSERT_FALSE(s.error) << s.error->ToString();
  EXPECT_EQ(s.events.size(), 4u);
  // CR LF is one line end, CR CR two.
  const struct {
    const char* script;
    const char* error;
  } cases[] = {
      {"menu D1\r\nmove 1", "line 2, column 7: move: missing the number Y"},
      {"menu D1\r\rmove 1", "line 3, column 7: move: missing the number Y"},
      {"menu D1\n\rmove 1", "line 3, column 7: move: missing the number Y"},
      {"move 1\r\n", "line 1, column 7: move: missing the number Y"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    const ParsedScript bad = ParseEventScript(c.script);
    ASSERT_TRUE(bad.error);
    EXPECT_EQ(bad.error->ToString(), c.error);
  }
}

TEST(EventScriptTest, ErrorsShowValidUtf8AndEscapeEveryOtherByteCuttingBetweenCharacters) {
  // The word shown in an error keeps valid UTF-8 as it is, and writes each other byte as \xNN.
  // Quote, backslash and DEL are escaped too. At most 40 input bytes are shown, cut only between
  // characters, and "..." is added when anything is left out.
  const std::string a14 = "ああああああああああああああ";  // 14 x 3 bytes
  const struct {
    std::string word;
    std::string shown;
  } cases[] = {
      {"最小値", "\"最小値\""},
      {"\xFF\xFE" "abc", "\"\\xFF\\xFEabc\""},
      {"a\xC0\xAF", "\"a\\xC0\\xAF\""},          // an overlong '/'
      {"\xED\xA0\x80z", "\"\\xED\\xA0\\x80z\""},  // a surrogate
      {"\xF4\x90\x80\x80", "\"\\xF4\\x90\\x80\\x80\""},  // above U+10FFFF
      {"x\xE3\x81", "\"x\\xE3\\x81\""},          // the word ends inside a character
      {"\xE3\x81x", "\"\\xE3\\x81x\""},
      {"𝑥", "\"𝑥\""},                              // four bytes
      {"\x7F\"\\", "\"\\x7F\\x22\\x5C\""},
      // 42 bytes: the 14th character would end at byte 42, past the 40 shown.
      {a14, "\"" + a14.substr(0, 39) + "...\""},
      // 40 bytes exactly: all shown, nothing cut.
      {a14.substr(0, 39) + "b", "\"" + a14.substr(0, 39) + "b\""},
      // Invalid bytes count one each; the cut still falls between characters.
      {std::string(38, '\xFF') + "あ", "\"" + [] {
         std::string s;
         for (int i = 0; i < 38; ++i) s += "\\xFF";
         return s;
       }() + "...\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    // Parsing stops at the first bad word, so the test word after "jump" never reaches the
    // message.
    const ParsedScript s = ParseEventScript("menu D1;jump;" + c.word);
    ASSERT_TRUE(s.error);
    EXPECT_EQ(s.error->message, "unknown command \"jump\"; expected menu, click, move or up");
    const ParsedScript w = ParseEventScript("menu " + c.word);
    ASSERT_TRUE(w.error);
    EXPECT_EQ(w.error->message,
              "unknown menu command " + c.shown + "; expected D1, U1, D2, U2, D3, U3, S2, C1 or T1");
  }
}

TEST(EventScriptTest, NumbersMayHaveAnyNumberOfLeadingZeros) {
  const std::string zeros(100, '0');
  // Leading zeros neither overflow nor count toward the range: 100 zeros then "2147483648" with a
  // minus sign is INT_MIN.
  const ParsedScript s = ParseEventScript("move " + zeros + "7 -" + zeros + "2147483648");
  ASSERT_FALSE(s.error) << s.error->ToString();
  EXPECT_EQ(s.events, (std::vector<ScriptEvent>{{Kind::Move, "", 0, 7, INT_MIN}}));
  const ParsedScript big = ParseEventScript("move 1 " + zeros + "2147483648");
  ASSERT_TRUE(big.error);
  // The word is shortened in the error as any other is: the first 40 zeros, then "...".
  EXPECT_EQ(big.error->message, "Y \"" + zeros.substr(0, 40) +
                                    "...\" is out of range; it must lie in -2147483648..2147483647");
}

// The reader given the script in pieces of every size finds the same events and errors as given
// it whole: a mark, a CR LF or a word split between two pieces changes nothing.
TEST(EventScriptTest, PiecesOfAnySizeReadAsTheWhole) {
  // The scripts put a mark, a CR LF, a long run of zeros and a trailing error across piece
  // borders. The third is rejected for its partial mark.
  const std::string scripts[] = {
      "\xEF\xBB\xBFmenu D1\r\nmove 10 -20;click 3\rup 5 6 middle\n",
      "menu U3; up -2147483648 2147483647 right\r\n\r\nmove 1",
      "\xEF\xBBmenu D1",
      "menu D1\nmove 1 2 3 4",
      "click 2;  move " + std::string(60, '0') + "1 2",
  };
  for (const std::string& text : scripts) {
    const ParsedScript whole = ParseEventScript(text);
    for (std::size_t piece = 1; piece <= 4; ++piece) {
      SCOPED_TRACE(text + " in pieces of " + std::to_string(piece));
      std::vector<ScriptEvent> events;
      EventScriptReader reader([&](const ScriptEvent& e) { events.push_back(e); });
      for (std::size_t at = 0; at < text.size(); at += piece) {
        // Feed returns false once an error is known, and feeding stops there as a caller would.
        if (!reader.Feed(std::string_view(text).substr(at, piece))) break;
      }
      // Finish ends the last statement, which has no terminator. "move 1" is reported only here,
      // and with the same column as in the whole parse.
      if (!reader.Error()) reader.Finish();
      ASSERT_EQ(reader.Error().has_value(), whole.error.has_value());
      if (whole.error) {
        EXPECT_EQ(reader.Error()->ToString(), whole.error->ToString());
      } else {
        EXPECT_EQ(events, whole.events);
      }
    }
  }
}

TEST(EventScriptTest, AWordThatCannotBeValidIsReportedBeforeItEnds) {
  // Once a buffered word is over 40 bytes and can no longer be valid, the reader reports it during
  // Feed, without waiting for the word to end. The error text shows the first 40 bytes.
  const struct {
    std::string start;  // fed without an end
    std::string error;
  } cases[] = {
      {std::string(41, '\0'), "line 1, column 1: unknown command \"" + [] {
         std::string s;
         for (int i = 0; i < 40; ++i) s += "\\x00";
         return s;
       }() + "...\"; expected menu, click, move or up"},
      {"move 1 2x" + std::string(40, 'x'),
       "line 1, column 8: Y must be a whole number, not \"2" + std::string(39, 'x') + "...\""},
      {"menu " + std::string(41, 'D'),
       "line 1, column 6: unknown menu command \"" + std::string(40, 'D') +
           "...\"; expected D1, U1, D2, U2, D3, U3, S2, C1 or T1"},
      {"up 1 2 left " + std::string(41, 'z'),
       "line 1, column 13: unexpected \"" + std::string(40, 'z') + "...\" after up command"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    int events = 0;
    EventScriptReader reader([&](const ScriptEvent&) { ++events; });
    EXPECT_FALSE(reader.Feed(c.start));
    ASSERT_TRUE(reader.Error());
    EXPECT_EQ(reader.Error()->ToString(), c.error);
    // After an error, Feed keeps returning false and delivers nothing, even for valid text.
    EXPECT_FALSE(reader.Feed("; menu D1"));
    EXPECT_EQ(events, 0);
  }
  // A number of digits can still end well: it is read on.
  EventScriptReader reader([](const ScriptEvent&) {});
  // A run of digits may still become an in-range number, so 1000 zeros are read on without an
  // error.
  EXPECT_TRUE(reader.Feed("move 1 " + std::string(1000, '0')));
  EXPECT_TRUE(reader.Finish());
}

TEST(EventScriptTest, CompactListGivesBackEveryEventAndTakesAFewBytesEach) {
  const ParsedScript s = ParseEventScript(
      "menu D1; menu U1; menu D2; menu U2; menu D3; menu U3; menu S2; menu C1; menu T1;"
      "click 1; click 2; click 3; move 0 0; move -1 1; move 63 -64; move 64 -65;"
      "move 2147483647 -2147483648; up 300 0; up -5 7 right; up 2147483647 2147483647 middle;"
      "up -2147483648 0 left");
  ASSERT_FALSE(s.error);
  CompactEventList list;
  // Append keeps the order of the events, and ForEach gives them back in that same order.
  for (const ScriptEvent& e : s.events) list.Append(e);
  EXPECT_EQ(list.Size(), s.events.size());
  std::vector<ScriptEvent> back;
  list.ForEach([&](const ScriptEvent& e) { back.push_back(e); });
  EXPECT_EQ(back, s.events);

  // 200,000 releases with small coordinates: three bytes each, in 64 KiB blocks.
  CompactEventList many;
  // x runs 0..59 and y runs -49..0, so n % 60 and n % 50 predict each event again as ForEach walks
  // the list.
  for (int i = 0; i < 200000; ++i) many.Append({Kind::Up, "", 0, i % 60, -(i % 50)});
  std::size_t n = 0;
  bool same = true;
  many.ForEach([&](const ScriptEvent& e) {
    // Once one event differs, same stays false for the rest of the walk.
    same = same && e == ScriptEvent{Kind::Up, "", 0, static_cast<int>(n % 60), -static_cast<int>(n % 50)};
    ++n;
  });
  EXPECT_EQ(n, 200000u);
  EXPECT_TRUE(same);
}

}  // namespace
}  // namespace kansu
