/*
 * Duplicates one stream of drawing calls onto two surfaces: each call's arguments go unchanged to
 * the first canvas, then to the second. The tee only holds references, so both canvases must
 * outlive it. Pen, brush, font and current position stay inside each inner canvas; the tee keeps
 * no state of its own.
 */
#pragma once

#include "canvas/canvas.h"

namespace kansu {

// Forwards every call to two canvases, in order: a trace and a raster of the same redraws.
class TeeCanvas final : public Canvas {
 public:
  TeeCanvas(Canvas& first, Canvas& second) : a_(first), b_(second) {}

  // The comma operator orders the two calls, so the first canvas always sees a call before the
  // second does.
  void SetPenColor(Color c) override { a_.SetPenColor(c), b_.SetPenColor(c); }
  void SetPenWidth(int w) override { a_.SetPenWidth(w), b_.SetPenWidth(w); }
  void SetBrushColor(Color c) override { a_.SetBrushColor(c), b_.SetBrushColor(c); }
  void SetFontSize(int p) override { a_.SetFontSize(p), b_.SetFontSize(p); }
  void MoveTo(int x, int y) override { a_.MoveTo(x, y), b_.MoveTo(x, y); }
  void LineTo(int x, int y) override { a_.LineTo(x, y), b_.LineTo(x, y); }
  void FillRect(const Rect& r) override { a_.FillRect(r), b_.FillRect(r); }
  void Ellipse(int x1, int y1, int x2, int y2) override {
    a_.Ellipse(x1, y1, x2, y2), b_.Ellipse(x1, y1, x2, y2);
  }
  void SetPixel(int x, int y, Color c) override { a_.SetPixel(x, y, c), b_.SetPixel(x, y, c); }
  void CopyRect(const Rect& to, const PixelBuffer& s, const Rect& from) override {
    a_.CopyRect(to, s, from), b_.CopyRect(to, s, from);
  }
  void TextOut(int x, int y, std::string_view t) override { a_.TextOut(x, y, t), b_.TextOut(x, y, t); }
  void SetTextColor(Color c) override { a_.SetTextColor(c), b_.SetTextColor(c); }

 private:
  Canvas& a_;
  Canvas& b_;
};

}  // namespace kansu
