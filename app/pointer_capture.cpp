#include "app/pointer_capture.h"

namespace kansu {

void PointerCapture::Press(MouseButton button, bool overArea) {
  // A second press of a held button means its release was lost; the new press decides.
  if (overArea) {
    pressedOnArea_ |= ButtonBit(button);
  } else {
    pressedOnArea_ &= ~ButtonBit(button);
  }
}

bool PointerCapture::Move(bool overArea, unsigned buttonsDown) {
  pressedOnArea_ &= buttonsDown;
  return overArea || Captured();
}

bool PointerCapture::Release(MouseButton button, bool overArea) {
  const bool pressedHere = (pressedOnArea_ & ButtonBit(button)) != 0;
  pressedOnArea_ &= ~ButtonBit(button);
  return pressedHere && (button == MouseButton::Left || overArea);
}

}  // namespace kansu
