#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kansu {

// The main window's form as laid out, free of any toolkit: every front end builds its window
// from this one description (the desktop's widgets, the page's elements), so a caption or a
// place is written once.
//
// Places are of a control's top-left corner within the client area (below the menu bar), in
// pixels at the design resolution of 96 dots per inch; sizes are width x height in the same
// pixels. Controls keep their places and sizes when the window is resized.

struct FormRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool operator==(const FormRect&) const = default;
};

// One item of the menu tree. In a caption the character after "&" is the item's access key:
// shown underlined, the "&" itself not shown. An item with sub-items runs nothing (command -1);
// any other runs kMenuCommands[command] (app/form_logic.h), whose name is the item's id.
struct FormMenuItem {
  std::string_view id;
  std::string_view caption;
  int command = -1;
  std::span<const FormMenuItem> items;
};

// A choice button. The three form one group: checking one unchecks the others. Their captions
// are the form's (FormLogic::ChoiceCaptions), which change with the view's family.
struct FormChoice {
  std::string_view id;
  FormRect place;
  int tabOrder = 0;
  bool checked = false;  // as laid out, before any handler is attached
};

// An image control: the drawing area or the hidden pi picture.
struct FormImage {
  std::string_view id;
  FormRect place;
  bool visible = true;
  // After the choice buttons; -1: takes no focus.
  int tabOrder = -1;
  // Shown over the control while the form switches it on; empty: none.
  std::string_view hint;
};

struct FormLayout {
  std::string_view caption;  // the window's title
  int clientWidth = 0;
  int clientHeight = 0;
  std::span<const FormMenuItem> menuBar;  // left to right
  std::span<const FormChoice> choices;    // RadioButton1, 2, 3: the form's choice indices
  FormImage drawingArea;                  // Image1: its surface is 730 x 600
  FormImage piImage;                      // Image2: invisible, holds the pi picture
};

// The one form of the program.
const FormLayout& MainFormLayout();

// The description as a JSON text (UTF-8, no insignificant white space):
//   {"caption":S,"clientWidth":N,"clientHeight":N,
//    "menuBar":[ITEM...], ITEM = {"id":S,"caption":S,"command":N,"items":[ITEM...]},
//    "choices":[{"id":S,"left":N,"top":N,"width":N,"height":N,"tabOrder":N,"checked":B}...],
//    "drawingArea":IMAGE,"piImage":IMAGE},
//   IMAGE = {"id":S,"left":N,"top":N,"width":N,"height":N,"visible":B,"tabOrder":N,"hint":S}
// The page builds its form from it (web/form_description.cpp writes it at build time).
std::string FormLayoutJson(const FormLayout& layout);

}  // namespace kansu
