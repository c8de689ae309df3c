#include "app/keyboard_pointer.h"

#include <algorithm>

namespace kansu {

void KeyboardPointer::Follow(int X, int Y) {
  // Clamped in int: both bounds lie inside the range, so no position overflows.
  x_ = std::clamp(X, 0, kWidth - 1);
  y_ = std::clamp(Y, 0, kHeight - 1);
}

void KeyboardPointer::Press(FormLogic& form, PointerKey key, bool shift) {
  const int step = shift ? 10 : 1;
  switch (key) {
    case PointerKey::Left: x_ = std::max(x_ - step, 0); break;
    case PointerKey::Right: x_ = std::min(x_ + step, kWidth - 1); break;
    case PointerKey::Up: y_ = std::max(y_ - step, 0); break;
    case PointerKey::Down: y_ = std::min(y_ + step, kHeight - 1); break;
    case PointerKey::Release: form.Image1MouseUp(MouseButton::Left, x_, y_); return;
  }
  form.Image1MouseMove(x_, y_);
}

}  // namespace kansu
