/*
 * Carries the form's behaviour apart from any toolkit. Menu, choice and mouse handlers update a
 * ViewState. Each redraw goes through DrawView, which saves a copy of the state and the pointer
 * before painting through DrawViewInColors onto the host's surface. FormHost is told of every
 * visible change. The saved copy lets SetColorScheme repaint the last picture without a new
 * pointer event.
 */
#include "app/form_logic.h"

#include <cstdint>

#include "app/draw_view.h"
#include "canvas/pixel.h"

namespace kansu {

FormLogic::FormLogic(FormHost& host) : host_(host) {
  // As laid out: RadioButton1 is marked checked before any handler is attached.
  for (int i = 0; i < 3; ++i) captions_[i] = kQuadraticChoiceCaptions[i];
}

void FormLogic::Start() {
  state_.ViewMode = 0;
  SetChoiceCaptions(0, 2);
}

// Each quadratic command fixes the mode, the curve's direction and the starting VertexY and
// RangeParam; U1, for example, gives mode 12, CurveA = -BaseA, 50 and 285.
void FormLogic::D1Click() { QuadraticCommand(11, false, 550, 280); }
void FormLogic::U1Click() { QuadraticCommand(12, true, 50, 285); }
void FormLogic::D2Click() { QuadraticCommand(21, false, 550, 285); }
void FormLogic::U2Click() { QuadraticCommand(22, true, 50, 280); }
void FormLogic::D3Click() { QuadraticCommand(31, false, 550, 130); }
void FormLogic::U3Click() { QuadraticCommand(32, true, 50, 130); }
void FormLogic::S2Click() { TrigCommand(100, 0); }
void FormLogic::C1Click() { TrigCommand(200, 1); }
void FormLogic::T1Click() { TrigCommand(300, 2); }

void FormLogic::QuadraticCommand(int viewMode, bool convexUp, int vertexY, int rangeParam) {
  state_.ViewMode = viewMode;
  state_.CurveA = convexUp ? -state_.BaseA : state_.BaseA;
  state_.VertexY = vertexY;
  state_.RangeParam = rangeParam;
  SetChoiceCaptions(0, 2);
  DrawView(100, 10);
  SetHint(true);
  host_.ViewOpened();
}

void FormLogic::TrigCommand(int viewMode, int function) {
  state_.ViewMode = viewMode;
  SetChoiceCaptions(1, function);
  DrawView(100, 10);
  SetHint(false);
  host_.ViewOpened();
}

void FormLogic::RadioButton1Click() { state_.ShowChoice = 0; }
void FormLogic::RadioButton2Click() { state_.ShowChoice = 1; }
void FormLogic::RadioButton3Click() { state_.ShowChoice = 2; }

// Indices outside 0..2, and the one already checked, are ignored, so the host and the click
// handler act only on a real change.
void FormLogic::CheckChoice(int index) {
  if (index < 0 || index > 2 || index == checked_) return;
  checked_ = index;
  host_.ShowChoiceChecked(index);
  switch (index) {
    case 0: RadioButton1Click(); break;
    case 1: RadioButton2Click(); break;
    default: RadioButton3Click(); break;
  }
}

// Family 0 restores the quadratic captions and checks the first choice. Family 1 sets the angle,
// function and graph captions and checks the third. A function outside 0..2 leaves the middle
// caption as it was.
void FormLogic::SetChoiceCaptions(int family, int function) {
  auto setCaption = [this](int i, std::string_view text) {
    captions_[i] = text;
    host_.ShowChoiceCaption(i, text);
  };
  if (family == 0) {
    for (int i = 0; i < 3; ++i) setCaption(i, kQuadraticChoiceCaptions[i]);
    CheckChoice(0);
    return;
  }
  if (family == 1) {
    setCaption(0, kAngleChoiceCaption);
    if (function >= 0 && function <= 2) setCaption(1, kFunctionChoiceCaptions[function]);
    setCaption(2, kGraphChoiceCaption);
    CheckChoice(2);
    // Set directly too, because CheckChoice does nothing when choice 2 is already checked.
    state_.ShowChoice = 2;
  }
}

// Redraws with the live state, so a RangeParam stored by a mouse-up shows at the next move.
void FormLogic::Image1MouseMove(int X, int Y) { DrawView(X, Y); }

void FormLogic::Image1MouseUp(MouseButton, int X, int) {
  // Differences are formed in 64 bits: a captured release far outside the area saturates
  // instead of overflowing (a mode-3 release at INT_MIN stores INT_MAX).
  const std::int64_t x = X;
  switch (state_.ViewMode) {
    case 11: case 12:
      // The distance from the nearer edge of the 730-wide area: x = 100 gives 100, and x = 600
      // gives 130.
      state_.RangeParam = SaturateToInt(x < 365 ? x : 730 - x);
      break;
    case 21: case 22:
      state_.RangeParam = X;
      break;
    case 31: case 32:
      // The distance from the centre at 365: x = 300 gives 65.
      state_.RangeParam = SaturateToInt(x < 365 ? 365 - x : x - 365);
      break;
    default:
      break;
  }
}

// drawnState_ is a copy, so a scheme repaint shows the picture as last drawn, not handler changes
// made since.
void FormLogic::DrawView(int X, int Y) {
  drawn_ = true;
  drawnState_ = state_;
  drawnX_ = X;
  drawnY_ = Y;
  Paint(X, Y);
  host_.Image1Redrawn(X, Y);
}

void FormLogic::Paint(int X, int Y) {
  DrawViewInColors(drawnState_, X, Y, host_.Image1Canvas(), host_.Image2Picture(), scheme_);
}

void FormLogic::SetColorScheme(ColorScheme scheme) {
  if (scheme == scheme_) return;
  scheme_ = scheme;
  // Before the first draw there is nothing to repaint; the new scheme applies from then on.
  if (!drawn_) return;
  if (scheme == ColorScheme::None) {
    // The surface as the views leave it: black text, and white where no view has drawn.
    Canvas& image1 = host_.Image1Canvas();
    image1.SetTextColor(colors::Black);
    // With no view, DrawView draws nothing, so without this fill the scheme's black would stay.
    if (!IsQuadraticMode(drawnState_.ViewMode) && !IsTrigMode(drawnState_.ViewMode)) {
      image1.SetBrushColor(colors::White);
      image1.FillRect({0, 0, 730, 600});
    }
  }
  Paint(drawnX_, drawnY_);
  host_.Image1Redrawn(drawnX_, drawnY_);
}

void FormLogic::SetHint(bool on) {
  hint_ = on;
  host_.ShowImage1Hint(on);
}

}  // namespace kansu
