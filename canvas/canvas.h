#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

#include "canvas/color.h"
#include "canvas/pixel_buffer.h"

namespace kansu {

// A rectangle (left, top)-(right, bottom); the right and bottom edges are exclusive, so
// (0, 0)-(730, 600) is the whole drawing area and a rectangle with right <= left is empty.
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

// The drawing surface: the only operations the views use.
//
// Coordinates are pixels, origin at the top-left corner, x to the right, y downward. Any int
// coordinate is allowed in every operation; what falls outside the surface is clipped by the
// implementation, never by the caller. The drawing state (pen colour and width, brush colour,
// font size, current position) persists between calls until changed.
class Canvas {
 public:
  virtual ~Canvas() = default;

  // Pen for later lines and ellipse outlines; widths used are 1 to 4 pixels.
  virtual void SetPenColor(Color c) = 0;
  virtual void SetPenWidth(int width) = 0;
  // Brush for later fills, ellipse interiors and text cells.
  virtual void SetBrushColor(Color c) = 0;
  // Text size in points; 12 points is a 16-pixel em.
  virtual void SetFontSize(int points) = 0;

  // Makes (x, y) the current position; draws nothing.
  virtual void MoveTo(int x, int y) = 0;
  // Draws from the current position to (x, y) with the pen. A one-pixel pen leaves out the
  // pixel at (x, y) itself; wider pens have round ends. (x, y) becomes the current position.
  virtual void LineTo(int x, int y) = 0;
  // Fills r with the brush colour, right and bottom edges excluded; no outline.
  virtual void FillRect(const Rect& r) = 0;
  // The ellipse inscribed in (x1, y1)-(x2, y2), right and bottom exclusive: outline with the
  // pen, interior with the brush.
  virtual void Ellipse(int x1, int y1, int x2, int y2) = 0;
  // Sets one pixel; pen and brush are unchanged.
  virtual void SetPixel(int x, int y, Color c) = 0;
  // Copies rectangle `from` of `source` to rectangle `to` of this surface (equal sizes).
  virtual void CopyRect(const Rect& to, const PixelBuffer& source, const Rect& from) = 0;
  // Text (UTF-8) with the top-left corner of its cell at (x, y), on an opaque cell of the
  // brush colour, in the text colour.
  virtual void TextOut(int x, int y, std::string_view utf8) = 0;
  // The colour of later texts, black until set. The views never set it (their texts are black);
  // a colour scheme in front of the surface does. A surface that draws no text may ignore it.
  virtual void SetTextColor(Color) {}
};

// The pixel size of text of `points` points on every surface: 96 dots per inch (12 points are 16
// pixels), rounded down, at least 1 and at most kMaxTextPixelSize for any int.
inline constexpr int kMaxTextPixelSize = 1000;
inline int TextPixelSize(int points) {
  return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{points} * 4 / 3, 1, kMaxTextPixelSize));
}

// What a CopyRect onto a surface of width x height pixels copies: the overlap of the two
// rectangles' sizes, taken from their top-left corners, clipped to the source picture and to the
// surface; nothing when that is empty. Any int rectangles are allowed (the sums are formed in
// 64 bits); the area found lies inside both pictures.
struct CopyArea {
  int sourceLeft;
  int sourceTop;
  int left;  // on the surface
  int top;
  int width;
  int height;
};

inline std::optional<CopyArea> ClipCopy(const Rect& to, const PixelBuffer& source, const Rect& from, int width,
                                        int height) {
  const std::int64_t w = std::min(std::int64_t{to.right} - to.left, std::int64_t{from.right} - from.left);
  const std::int64_t h = std::min(std::int64_t{to.bottom} - to.top, std::int64_t{from.bottom} - from.top);
  if (w <= 0 || h <= 0) return std::nullopt;
  // Offsets i (columns) and j (rows) inside the copy, the source picture and the surface.
  const std::int64_t i0 = std::max({std::int64_t{0}, -std::int64_t{from.left}, -std::int64_t{to.left}});
  const std::int64_t i1 = std::min({w, source.Width() - std::int64_t{from.left}, width - std::int64_t{to.left}});
  const std::int64_t j0 = std::max({std::int64_t{0}, -std::int64_t{from.top}, -std::int64_t{to.top}});
  const std::int64_t j1 = std::min({h, source.Height() - std::int64_t{from.top}, height - std::int64_t{to.top}});
  if (i0 >= i1 || j0 >= j1) return std::nullopt;
  return CopyArea{static_cast<int>(from.left + i0), static_cast<int>(from.top + j0), static_cast<int>(to.left + i0),
                  static_cast<int>(to.top + j0),    static_cast<int>(i1 - i0),     static_cast<int>(j1 - j0)};
}

}  // namespace kansu
