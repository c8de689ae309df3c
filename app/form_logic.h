#pragma once

#include <array>
#include <string>
#include <string_view>

#include "app/color_scheme.h"
#include "app/view_state.h"
#include "canvas/canvas.h"
#include "canvas/pixel_buffer.h"

namespace kansu {

// What the form's handlers need of whatever shows them: the Qt window, the headless renderer
// or a test.
class FormHost {
 public:
  virtual ~FormHost() = default;
  // The drawing area's surface. The first call creates it, 730 x 600 and white; later calls
  // return the same surface.
  virtual Canvas& Image1Canvas() = 0;
  // The hidden image's 16 x 16 picture (the pi glyph is its top-left 16 x 11).
  virtual const PixelBuffer& Image2Picture() const = 0;
  // Mirrors of the choice buttons and the hint. ShowChoiceChecked is called only when the
  // check moves; a host whose own button then reports the check back through
  // FormLogic::CheckChoice finds the check already there and nothing runs twice.
  virtual void ShowChoiceCaption(int index, std::string_view caption) = 0;
  virtual void ShowChoiceChecked(int index) = 0;
  virtual void ShowImage1Hint(bool on) = 0;
  // DrawView(X, Y) has finished drawing on the drawing area's surface.
  virtual void Image1Redrawn(int X, int Y) = 0;
  // A menu command has finished: its view's first picture is drawn and the hint switched. A
  // host that tells assistive technology what the picture shows says it now, not only when the
  // pointer rests.
  virtual void ViewOpened() {}
};

// The choice buttons' captions: the quadratic family's three, and the trigonometric family's,
// whose middle button names the function (0 sine, 1 cosine, 2 tangent).
inline constexpr std::array<std::string_view, 3> kQuadraticChoiceCaptions = {
    "最大値と最小値", "最大値のみ", "最小値のみ"};
inline constexpr std::string_view kAngleChoiceCaption = "角度(ラジアン)";
inline constexpr std::array<std::string_view, 3> kFunctionChoiceCaptions = {"正弦", "余弦", "正接"};
inline constexpr std::string_view kGraphChoiceCaption = "グラフ";

enum class MouseButton { Left, Right, Middle };

// The window's handlers and its two operations, free of any toolkit: the menu commands, the
// choice buttons with their checking rule, pointer input, SetChoiceCaptions and DrawView.
class FormLogic {
 public:
  static constexpr std::string_view kHintText = "画面のクリックで範囲の幅などを変更できます。";

  // The controls as laid out: the quadratic captions, RadioButton1 checked (without its handler
  // running), hint off.
  explicit FormLogic(FormHost& host);

  // The constructor's steps after the pi picture is on the hidden image: ViewMode 0, then
  // SetChoiceCaptions(0, 2).
  void Start();

  const ViewState& State() const { return state_; }
  int CheckedChoice() const { return checked_; }
  const std::array<std::string, 3>& ChoiceCaptions() const { return captions_; }
  bool HintShown() const { return hint_; }

  // Menu commands.
  void D1Click();
  void U1Click();
  void D2Click();
  void U2Click();
  void D3Click();
  void U3Click();
  void S2Click();
  void C1Click();
  void T1Click();

  // Choice button click handlers: each sets ShowChoice and nothing else.
  void RadioButton1Click();
  void RadioButton2Click();
  void RadioButton3Click();
  // Checks choice button `index` (0..2), from the user or from code: when the check moves, the
  // newly checked button's click handler runs; when the button is checked already, nothing
  // happens. Indices outside 0..2 are ignored.
  void CheckChoice(int index);

  void SetChoiceCaptions(int family, int function);

  // Pointer input over the drawing area; positions are used as delivered.
  void Image1MouseMove(int X, int Y);
  void Image1MouseUp(MouseButton button, int X, int Y);

  void DrawView(int X, int Y);

  // The colours of the picture: None draws it as the views do; a scheme maps every colour
  // through its table (ColorSchemeMap), and a picture of no view is the scheme's background. A
  // change redraws the last picture, if there is one, in the new colours: for the same state
  // and position, so a choice or a release made since still shows only at the next movement.
  void SetColorScheme(ColorScheme scheme);
  ColorScheme Scheme() const { return scheme_; }
  // The view state of the last picture drawn (the state as it is before the first).
  const ViewState& DrawnState() const { return drawn_ ? drawnState_ : state_; }

 private:
  void QuadraticCommand(int viewMode, bool convexUp, int vertexY, int rangeParam);
  void TrigCommand(int viewMode, int function);
  void SetHint(bool on);
  // Draws the picture of drawnState_ for (X, Y) on the drawing area, in the scheme's colours.
  void Paint(int X, int Y);

  FormHost& host_;
  ViewState state_;
  int checked_ = 0;
  std::array<std::string, 3> captions_;
  bool hint_ = false;
  ColorScheme scheme_ = ColorScheme::None;
  bool drawn_ = false;
  ViewState drawnState_;
  int drawnX_ = 0;
  int drawnY_ = 0;
};

// The nine menu commands in the menus' order, by the names of their items.
struct MenuCommand {
  std::string_view name;
  void (FormLogic::*handler)();
};
inline constexpr MenuCommand kMenuCommands[] = {
    {"D1", &FormLogic::D1Click}, {"U1", &FormLogic::U1Click}, {"D2", &FormLogic::D2Click},
    {"U2", &FormLogic::U2Click}, {"D3", &FormLogic::D3Click}, {"U3", &FormLogic::U3Click},
    {"S2", &FormLogic::S2Click}, {"C1", &FormLogic::C1Click}, {"T1", &FormLogic::T1Click},
};

}  // namespace kansu
