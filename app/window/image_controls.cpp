#include "app/window/image_controls.h"

#include <QEnterEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <utility>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

namespace kansu {

namespace {

// The integer that holds v (floor), saturating to the int range; NaN gives 0.
int FloorPixel(double v) {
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
  // Focus by click and by tab, for the keyboard pointer.
  setFocusPolicy(Qt::StrongFocus);
  // The surface covers the whole control once it exists; before that the window's background
  // shows through.
  setAttribute(Qt::WA_OpaquePaintEvent, false);
}

TImage1::~TImage1() = default;

RasterCanvas& TImage1::Surface() {
  if (!surface_) surface_ = std::make_unique<RasterCanvas>(surfaceWidth_, surfaceHeight_);
  return *surface_;
}

int TImage1::SurfacePixel(double devicePixel, double ratio) {
  return FloorPixel((std::floor(devicePixel) + 0.5) / ratio);
}

int TImage1::PixelX(double logical) const {
  const double ratio = devicePixelRatioF();
  // Qt divides the device position by the ratio; multiplying back may land a hair below the
  // whole device pixel it came from.
  return SurfacePixel(std::floor(logical * ratio + 1e-6), ratio);
}

int TImage1::PixelY(double logical) const { return PixelX(logical); }

void TImage1::paintEvent(QPaintEvent* event) {
  if (!surface_) return;  // the parent's background shows
  QPainter painter(this);
  // A QImage over the surface's own buffer (no copy), which has the layout of Format_RGB32.
  const QImage image(reinterpret_cast<const uchar*>(surface_->Pixels()), surface_->Width(), surface_->Height(),
                     surface_->Stride() * static_cast<qsizetype>(sizeof(std::uint32_t)), QImage::Format_RGB32);
  const double ratio = devicePixelRatioF();
  if (ratio == 1.0) {
    const QRect r = event->rect();
    // The surface is Format_RGB32 like the backing store, so this is a plain copy.
    painter.drawImage(r.topLeft(), image, r);
    return;
  }
  // Device pixels of surface pixels, nearest neighbour, by the same rule as the pointer's
  // mapping; drawn at the device's own resolution so the toolkit does not resample it.
  const int w = static_cast<int>(std::ceil(image.width() * ratio));
  const int h = static_cast<int>(std::ceil(image.height() * ratio));
  if (scaled_.size() != QSize(w, h)) scaled_ = QImage(w, h, QImage::Format_RGB32);
  std::vector<int> columns(static_cast<std::size_t>(w));
  for (int d = 0; d < w; ++d) columns[d] = std::clamp(SurfacePixel(d, ratio), 0, image.width() - 1);
  for (int d = 0; d < h; ++d) {
    const int y = std::clamp(SurfacePixel(d, ratio), 0, image.height() - 1);
    const auto* src = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    auto* dst = reinterpret_cast<QRgb*>(scaled_.scanLine(d));
    for (int i = 0; i < w; ++i) dst[i] = src[columns[i]];
  }
  scaled_.setDevicePixelRatio(ratio);
  painter.drawImage(QPointF(0, 0), scaled_);
}

void TImage1::mousePressEvent(QMouseEvent* event) {
  // No handler of its own, but accepted: the control keeps the pointer while a button is held,
  // so movements and the release outside it still come here.
  event->accept();
}

void TImage1::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  ignoreEnter_.reset();
  if (onMouseMove) onMouseMove(PixelX(event->position().x()), PixelY(event->position().y()));
}

void TImage1::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  const std::optional<QPoint> ignored = std::exchange(ignoreEnter_, std::nullopt);
  if (ignored && *ignored == event->globalPosition().toPoint()) return;
  if (onMouseMove) onMouseMove(PixelX(event->position().x()), PixelY(event->position().y()));
}

void TImage1::keyPressEvent(QKeyEvent* event) {
  PointerKey key;
  switch (event->key()) {
    case Qt::Key_Left: key = PointerKey::Left; break;
    case Qt::Key_Right: key = PointerKey::Right; break;
    case Qt::Key_Up: key = PointerKey::Up; break;
    case Qt::Key_Down: key = PointerKey::Down; break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: key = PointerKey::Release; break;
    default: QWidget::keyPressEvent(event); return;
  }
  event->accept();
  if (onPointerKey) onPointerKey(key, (event->modifiers() & Qt::ShiftModifier) != 0);
}

void TImage1::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  if (onFocusChanged) onFocusChanged(true);
}

void TImage1::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  if (onFocusChanged) onFocusChanged(false);
}

void TImage1::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  if (onMouseUp) {
    onMouseUp(ButtonOf(event->button()), PixelX(event->position().x()),
              PixelY(event->position().y()));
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
