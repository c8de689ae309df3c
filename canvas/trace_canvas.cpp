/*
 * Turns each canvas call into one text line appended to lines_: a command name, then its numbers
 * and colours, each after a single space. Ints builds the name-and-integers part and FormatColor
 * the colour part. TakeLines hands the collected lines over and leaves the list empty for the next
 * recording.
 */
#include "canvas/trace_canvas.h"

#include <cstdio>
#include <utility>

namespace kansu {

namespace {

std::string Ints(const char* name, std::initializer_list<int> values) {
  std::string line = name;
  for (int v : values) {
    line += ' ';
    line += std::to_string(v);
  }
  return line;
}

}  // namespace

std::string TraceCanvas::FormatColor(Color c) {
  char buf[8];
  // buf fits '#', six hex digits and the terminator; %02X pads each channel to two uppercase
  // digits, so r 0, g 0, b 128 gives #000080.
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", c.r, c.g, c.b);
  return buf;
}

void TraceCanvas::SetPenColor(Color c) { lines_.push_back("pen_color " + FormatColor(c)); }
void TraceCanvas::SetPenWidth(int width) { lines_.push_back(Ints("pen_width", {width})); }
void TraceCanvas::SetBrushColor(Color c) { lines_.push_back("brush_color " + FormatColor(c)); }
void TraceCanvas::SetFontSize(int points) { lines_.push_back(Ints("font_size", {points})); }
void TraceCanvas::MoveTo(int x, int y) { lines_.push_back(Ints("move_to", {x, y})); }
void TraceCanvas::LineTo(int x, int y) { lines_.push_back(Ints("line_to", {x, y})); }

void TraceCanvas::FillRect(const Rect& r) {
  lines_.push_back(Ints("fill_rect", {r.left, r.top, r.right, r.bottom}));
}

void TraceCanvas::Ellipse(int x1, int y1, int x2, int y2) {
  lines_.push_back(Ints("ellipse", {x1, y1, x2, y2}));
}

void TraceCanvas::SetPixel(int x, int y, Color c) {
  lines_.push_back(Ints("set_pixel", {x, y}) + ' ' + FormatColor(c));
}

// Only the two rectangles are recorded, not the source pixels.
void TraceCanvas::CopyRect(const Rect& to, const PixelBuffer&, const Rect& from) {
  lines_.push_back(Ints("copy_rect", {to.left, to.top, to.right, to.bottom, from.left, from.top,
                                      from.right, from.bottom}));
}

void TraceCanvas::TextOut(int x, int y, std::string_view utf8) {
  lines_.push_back(Ints("text_out", {x, y}) + ' ' + std::string(utf8));
}

void TraceCanvas::SetTextColor(Color c) { lines_.push_back("text_color " + FormatColor(c)); }

std::vector<std::string> TraceCanvas::TakeLines() { return std::exchange(lines_, {}); }

}  // namespace kansu
