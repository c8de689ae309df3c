/*
 * Records drawing calls as SVG markup so that a view can be saved as a vector document that covers
 * the same pixels as the raster surface. Each drawing call formats one element string, with
 * integer or three-decimal coordinates and #RRGGBB colours, and appends it through Add. Document()
 * later wraps the collected elements, in call order, in an svg root with an optional title and
 * description. The pen, brush, font size and current position are set by the Set calls and MoveTo
 * and read by the drawing calls, so they must be set before the drawing calls that use them.
 */
#include "canvas/svg_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "canvas/pixel.h"
#include "canvas/png_encoder.h"
#include "canvas/utf8.h"

namespace kansu {

namespace {

std::string Hex(Color c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", c.r, c.g, c.b);
  return buf;
}

// A coordinate: integers as integers, others to 1/1000 of a pixel.
std::string Num(double v) {
  char buf[40];
  if (v == std::floor(v) && std::fabs(v) < 1e15) {
    std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v));
    return buf;
  }
  std::snprintf(buf, sizeof buf, "%.3f", v);
  std::string s = buf;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  if (s == "-0") s = "0";
  return s;
}

std::string Num(std::int64_t v) { return std::to_string(v); }

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Text as XML character data: markup characters escaped, characters XML cannot hold (controls)
// and malformed UTF-8 replaced by U+FFFD.
std::string XmlText(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t c = NextChar(utf8, i);
    // Newline and carriage return are below 0x20 as well, so only the tab survives among the
    // controls. Quotes are not escaped, which is enough for character data but not for attribute
    // values.
    if ((c < 0x20 && c != '\t') || c == 0xFFFE || c == 0xFFFF) c = 0xFFFD;
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: AppendUtf8(out, c);
    }
  }
  return out;
}

// Half-width characters are ASCII and the half-width katakana block. They take half a cell in
// TextAdvance.
bool IsHalfWidth(char32_t c) { return c < 0x80 || (c >= 0xFF61 && c <= 0xFF9F); }

// Liang-Barsky: clips the segment (x0, y0)-(x1, y1) to [lo, hi] boxes in place. False when
// nothing of it lies inside.
bool ClipSegment(double& x0, double& y0, double& x1, double& y1, double xlo, double ylo,
                 double xhi, double yhi) {
  double t0 = 0, t1 = 1;
  const double dx = x1 - x0, dy = y1 - y0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0 - xlo, xhi - x0, y0 - ylo, yhi - y0};
  for (int k = 0; k < 4; ++k) {
    if (p[k] == 0) {
      if (q[k] < 0) return false;
      continue;
    }
    // t is where the segment crosses this box edge. Where p is negative, the segment enters the
    // box there and raises t0. Where p is positive, it leaves the box there and lowers t1.
    const double t = q[k] / p[k];
    if (p[k] < 0) {
      if (t > t1) return false;
      t0 = std::max(t0, t);
    } else {
      if (t < t0) return false;
      t1 = std::min(t1, t);
    }
  }
  // Both ends are computed from the unclipped x0 and y0 before any assignment, because writing x0
  // first would shift the end at t1.
  const double nx0 = x0 + t0 * dx, ny0 = y0 + t0 * dy;
  const double nx1 = x0 + t1 * dx, ny1 = y0 + t1 * dy;
  x0 = nx0;
  y0 = ny0;
  x1 = nx1;
  y1 = ny1;
  return true;
}

}  // namespace

SvgCanvas::SvgCanvas(int width, int height)
    : width_(std::max(width, 1)), height_(std::max(height, 1)) {
  // A white rectangle starts the picture, so the output is opaque even before the first fill.
  Add("<rect x=\"0\" y=\"0\" width=\"" + Num(std::int64_t{width_}) + "\" height=\"" +
      Num(std::int64_t{height_}) + "\" fill=\"#FFFFFF\"/>");
}

void SvgCanvas::SetPenColor(Color c) { pen_ = c; }
void SvgCanvas::SetPenWidth(int width) { penWidth_ = std::clamp(width, 1, kMaxPenWidth); }
void SvgCanvas::SetBrushColor(Color c) { brush_ = c; }
void SvgCanvas::SetFontSize(int points) { fontSize_ = points; }

