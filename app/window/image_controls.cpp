#include "app/window/image_controls.h"

#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <climits>
#include <cmath>

namespace kansu {

namespace {

// Event positions are reals in Qt; the handlers take the pixel that holds the point. Far outside
// the area (a captured movement) they saturate instead of overflowing.
int EventPixel(double v) {
  if (std::isnan(v)) return 0;
  const double f = std::floor(v);
  if (f <= static_cast<double>(INT_MIN)) return INT_MIN;
  if (f >= static_cast<double>(INT_MAX)) return INT_MAX;
  return static_cast<int>(f);
}

MouseButton ButtonOf(Qt::MouseButton b) {
  switch (b) {
    case Qt::RightButton: return MouseButton::Right;
    case Qt::MiddleButton: return MouseButton::Middle;
    default: return MouseButton::Left;
  }
}

}  // namespace

TImage1::TImage1(int width, int height, QWidget* parent)
    : QWidget(parent), surfaceWidth_(width), surfaceHeight_(height) {
  setMouseTracking(true);
  setFocusPolicy(Qt::NoFocus);
  // The surface covers the whole control once it exists; before that the window's background
  // shows through.
  setAttribute(Qt::WA_OpaquePaintEvent, false);
}

TImage1::~TImage1() = default;

RasterCanvas& TImage1::Surface() {
  if (!surface_) surface_ = std::make_unique<RasterCanvas>(surfaceWidth_, surfaceHeight_);
  return *surface_;
}

void TImage1::paintEvent(QPaintEvent* event) {
  if (!surface_) return;  // the parent's background shows
  QPainter painter(this);
  const QRect r = event->rect();
  // The surface is Format_RGB32 like the backing store, so this is a plain copy.
  painter.drawImage(r.topLeft(), surface_->Image(), r);
}

void TImage1::mousePressEvent(QMouseEvent* event) {
  // No handler of its own, but accepted: the control keeps the pointer while a button is held,
  // so movements and the release outside it still come here.
  event->accept();
}

void TImage1::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  if (onMouseMove) onMouseMove(EventPixel(event->position().x()), EventPixel(event->position().y()));
}

void TImage1::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  if (onMouseUp) {
    onMouseUp(ButtonOf(event->button()), EventPixel(event->position().x()),
              EventPixel(event->position().y()));
  }
}

TImage2::TImage2(QWidget* parent) : QWidget(parent), picture_(16, 16) {
  setFocusPolicy(Qt::NoFocus);
}

void TImage2::SetPicture(PixelBuffer picture) {
  picture_ = std::move(picture);
  update();
}

void TImage2::paintEvent(QPaintEvent*) {
  QImage image(picture_.Width(), picture_.Height(), QImage::Format_RGB32);
  for (int y = 0; y < picture_.Height(); ++y) {
    for (int x = 0; x < picture_.Width(); ++x) {
      const Color c = picture_.At(x, y);
      image.setPixel(x, y, qRgb(c.r, c.g, c.b));
    }
  }
  QPainter(this).drawImage(0, 0, image);
}

}  // namespace kansu
