#pragma once

#include "app/form_logic.h"

namespace kansu {

// The keys that drive the keyboard pointer on the focused drawing area.
enum class PointerKey { Left, Right, Up, Down, Release };

// A pointer moved by keys over the drawing area, for those who cannot use a mouse: both front
// ends (the window and the page) hold one and pass it the keys of the focused drawing area.
class KeyboardPointer {
 public:
  // The drawing area's pixels: 0..kWidth-1 x 0..kHeight-1.
  static constexpr int kWidth = 730;
  static constexpr int kHeight = 600;

  // Starts at (100, 10), where a view's first picture is drawn.
  KeyboardPointer() = default;

  // A movement delivered by the mouse, touch or pen at (X, Y) (any 32-bit position, a captured
  // movement may lie far outside): the keyboard pointer continues from there, clamped into the
  // drawing area. Delivers nothing itself.
  void Follow(int X, int Y);

  // A key on the focused drawing area. The arrows move the pointer by 1 pixel (10 with shift),
  // kept inside the drawing area, and deliver form.Image1MouseMove at the new position, also when
  // clamping left it in place: every key press is a movement. Release (Enter or Space) delivers
  // form.Image1MouseUp(MouseButton::Left, X, Y) at the pointer and does not move it.
  void Press(FormLogic& form, PointerKey key, bool shift);

  int X() const { return x_; }
  int Y() const { return y_; }

 private:
  int x_ = 100;
  int y_ = 10;
};

}  // namespace kansu
