#include "canvas/raster_canvas.h"

#include <QPainter>

// First version over QPainter; the rasteriser of our own replaces it.

namespace kansu {

namespace {
QColor ToQ(Color c) { return QColor(c.r, c.g, c.b); }
}  // namespace

RasterCanvas::RasterCanvas(int width, int height) : image_(width, height, QImage::Format_RGB32) {
  image_.fill(Qt::white);
}
RasterCanvas::~RasterCanvas() = default;

void RasterCanvas::SetPenColor(Color c) { pen_ = c; }
void RasterCanvas::SetPenWidth(int width) { penWidth_ = width; }
void RasterCanvas::SetBrushColor(Color c) { brush_ = c; }
void RasterCanvas::SetFontSize(int points) { fontSize_ = points; }
void RasterCanvas::MoveTo(int x, int y) { curX_ = x, curY_ = y; }

void RasterCanvas::LineTo(int x, int y) {
  QPainter p(&image_);
  p.setPen(QPen(ToQ(pen_), penWidth_, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawLine(curX_, curY_, x, y);
  curX_ = x, curY_ = y;
}

void RasterCanvas::FillRect(const Rect& r) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  QPainter p(&image_);
  p.fillRect(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top), ToQ(brush_));
}

void RasterCanvas::Ellipse(int x1, int y1, int x2, int y2) {
  QPainter p(&image_);
  p.setPen(QPen(ToQ(pen_), penWidth_));
  p.setBrush(ToQ(brush_));
  const double w = penWidth_;
  p.drawEllipse(QRectF(x1 + w / 2, y1 + w / 2, (x2 - x1) - w, (y2 - y1) - w));
}

void RasterCanvas::SetPixel(int x, int y, Color c) {
  if (x >= 0 && y >= 0 && x < image_.width() && y < image_.height()) image_.setPixel(x, y, ToQ(c).rgb());
}

void RasterCanvas::CopyRect(const Rect& to, const PixelBuffer& source, const Rect& from) {
  for (int y = 0; y < to.bottom - to.top; ++y)
    for (int x = 0; x < to.right - to.left; ++x)
      SetPixel(to.left + x, to.top + y, source.At(from.left + x, from.top + y));
}

void RasterCanvas::TextOut(int x, int y, std::string_view utf8) {
  QPainter p(&image_);
  QFont f("IPAPGothic");
  f.setPixelSize(16);
  p.setFont(f);
  p.setBackgroundMode(Qt::OpaqueMode);
  p.setBackground(ToQ(brush_));
  p.setPen(Qt::black);
  p.drawText(x, y + 14, QString::fromUtf8(utf8.data(), static_cast<int>(utf8.size())));
}

Color RasterCanvas::PixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height()) return colors::White;
  const QRgb p = image_.pixel(x, y);
  return {static_cast<std::uint8_t>(qRed(p)), static_cast<std::uint8_t>(qGreen(p)),
          static_cast<std::uint8_t>(qBlue(p))};
}

}  // namespace kansu
