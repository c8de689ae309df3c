#pragma once

#include "app/form_logic.h"

namespace kansu {

// Which of the pointer events a front end sees near the drawing area reach the form, one rule for
// every front end (the window and the page):
// - while the left button is held after a press on the area, the area has the pointer: its
//   movements and the left release arrive wherever they happen;
// - otherwise a movement arrives only over the area;
// - a right or middle release arrives only over the area, and only when that button was pressed
//   on the area;
// - a release whose press was elsewhere (off the area, before the program saw it, or one it has
//   forgotten) never arrives;
// - a lost capture (the window deactivated, the browser cancelling the pointer, a release the
//   system never delivered) leaves nothing behind: the buttons it held are forgotten.
//
// The front end reports each press, movement and release with whether it happened over the
// area's pixels (0..729 x 0..599); Move and Release say whether to pass the event on.
class PointerCapture {
 public:
  // One bit per button, for the buttons the system says are down (ButtonBit).
  static constexpr unsigned ButtonBit(MouseButton button) { return 1u << static_cast<int>(button); }

  void Press(MouseButton button, bool overArea);
  // `buttonsDown`: the buttons the system reports held with this movement; a button remembered as
  // held that is not among them was released where the program could not see it, and is
  // forgotten.
  [[nodiscard]] bool Move(bool overArea, unsigned buttonsDown);
  [[nodiscard]] bool Release(MouseButton button, bool overArea);
  // The capture is lost: every held button is forgotten.
  void Lose() { pressedOnArea_ = 0; }

  // The left button is held after a press on the area.
  bool Captured() const { return (pressedOnArea_ & ButtonBit(MouseButton::Left)) != 0; }

 private:
  unsigned pressedOnArea_ = 0;  // the buttons held since a press on the area
};

}  // namespace kansu