void SvgCanvas::MoveTo(int x, int y) {
  curX_ = x;
  curY_ = y;
}

void SvgCanvas::LineTo(int x, int y) {
  double x0 = curX_, y0 = curY_, x1 = x, y1 = y;
  // The current position moves to the end even when the segment is clipped away entirely.
  curX_ = x;
  curY_ = y;
  if (penWidth_ == 1) {
    // Through the pixel centres, moved back by half a step of the major axis: with butt caps the
    // line then covers from the start pixel's near edge to the end pixel's near edge, the
    // columns (or rows) of the raster line with its end pixel left out.
    const double dx = x1 - x0, dy = y1 - y0;
    const double major = std::max(std::fabs(dx), std::fabs(dy));
    // Example: from (0,0) to (10,0), major is 10 and hx is 0.5, so the line runs from (0,0.5) to
    // (10,0.5). It covers columns 0 to 9.
    const double hx = major > 0 ? dx / major / 2 : 0, hy = major > 0 ? dy / major / 2 : 0;
    x0 += 0.5 - hx;
    y0 += 0.5 - hy;
    x1 += 0.5 - hx;
    y1 += 0.5 - hy;
  } else if (penWidth_ % 2 == 1) {
    x0 += 0.5;
    y0 += 0.5;
    x1 += 0.5;
    y1 += 0.5;
  }
  // The margin keeps clipped ends, and the round caps of wide pens, outside the visible area.
  const double margin = std::max(kLineMargin, penWidth_ / 2.0 + 2);
  if (!ClipSegment(x0, y0, x1, y1, -margin, -margin, width_ + margin, height_ + margin)) return;
  Add("<line x1=\"" + Num(x0) + "\" y1=\"" + Num(y0) + "\" x2=\"" + Num(x1) + "\" y2=\"" +
      Num(y1) + "\" stroke=\"" + Hex(pen_) + "\" stroke-width=\"" +
      Num(std::int64_t{penWidth_}) + "\" stroke-linecap=\"" +
      (penWidth_ == 1 ? "butt" : "round") + "\"/>");
}

void SvgCanvas::FillRect(const Rect& r) {
  const int l = std::max(r.left, 0), t = std::max(r.top, 0);
  const int rr = std::min(r.right, width_), b = std::min(r.bottom, height_);
  if (rr <= l || b <= t) return;
  // Opaque over the whole surface: nothing drawn before can show.
  if (l == 0 && t == 0 && rr == width_ && b == height_) elements_.clear();
  Add("<rect x=\"" + Num(std::int64_t{l}) + "\" y=\"" + Num(std::int64_t{t}) + "\" width=\"" +
      Num(std::int64_t{rr} - l) + "\" height=\"" + Num(std::int64_t{b} - t) + "\" fill=\"" +
      Hex(brush_) + "\"/>");
}

void SvgCanvas::Ellipse(int x1, int y1, int x2, int y2) {
  const std::int64_t w = std::int64_t{x2} - x1, h = std::int64_t{y2} - y1;
  // Boxes lying wholly left of or above the surface, or starting at or beyond its right or bottom
  // edge, are skipped.
  if (w <= 0 || h <= 0 || x2 <= 0 || y2 <= 0 || x1 >= width_ || y1 >= height_) return;
  // The outline's outer edge on the box: the stroke is centred half a pen inside it. A box
  // thinner than the pen is all outline.
  const double pw = std::min<double>({static_cast<double>(penWidth_), w / 2.0, h / 2.0});
  const double cx = (static_cast<double>(x1) + x2) / 2, cy = (static_cast<double>(y1) + y2) / 2;
  Add("<ellipse cx=\"" + Num(cx) + "\" cy=\"" + Num(cy) + "\" rx=\"" + Num((w - pw) / 2.0) +
      "\" ry=\"" + Num((h - pw) / 2.0) + "\" fill=\"" + Hex(brush_) + "\" stroke=\"" + Hex(pen_) +
      "\" stroke-width=\"" + Num(pw) + "\"/>");
}

void SvgCanvas::SetPixel(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  Add("<rect x=\"" + Num(std::int64_t{x}) + "\" y=\"" + Num(std::int64_t{y}) +
      "\" width=\"1\" height=\"1\" fill=\"" + Hex(c) + "\"/>");
}

