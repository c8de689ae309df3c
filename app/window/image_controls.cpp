#include "app/window/image_controls.h"

#include <QEnterEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <utility>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

#include "app/window/surface_image.h"
#include "app/window/window_size.h"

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

unsigned ButtonsOf(Qt::MouseButtons buttons) {
  unsigned down = 0;
  if (buttons & Qt::LeftButton) down |= PointerCapture::ButtonBit(MouseButton::Left);
  if (buttons & Qt::RightButton) down |= PointerCapture::ButtonBit(MouseButton::Right);
  if (buttons & Qt::MiddleButton) down |= PointerCapture::ButtonBit(MouseButton::Middle);
  return down;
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
  if (parent) {
    parent->setMouseTracking(true);
    parent->installEventFilter(this);
  }
}

bool TImage1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Paint) {
    // The parent has painted its background; our leading device pixels go over it.
    QPainter painter(parentWidget());
    PaintLeadingPixels(painter);
    return false;
  }
  if (watched == parentWidget() && event->type() == QEvent::MouseMove && onMouseMove) {
    // A movement the toolkit gave the parent: ours when its device pixel is one of ours.
    const auto* move = static_cast<QMouseEvent*>(event);
    const QPointF local = move->position() - QPointF(pos());
    if (OverArea(local)) {
      ignoreEnter_.reset();
      if (capture_.Move(true, ButtonsOf(move->buttons())))
        onMouseMove(PixelX(local.x()), PixelY(local.y()));
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

TImage1::~TImage1() = default;

RasterCanvas& TImage1::Surface() {
  if (!surface_) surface_ = std::make_unique<RasterCanvas>(surfaceWidth_, surfaceHeight_);
  return *surface_;
}

int TImage1::SurfacePixel(double devicePixel, double ratio, int offset) {
  // Half up, as the toolkit rounds a device position to a logical one (qRound): what a pointer
  // on device pixel d reports is the pixel shown there. In 64 bits: the offset may be as far
  // from the surface as any int.
  const double logical = std::floor(std::floor(devicePixel) / ratio + 0.5);
  return FloorPixel(logical - static_cast<double>(offset));
}

int TImage1::DeviceOrigin(int offset, double ratio) {
  return FloorPixel(std::floor(offset * ratio + 0.5));
}

int TImage1::LeadingDevicePixels(double ratio, int offset) {
  const int origin = DeviceOrigin(offset, ratio);
  int n = 0;
  while (n < 16 && SurfacePixel(origin - (n + 1), ratio, offset) == 0) ++n;
  return n;
}

QPoint TImage1::WindowOffset() const {
  return window() == this ? QPoint() : mapTo(window(), QPoint(0, 0));
}

int TImage1::PixelX(double logical) const {
  // The toolkit gives widgets whole logical pixels (the device position rounded half up), which
  // are the pixels shown there. A position between pixels (a synthetic event, a tablet) is the
  // pixel it lies in at one device pixel per pixel, and the one it rounds to at other ratios,
  // as the toolkit rounds.
  const double ratio = devicePixelRatioF();
  return FloorPixel(ratio == 1.0 ? std::floor(logical) : std::floor(logical + 0.5));
}

int TImage1::PixelY(double logical) const { return PixelX(logical); }

void TImage1::paintEvent(QPaintEvent* event) {
  if (!surface_) return;  // the parent's background shows
  QPainter painter(this);
  const double ratio = devicePixelRatioF();
  if (ratio == 1.0) {
    // The surface is Format_RGB32 like the backing store, so this is a plain copy of each
    // rectangle that needs it (after a redraw, the ones it changed).
    const QImage image = SurfaceView();
    for (const QRect& r : event->region()) painter.drawImage(r.topLeft(), image, r);
    return;
  }
  // Device pixel d of the window shows surface pixel SurfacePixel(d), nearest neighbour, drawn
  // at the device's own resolution so the toolkit does not resample it, from the whole device
  // pixel where the control begins (its place times a fractional ratio may fall between two).
  // The last device pixels may belong to no surface pixel (a pointer there is outside the
  // area): they show the background.
  const QPoint offset = WindowOffset();
  const int i0 = DeviceOrigin(offset.x(), ratio), j0 = DeviceOrigin(offset.y(), ratio);
  const int w = static_cast<int>(std::ceil(width() * ratio)) + 1;
  const int h = static_cast<int>(std::ceil(height() * ratio)) + 1;
  DeviceImage(scaled_, i0, j0, w, h, ratio);
  painter.drawImage(QPointF((i0 - offset.x() * ratio) / ratio, (j0 - offset.y() * ratio) / ratio),
                    scaled_);
}

QImage TImage1::SurfaceView() const {
  return SurfaceQImage(*surface_);
}

void TImage1::DeviceImage(QImage& out, int i0, int j0, int w, int h, double ratio) const {
  const QImage image = SurfaceView();
  if (out.size() != QSize(w, h) || out.devicePixelRatio() != ratio) {
    out = QImage(w, h, QImage::Format_RGB32);
    out.setDevicePixelRatio(ratio);
  }
  const QRgb background = palette().color(QPalette::Window).rgb();
  const QPoint offset = WindowOffset();
  std::vector<int> columns(static_cast<std::size_t>(w));
  for (int i = 0; i < w; ++i) {
    const int x = SurfacePixel(i0 + i, ratio, offset.x());
    columns[i] = x >= 0 && x < image.width() ? x : -1;
  }
  for (int j = 0; j < h; ++j) {
    const int y = SurfacePixel(j0 + j, ratio, offset.y());
    auto* dst = reinterpret_cast<QRgb*>(out.scanLine(j));
    if (y < 0 || y >= image.height()) {
      std::fill(dst, dst + w, background);
      continue;
    }
    const auto* src = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int i = 0; i < w; ++i) dst[i] = columns[i] >= 0 ? src[columns[i]] : background;
  }
}

void TImage1::Refresh() {
  // Only what the redraw changed: the surface's record, as bands of rows, each the union of its
  // rows' spans (a few dozen rectangles, not one per row).
  constexpr int kBandHeight = 16;
  QRegion changed;
  if (surface_) {
    const std::vector<RasterCanvas::RowSpan>& spans = surface_->TakeChanges();
    std::vector<QRect> bands;
    for (int top = 0; top < static_cast<int>(spans.size()); top += kBandHeight) {
      const int bottom = std::min(top + kBandHeight, static_cast<int>(spans.size()));
      RasterCanvas::RowSpan band;
      for (int y = top; y < bottom; ++y) {
        band.left = std::min(band.left, spans[static_cast<std::size_t>(y)].left);
        band.right = std::max(band.right, spans[static_cast<std::size_t>(y)].right);
      }
      if (!band.Empty()) bands.emplace_back(band.left, top, band.right - band.left + 1, bottom - top);
    }
    changed.setRects(bands.data(), static_cast<int>(bands.size()));
  }
  const double ratio = devicePixelRatioF();
  if (ratio != 1.0) {
    // A device pixel may show the surface pixel beside the one its logical pixel covers.
    QRegion grown;
    for (const QRect& r : changed) grown += r.adjusted(-1, -1, 1, 1);
    changed = grown;
  }
  update(changed);
  // The device pixels just left of and above the control that show its first column and row.
  const QPoint offset = WindowOffset();
  if (parentWidget() && (LeadingDevicePixels(ratio, offset.x()) > 0 ||
                         LeadingDevicePixels(ratio, offset.y()) > 0)) {
    parentWidget()->update(geometry().adjusted(-1, -1, 0, 0));
  }
}

void TImage1::PaintLeadingPixels(QPainter& painter) {
  const double ratio = devicePixelRatioF();
  const QPoint offset = WindowOffset();
  const int n = LeadingDevicePixels(ratio, offset.x());  // columns left of the control
  const int m = LeadingDevicePixels(ratio, offset.y());  // rows above it
  if (!surface_ || (n == 0 && m == 0)) return;
  const int i0 = DeviceOrigin(offset.x(), ratio), j0 = DeviceOrigin(offset.y(), ratio);
  const int w = static_cast<int>(std::ceil(width() * ratio)) + 1;
  const int h = static_cast<int>(std::ceil(height() * ratio)) + 1;
  // An L of device pixels: the rows above (corner included) and the columns to the left, at the
  // window's whole device pixels, in the parent's coordinates.
  const QPointF control = QPointF(pos()) + QPointF((i0 - offset.x() * ratio) / ratio,
                                                   (j0 - offset.y() * ratio) / ratio);
  if (m > 0) {
    QImage row;
    DeviceImage(row, i0 - n, j0 - m, w + n, m, ratio);
    painter.drawImage(control - QPointF(n / ratio, m / ratio), row);
  }
  if (n > 0) {
    QImage column;
    DeviceImage(column, i0 - n, j0, n, h, ratio);
    painter.drawImage(control - QPointF(n / ratio, 0), column);
  }
}

bool TImage1::OverArea(QPointF logical) const {
  return Inside(QPoint(PixelX(logical.x()), PixelY(logical.y())));
}

bool TImage1::Inside(QPoint pixel) const {
  return pixel.x() >= 0 && pixel.x() < surfaceWidth_ && pixel.y() >= 0 &&
         pixel.y() < surfaceHeight_;
}

std::optional<QPoint> TImage1::PixelUnderPointer() const {
  const double ratio = devicePixelRatioF();
  if (ratio == 1.0) return std::nullopt;  // the toolkit's pixels are the device's
  const std::optional<QPoint> device = NativePointer(*window());
  if (!device) return std::nullopt;
  const QPoint offset = WindowOffset();
  return QPoint(SurfacePixel(device->x(), ratio, offset.x()),
                SurfacePixel(device->y(), ratio, offset.y()));
}

void TImage1::mousePressEvent(QMouseEvent* event) {
  // No handler of its own, but accepted: the toolkit then sends this control the movements and
  // the release, also outside it, and the capture rule picks what arrives. A press the toolkit
  // sends here while it keeps the pointer for another button may lie outside the area.
  event->accept();
  capture_.Press(ButtonOf(event->button()), OverArea(event->position()));
}

void TImage1::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  ignoreEnter_.reset();
  if (!capture_.Move(OverArea(event->position()), ButtonsOf(event->buttons()))) return;
  if (onMouseMove) onMouseMove(PixelX(event->position().x()), PixelY(event->position().y()));
}

void TImage1::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  const std::optional<QPoint> ignored = std::exchange(ignoreEnter_, std::nullopt);
  if (ignored && *ignored == event->globalPosition().toPoint()) return;
  // The toolkit makes an entering pointer's position from a global one (at times the cursor's,
  // rounded) less the window's place rounded to its pixels: at a fractional ratio that may be the
  // neighbouring pixel of the one shown under the pointer. The pointer's place in the window's
  // device pixels gives the one shown.
  const QPoint pixel = PixelUnderPointer()
                           .value_or(QPoint(PixelX(event->position().x()),
                                            PixelY(event->position().y())));
  if (!capture_.Move(Inside(pixel), ButtonsOf(event->buttons()))) return;
  if (onMouseMove) onMouseMove(pixel.x(), pixel.y());
}

bool TImage1::event(QEvent* event) {
  // The toolkit gave the pointer to something else (a popup, another window) or the control went
  // away: no release will come for the buttons held.
  if (event->type() == QEvent::UngrabMouse || event->type() == QEvent::Hide ||
      event->type() == QEvent::WindowDeactivate)
    capture_.Lose();
  return QWidget::event(event);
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
  if (!capture_.Release(ButtonOf(event->button()), OverArea(event->position()))) return;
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
