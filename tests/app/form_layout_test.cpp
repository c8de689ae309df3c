/*
 * Checks the window description that MainFormLayout returns: its caption and client size, the menu
 * tree, the three choice buttons and the two images. It also checks the JSON text that
 * FormLayoutJson writes. The menu tree is flattened depth-first into Row records that name each
 * item's parent by id, then matched one by one against kMenuTree, so both order and content count.
 * While flattening, each item must either run a command or open a submenu. The JSON test builds a
 * small layout of its own so that escaping, field order and key spelling are checked apart from
 * the real form.
 */
#include "app/form_layout.h"

#include <gtest/gtest.h>

#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/form_logic.h"

namespace kansu {

// Found by the test framework next to FormRect.
void PrintTo(const FormRect& r, std::ostream* os) {
  *os << "(" << r.left << ", " << r.top << ") " << r.width << " x " << r.height;
}

namespace {

// ---- The description against the window's layout ----

TEST(FormLayoutTest, CaptionAndClientArea) {
  const FormLayout& form = MainFormLayout();
  // One ideographic space first; runs of 16, 6 and 3 ordinary spaces; the full-width "２".
  EXPECT_EQ(form.caption,
            "\u3000関数のグラフ \uff12題" + std::string(16, ' ') + "(ver.1.00" +
                std::string(6, ' ') + "2009.12.31" + std::string(3, ' ') + "by kansu)");
  // 746 equals the drawing area's left 8 plus its width 730 plus another 8, and 632 equals its top
  // 24 plus its height 600 plus 8.
  EXPECT_EQ(form.clientWidth, 746);
  EXPECT_EQ(form.clientHeight, 632);
}

// One menu item laid flat, with its parent given by id instead of by nesting, so a whole tree
// compares as a table; the views point into the layout's strings or into kMenuTree.
struct Row {
  std::string_view id;
  std::string_view parent;  // empty: the menu bar
  std::string_view caption;
  std::string_view command;  // empty: none (an item with sub-items)
};

// The menu tree row by row, in the menus' order.
const Row kMenuTree[] = {
    {"N1", "", "\u3000２次関数の最大・最小(&P)\u3000", ""},
    {"N11", "N1", "範囲固定・グラフ移動(&1)", ""},
    {"D1", "N11", "下に凸(&D)", "D1"},
    {"U1", "N11", "上に凸(&U)", "U1"},
    {"N21", "N1", "グラフ固定・範囲の幅が変化(&2)", ""},
    {"D2", "N21", "下に凸(&D)", "D2"},
    {"U2", "N21", "上に凸(&U)", "U2"},
    {"N31", "N1", "グラフ固定・範囲の位置が移動(&3)", ""},
    {"D3", "N31", "下に凸(&D)", "D3"},
    {"U3", "N31", "上に凸(&U)", "U3"},
    {"S1", "", "\u3000三角関数のグラフ(&S)", ""},
    // Full-width letters and parentheses; the access key's parentheses are ordinary ones.
    {"S2", "S1", "正弦\uff08\uff33\uff29\uff2e\uff09(&S)", "S2"},
    {"C1", "S1", "余弦\uff08\uff23\uff2f\uff33\uff09(&C)", "C1"},
    {"T1", "S1", "正接\uff08\uff34\uff21\uff2e\uff09(&T)", "T1"},
};

// Pre-order walk: each item's row is appended before the rows of its sub-items, so N1 comes first,
// then N11 with parent N1, then D1 with parent N11, matching kMenuTree's order; a non-negative
// command is turned into its name through kMenuCommands, and a negative one leaves the command
// empty.
void Flatten(std::span<const FormMenuItem> items, std::string_view parent, std::vector<Row>& out) {
  for (const FormMenuItem& item : items) {
    std::string_view command;
    if (item.command >= 0) {
      EXPECT_TRUE(item.items.empty()) << item.id << ": an item runs a command or opens a menu";
      // item.command is used directly as an index into kMenuCommands, so any non-negative value
      // must be below that table's size.
      command = kMenuCommands[item.command].name;
    } else {
      EXPECT_FALSE(item.items.empty()) << item.id << ": an item without sub-items runs nothing";
    }
    out.push_back({item.id, parent, item.caption, command});
    // The item's id becomes the parent of its sub-items; leaves have no sub-items, so the
    // recursion stops at them.
    Flatten(item.items, item.id, out);
  }
}

TEST(FormLayoutTest, MenuTreeRowByRow) {
  std::vector<Row> rows;
  Flatten(MainFormLayout().menuBar, "", rows);
  // An assertion rather than an expectation, so the loop below never indexes kMenuTree past its
  // end when the counts differ.
  ASSERT_EQ(rows.size(), std::size(kMenuTree));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].id, kMenuTree[i].id) << i;
    EXPECT_EQ(rows[i].parent, kMenuTree[i].parent) << kMenuTree[i].id;
    EXPECT_EQ(rows[i].caption, kMenuTree[i].caption) << kMenuTree[i].id;
    EXPECT_EQ(rows[i].command, kMenuTree[i].command) << kMenuTree[i].id;
  }
}

