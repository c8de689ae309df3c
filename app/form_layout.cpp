/*
 * Holds the main form as constant data and writes it out as JSON. The menu tree is built at
 * compile time from nested arrays, and Command binds each leaf to its index in kMenuCommands.
 * MainFormLayout hands out the one layout. FormLayoutJson walks it field by field in a fixed key
 * order, using small appenders for strings, rectangles, menu items and images.
 */
#include "app/form_layout.h"

#include <cstddef>
#include <stdexcept>

#include "app/form_logic.h"

namespace kansu {

namespace {

// A leaf runs the command named by its id; an id with no command does not compile.
constexpr FormMenuItem Command(std::string_view id, std::string_view caption) {
  // A linear search done in constant evaluation: the menu arrays are constexpr, so reaching the
  // throw leaves their initialiser without a constant value and the build fails, instead of
  // binding a leaf to a missing command.
  for (std::size_t i = 0; i < std::size(kMenuCommands); ++i) {
    if (kMenuCommands[i].name == id) return {id, caption, static_cast<int>(i), {}};
  }
  throw std::logic_error("a menu item without a command");
}

constexpr FormMenuItem kN11[] = {Command("D1", "下に凸(&D)"), Command("U1", "上に凸(&U)")};
constexpr FormMenuItem kN21[] = {Command("D2", "下に凸(&D)"), Command("U2", "上に凸(&U)")};
constexpr FormMenuItem kN31[] = {Command("D3", "下に凸(&D)"), Command("U3", "上に凸(&U)")};
// An item with sub-items carries command -1 and runs nothing; only leaves made by Command run a
// command.
constexpr FormMenuItem kN1[] = {
    {"N11", "範囲固定・グラフ移動(&1)", -1, kN11},
    {"N21", "グラフ固定・範囲の幅が変化(&2)", -1, kN21},
    {"N31", "グラフ固定・範囲の位置が移動(&3)", -1, kN31},
};
constexpr FormMenuItem kS1[] = {
    Command("S2", "正弦（ＳＩＮ）(&S)"),
    Command("C1", "余弦（ＣＯＳ）(&C)"),
    Command("T1", "正接（ＴＡＮ）(&T)"),
};
// One ideographic space at each end of the first caption, at the start of the second.
constexpr FormMenuItem kMainMenu1[] = {
    {"N1", "　２次関数の最大・最小(&P)　", -1, kN1},
    {"S1", "　三角関数のグラフ(&S)", -1, kS1},
};

// Tab orders 0, 1 and 2 put the choices ahead of the drawing area's 3.
constexpr FormChoice kChoices[] = {
    {"RadioButton1", {32, 2, 113, 17}, 0, true},
    {"RadioButton2", {172, 2, 97, 17}, 1, false},
    {"RadioButton3", {288, 2, 97, 17}, 2, false},
};

// The caption: one ideographic space first, the full-width "２", then runs of 16, 6 and 3
// ordinary spaces.
constexpr FormLayout kMainForm = {
    "　関数のグラフ ２題                (ver.1.00      2009.12.31   by kansu)",
    746,
    632,
    kMainMenu1,
    kChoices,
    // Reached by Tab after the choice buttons, for the keyboard pointer.
    {"Image1", {8, 24, 730, 600}, true, 3, FormLogic::kHintText},
    {"Image2", {352, 88, 16, 16}, false, -1, {}},
};

void AppendString(std::string& out, std::string_view text) {
  out += '"';
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out += kHex[u >> 4];
      out += kHex[u & 15];
    } else {
      out += c;
    }
  }
  out += '"';
}

void AppendRect(std::string& out, const FormRect& r) {
  out += "\"left\":" + std::to_string(r.left) + ",\"top\":" + std::to_string(r.top) +
         ",\"width\":" + std::to_string(r.width) + ",\"height\":" + std::to_string(r.height);
}

// Recurses into each item's sub-items, so a leaf writes "items":[] and the output nests as deep as
// the arrays above.
void AppendItems(std::string& out, std::span<const FormMenuItem> items) {
  out += '[';
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) out += ',';
    out += "{\"id\":";
    AppendString(out, items[i].id);
    out += ",\"caption\":";
    AppendString(out, items[i].caption);
    out += ",\"command\":" + std::to_string(items[i].command) + ",\"items\":";
    AppendItems(out, items[i].items);
    out += '}';
  }
  out += ']';
}

void AppendImage(std::string& out, const FormImage& image) {
  out += "{\"id\":";
  AppendString(out, image.id);
  out += ',';
  AppendRect(out, image.place);
  out += std::string(",\"visible\":") + (image.visible ? "true" : "false");
  out += ",\"tabOrder\":" + std::to_string(image.tabOrder) + ",\"hint\":";
  AppendString(out, image.hint);
  out += '}';
}

}  // namespace

const FormLayout& MainFormLayout() { return kMainForm; }

// Keys follow the order of the header's grammar. The choices are written inline here because,
// unlike images, they carry checked and have no visible or hint.
std::string FormLayoutJson(const FormLayout& layout) {
  std::string out = "{\"caption\":";
  AppendString(out, layout.caption);
  out += ",\"clientWidth\":" + std::to_string(layout.clientWidth) +
         ",\"clientHeight\":" + std::to_string(layout.clientHeight) + ",\"menuBar\":";
  AppendItems(out, layout.menuBar);
  out += ",\"choices\":[";
  for (std::size_t i = 0; i < layout.choices.size(); ++i) {
    const FormChoice& choice = layout.choices[i];
    if (i) out += ',';
    out += "{\"id\":";
    AppendString(out, choice.id);
    out += ',';
    AppendRect(out, choice.place);
    out += ",\"tabOrder\":" + std::to_string(choice.tabOrder);
    out += std::string(",\"checked\":") + (choice.checked ? "true" : "false") + '}';
  }
  out += "],\"drawingArea\":";
  AppendImage(out, layout.drawingArea);
  out += ",\"piImage\":";
  AppendImage(out, layout.piImage);
  out += '}';
  return out;
}

}  // namespace kansu