void SvgCanvas::CopyRect(const Rect& to, const PixelBuffer& source, const Rect& from) {
  // The same pixels as the raster surface copies.
  const std::optional<CopyArea> area = ClipCopy(to, source, from, width_, height_);
  if (!area) return;
  // Only the clipped source area is encoded. The pixelated rendering hints keep viewers from
  // smoothing the embedded pixels when they scale them.
  const std::string png = EncodePng(source, area->sourceLeft, area->sourceTop, area->width, area->height);
  Add("<image x=\"" + Num(std::int64_t{area->left}) + "\" y=\"" + Num(std::int64_t{area->top}) + "\" width=\"" +
      Num(std::int64_t{area->width}) + "\" height=\"" + Num(std::int64_t{area->height}) +
      "\" preserveAspectRatio=\"none\" image-rendering=\"optimizeSpeed\""
      " style=\"image-rendering:pixelated\" xlink:href=\"data:image/png;base64," +
      Base64(png) + "\"/>");
}

long long SvgCanvas::TextAdvance(std::string_view utf8, int pixelSize) {
  long long advance = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    // pixelSize / 2 rounds down: at 16 pixels, "a３" advances 8 + 16 = 24.
    advance += IsHalfWidth(NextChar(utf8, i)) ? pixelSize / 2 : pixelSize;
  }
  return advance;
}

void SvgCanvas::TextOut(int x, int y, std::string_view utf8) {
  // The raster surface's size and cell: the fixed-pitch face's cell is 17 pixels high at 16
  // (ascent 14, descent 3), in proportion at other sizes, rounded down.
  const int px = TextPixelSize(fontSize_);
  // At 16 pixels the ascent is 14 and the cell height is 17.
  const std::int64_t ascent = std::int64_t{px} * 14 / 16;
  const std::int64_t height = std::int64_t{px} * 17 / 16;
  const long long advance = TextAdvance(utf8, px);
  // As on the raster surface, the pen moves to the end of the text and stays on the same top row,
  // even when nothing is drawn.
  curX_ = SaturateToInt(std::int64_t{x} + advance);
  curY_ = y;
  if (advance <= 0 || x >= width_ || y >= height_ || x + advance <= 0 || y + height <= 0) return;
  // The brush-coloured rectangle is the text's cell background. The text sits on the baseline y +
  // ascent, and xml:space keeps runs of spaces, so they advance as in TextAdvance.
  Add("<g><rect x=\"" + Num(std::int64_t{x}) + "\" y=\"" + Num(std::int64_t{y}) + "\" width=\"" +
      Num(static_cast<std::int64_t>(advance)) + "\" height=\"" + Num(height) + "\" fill=\"" +
      Hex(brush_) + "\"/><text x=\"" + Num(std::int64_t{x}) + "\" y=\"" + Num(y + ascent) +
      "\" font-family=\"IPAGothic, monospace\" font-size=\"" + Num(std::int64_t{px}) +
      "px\" fill=\"" + Hex(text_) + "\" xml:space=\"preserve\">" + XmlText(utf8) + "</text></g>");
}

void SvgCanvas::SetTitle(std::string title, std::string description) {
  title_ = std::move(title);
  description_ = std::move(description);
}

std::string SvgCanvas::Document() const {
  std::string doc =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
      "version=\"1.1\" width=\"" + Num(std::int64_t{width_}) + "\" height=\"" +
      Num(std::int64_t{height_}) + "\" viewBox=\"0 0 " + Num(std::int64_t{width_}) + " " +
      Num(std::int64_t{height_}) + "\">\n";
  // Title and description are written together, with an empty one as an empty element, whenever
  // either of them has text.
  if (!title_.empty() || !description_.empty()) {
    doc += "<title xml:lang=\"ja\">" + XmlText(title_) + "</title>\n<desc xml:lang=\"ja\">" +
           XmlText(description_) + "</desc>\n";
  }
  doc += "<g id=\"picture\">\n";
  // Each element goes on its own line inside one group, in the order it was added.
  for (const std::string& e : elements_) {
    doc += e;
    doc += '\n';
  }
  doc += "</g>\n</svg>\n";
  return doc;
}

}  // namespace kansu