// A command with no item could not be reached from the menus, and one with two items would be
// offered twice; both fail here.
TEST(FormLayoutTest, EveryMenuCommandHasExactlyOneItem) {
  std::vector<Row> rows;
  Flatten(MainFormLayout().menuBar, "", rows);
  for (const MenuCommand& command : kMenuCommands) {
    int items = 0;
    // The bool from the comparison adds 0 or 1, counting the rows whose command name matches.
    for (const Row& row : rows) items += row.command == command.name;
    EXPECT_EQ(items, 1) << command.name;
  }
}

// Only the first button starts checked, and the three take tab stops 0, 1 and 2 in their index
// order.
TEST(FormLayoutTest, ChoiceButtonsAtTheirPlacesInTabOrder) {
  const struct {
    std::string_view id;
    FormRect place;
    int tabOrder;
    bool checked;
  } choices[] = {
      {"RadioButton1", {32, 2, 113, 17}, 0, true},
      {"RadioButton2", {172, 2, 97, 17}, 1, false},
      {"RadioButton3", {288, 2, 97, 17}, 2, false},
  };
  const auto& form = MainFormLayout().choices;
  // Guards the indexing below when the form has a different number of buttons.
  ASSERT_EQ(form.size(), std::size(choices));
  for (std::size_t i = 0; i < std::size(choices); ++i) {
    EXPECT_EQ(form[i].id, choices[i].id);
    EXPECT_EQ(form[i].place, choices[i].place) << choices[i].id;
    EXPECT_EQ(form[i].tabOrder, choices[i].tabOrder) << choices[i].id;
    EXPECT_EQ(form[i].checked, choices[i].checked) << choices[i].id;
  }
}

// Each expected row holds a reference to the real member of form, so the loop checks the drawing
// area and piImage themselves; piImage is expected hidden, with tab order -1 and an empty hint.
TEST(FormLayoutTest, ImagesAtTheirPlaces) {
  const FormLayout& form = MainFormLayout();
  const struct {
    const FormImage& image;
    std::string_view id;
    FormRect place;
    bool visible;
    int tabOrder;
    std::string_view hint;
  } images[] = {
      // The drawing area comes after the choice buttons in the tab order, for the keyboard
      // pointer.
      {form.drawingArea, "Image1", {8, 24, 730, 600}, true, 3,
       "画面のクリックで範囲の幅などを変更できます。"},
      {form.piImage, "Image2", {352, 88, 16, 16}, false, -1, ""},
  };
  for (const auto& expected : images) {
    EXPECT_EQ(expected.image.id, expected.id);
    EXPECT_EQ(expected.image.place, expected.place) << expected.id;
    EXPECT_EQ(expected.image.visible, expected.visible) << expected.id;
    EXPECT_EQ(expected.image.tabOrder, expected.tabOrder) << expected.id;
    EXPECT_EQ(expected.image.hint, expected.hint) << expected.id;
  }
}

// ---- The JSON text the page is built from ----

TEST(FormLayoutJsonTest, WritesEveryFieldAndEscapesWhatJsonMust) {
  // A leaf with command 4 and no sub-items under a bar item with command -1 and one sub-item keeps
  // the shape Flatten requires of the real menus.
  static constexpr FormMenuItem kLeaves[] = {{"A1", "一(&1)", 4, {}}};
  static constexpr FormMenuItem kBar[] = {{"A", "\"q\" \\ \t\x01", -1, kLeaves}};
  static constexpr FormChoice kChoice[] = {{"R1", {1, 2, 3, 4}, 0, true}};
  const FormLayout layout = {"窓 <b>", 10, 20, kBar, kChoice,
                             {"I1", {5, 6, 7, 8}, true, 1, "ヒント"},
                             {"I2", {-1, 0, 16, 16}, false, -1, {}}};
  // The text is compact, with keys in a fixed order; a rectangle is not nested but written as
  // left, top, width and height on its owner's object.
  EXPECT_EQ(FormLayoutJson(layout),
            "{\"caption\":\"窓 <b>\",\"clientWidth\":10,\"clientHeight\":20,"
            "\"menuBar\":[{\"id\":\"A\",\"caption\":\"\\\"q\\\" \\\\ \\u0009\\u0001\","
            "\"command\":-1,\"items\":[{\"id\":\"A1\",\"caption\":\"一(&1)\",\"command\":4,"
            "\"items\":[]}]}],"
            "\"choices\":[{\"id\":\"R1\",\"left\":1,\"top\":2,\"width\":3,\"height\":4,"
            "\"tabOrder\":0,\"checked\":true}],"
            "\"drawingArea\":{\"id\":\"I1\",\"left\":5,\"top\":6,\"width\":7,\"height\":8,"
            "\"visible\":true,\"tabOrder\":1,\"hint\":\"ヒント\"},"
            "\"piImage\":{\"id\":\"I2\",\"left\":-1,\"top\":0,\"width\":16,\"height\":16,"
            "\"visible\":false,\"tabOrder\":-1,\"hint\":\"\"}}");
}

}  // namespace
}  // namespace kansu
