#pragma once

#include <array>
#include <cstddef>

#include "canvas/canvas.h"

namespace kansu {

// A recolouring of a picture: each colour of `from` becomes the colour at the same place in `to`;
// any other colour becomes what the nearest colour of `from` becomes (the least squared distance
// of the red, green and blue components; the first on a tie), so that a picture of any colours
// (a hidden image read from a file) maps too, and the map is a function of the colour alone.
struct ColorMap {
  static constexpr std::size_t kMaxColors = 9;
  std::size_t count = 0;
  std::array<Color, kMaxColors> from{};
  std::array<Color, kMaxColors> to{};

  Color Map(Color c) const {
    std::size_t best = 0;
    long bestDistance = -1;
    for (std::size_t i = 0; i < count; ++i) {
      if (from[i] == c) return to[i];
      const long dr = long{from[i].r} - c.r, dg = long{from[i].g} - c.g, db = long{from[i].b} - c.b;
      const long d = dr * dr + dg * dg + db * db;
      if (bestDistance < 0 || d < bestDistance) bestDistance = d, best = i;
    }
    return count == 0 ? c : to[best];
  }
};

// A surface in front of another that draws every call there with its colours mapped: pens,
// brushes, pixels, the pixels of copied pictures and the text (black in the views) all pass
// through the map; coordinates and everything else pass unchanged. A picture drawn through it is
// therefore, pixel for pixel, the picture drawn without it with each pixel mapped, on every
// surface that draws only the colours it is given (the raster and vector surfaces). The text
// colour is set on the target before each text and left there: whoever then draws on the target
// without the map sets it back to black first.
class ColorMappingCanvas final : public Canvas {
 public:
  ColorMappingCanvas(Canvas& target, const ColorMap& map) : target_(target), map_(map) {}

  void SetPenColor(Color c) override { target_.SetPenColor(map_.Map(c)); }
  void SetPenWidth(int width) override { target_.SetPenWidth(width); }
  void SetBrushColor(Color c) override { target_.SetBrushColor(map_.Map(c)); }
  void SetFontSize(int points) override { target_.SetFontSize(points); }
  void MoveTo(int x, int y) override { target_.MoveTo(x, y); }
  void LineTo(int x, int y) override { target_.LineTo(x, y); }
  void FillRect(const Rect& r) override { target_.FillRect(r); }
  void Ellipse(int x1, int y1, int x2, int y2) override { target_.Ellipse(x1, y1, x2, y2); }
  void SetPixel(int x, int y, Color c) override { target_.SetPixel(x, y, map_.Map(c)); }
  void CopyRect(const Rect& to, const PixelBuffer& source, const Rect& from) override;
  void TextOut(int x, int y, std::string_view utf8) override {
    target_.SetTextColor(map_.Map(text_));
    target_.TextOut(x, y, utf8);
  }
  void SetTextColor(Color c) override { text_ = c; }

 private:
  Canvas& target_;
  const ColorMap& map_;
  Color text_ = colors::Black;
  PixelBuffer mapped_;  // the last copied picture, mapped
};

inline void ColorMappingCanvas::CopyRect(const Rect& to, const PixelBuffer& source, const Rect& from) {
  // The hidden image is 16 x 16: mapping it whole at every copy costs less than remembering it.
  if (mapped_.Width() != source.Width() || mapped_.Height() != source.Height())
    mapped_ = PixelBuffer(source.Width(), source.Height());
  for (int y = 0; y < source.Height(); ++y) {
    const Color* row = source.Row(y);
    for (int x = 0; x < source.Width(); ++x) mapped_.Set(x, y, map_.Map(row[x]));
  }
  target_.CopyRect(to, mapped_, from);
}

}  // namespace kansu
