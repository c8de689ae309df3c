#pragma once

#include <string>
#include <vector>

#include "canvas/canvas.h"

namespace kansu {

// The drawing surface as a vector picture: every drawing call becomes one SVG element, in call
// order, so the picture prints sharp at any size and, rendered at its own size, looks like the
// RasterCanvas picture of the same calls.
//
// The document is width x height user units, one per pixel, white when created (a first
// <rect>). Pixel (x, y) is the unit square [x, x+1) x [y, y+1). The children of the group
// "picture" are, one per drawing call:
//
// - fill_rect -> <rect> with the call's coordinates (clipped to the surface);
// - set_pixel -> <rect> of 1 x 1 at the pixel;
// - line_to   -> <line> with the pen's colour and width. Wide pens (2..255) have round caps on
//   the path of the pen's centre (pixel centres for odd widths, pixel corners for even ones, as
//   the raster pen's footprint lies); a one-pixel line runs through the pixel centres with butt
//   caps, drawn back by half a step along its major axis so it covers the columns (or rows) of
//   the raster line, its end pixel left out;
// - ellipse   -> <ellipse> inscribed in the call's box, its outline of the pen's width inside it;
// - copy_rect -> <image> of the copied pixels, embedded as PNG and drawn without smoothing;
// - text_out  -> <g> of the cell (<rect> of the brush colour) and a <text> of the text colour in the
//   fixed-pitch Gothic face (IPAGothic), 16 px for 12 points, baseline 14 px below the cell's top.
//   The cell is as wide as the text's advance: half the em for ASCII and half-width forms, a
//   whole em for every other character.
//
// What cannot show is left out: calls that fall wholly outside the surface (lines beyond a
// margin, kLineMargin), empty rectangles and boxes. Lines are clipped to that margin, so
// no coordinate in the document exceeds the surface by more than it, whatever the input. A fill
// of the whole surface hides everything before it, which is then dropped from the document.
class SvgCanvas final : public Canvas {
 public:
  static constexpr int kDefaultWidth = 730;
  static constexpr int kDefaultHeight = 600;
  static constexpr int kMaxPenWidth = 255;
  // Lines are clipped to the surface grown by this (or by half the pen and 2 when wider).
  static constexpr double kLineMargin = 8;

  // A width or height below 1 counts as 1.
  explicit SvgCanvas(int width = kDefaultWidth, int height = kDefaultHeight);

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
  void SetTextColor(Color c) override { text_ = c; }

  // The picture's title and its description in words, written as the document's <title> and
  // <desc> (language "ja") for screen readers and search; none while both are empty.
  void SetTitle(std::string title, std::string description);

  // The complete SVG document (UTF-8).
  std::string Document() const;

  // The advance of a text in pixels at a pixel size (see the class comment).
  static long long TextAdvance(std::string_view utf8, int pixelSize);

 private:
  void Add(std::string element) { elements_.push_back(std::move(element)); }

  int width_;
  int height_;
  Color pen_ = colors::Black;
  Color brush_ = colors::White;
  Color text_ = colors::Black;
  int penWidth_ = 1;
  int fontSize_ = 12;
  int curX_ = 0;
  int curY_ = 0;
  std::vector<std::string> elements_;
  std::string title_;
  std::string description_;
};

}  // namespace kansu
