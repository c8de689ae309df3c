#pragma once

#include <QImage>

#include "canvas/canvas.h"

namespace kansu {

// The real drawing surface: a QImage (Format_RGB32) of the given size, white when created.
//
// Honours every surface rule: rectangles exclude their right and bottom edges; a one-pixel line
// leaves out its end pixel (a zero-length one draws nothing); wider lines have round ends; the
// ellipse stays inside its rectangle; pens and brushes are opaque; text has its cell's top-left
// corner at (x, y) on an opaque cell of the brush colour, black, in a Japanese-capable face at a
// 16-pixel em for size 12. Every entry point clips before it rasterises, so any int coordinate
// is allowed and costs no more than a moderate one.
class RasterCanvas final : public Canvas {
 public:
  static constexpr int kDefaultWidth = 730;
  static constexpr int kDefaultHeight = 600;

  explicit RasterCanvas(int width = kDefaultWidth, int height = kDefaultHeight);
  ~RasterCanvas() override;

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

  int Width() const { return image_.width(); }
  int Height() const { return image_.height(); }
  Color PixelAt(int x, int y) const;  // white outside the surface
  const QImage& Image() const { return image_; }

 private:
  QImage image_;
  Color pen_ = colors::Black;
  int penWidth_ = 1;
  Color brush_ = colors::White;
  int fontSize_ = 12;
  int curX_ = 0;
  int curY_ = 0;
};

}  // namespace kansu
