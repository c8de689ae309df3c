#pragma once

#include <string>
#include <vector>

#include "canvas/canvas.h"

namespace kansu {

// Records every call as one line of text, in call order, redundant calls included:
//
//   font_size 12 | brush_color #000080 | fill_rect 0 0 730 600 | pen_color #0000FF |
//   pen_width 1 | move_to 365 0 | line_to 365 600 | ellipse 20 220 180 380 |
//   set_pixel 100 300 #000000 | copy_rect 318 310 334 321 0 0 16 11 | text_out 290 54 最小値
//
// Fields are separated by one space, colours written #RRGGBB, text as UTF-8 to the end of the
// line; copy_rect gives the destination rectangle and then the source rectangle. The trace is
// the contract between the views and the surface: tests compare it line for line.
class TraceCanvas final : public Canvas {
 public:
  void SetPenColor(Color c) override;
  void SetPenWidth(int width) override;
  void SetBrushColor(Color c) override;
  void SetFontSize(int points) override;
  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;
  void FillRect(const Rect& r) override;
  void Ellipse(int x1, int y1, int x2, int y2) override;
  void SetPixel(int x, int y, Color c) override;
  void CopyRect(const Rect& to, const PixelBuffer& source, const Rect& from) override;
  void TextOut(int x, int y, std::string_view utf8) override;
  void SetTextColor(Color c) override;  // text_color #RRGGBB

  const std::vector<std::string>& Lines() const { return lines_; }
  // Hands the recorded lines over and starts a new recording.
  std::vector<std::string> TakeLines();

  static std::string FormatColor(Color c);

 private:
  std::vector<std::string> lines_;
};

}  // namespace kansu
