#pragma once

#include "canvas/canvas.h"

namespace kansu {

// A surface that keeps nothing: for running a view's own code only for what it computes (the
// extremes a trace finds, the angle an arc stops at), so that a description of the picture uses
// exactly the numbers the picture was drawn with.
class NullCanvas final : public Canvas {
 public:
  void SetPenColor(Color) override {}
  void SetPenWidth(int) override {}
  void SetBrushColor(Color) override {}
  void SetFontSize(int) override {}
  void MoveTo(int, int) override {}
  void LineTo(int, int) override {}
  void FillRect(const Rect&) override {}
  void Ellipse(int, int, int, int) override {}
  void SetPixel(int, int, Color) override {}
  void CopyRect(const Rect&, const PixelBuffer&, const Rect&) override {}
  void TextOut(int, int, std::string_view) override {}
};

}  // namespace kansu
