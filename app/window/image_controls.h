#pragma once

#include <QImage>
#include <QWidget>

class QPainter;

#include <functional>
#include <memory>
#include <optional>

#include "app/form_logic.h"
#include "app/keyboard_pointer.h"
#include "app/pointer_capture.h"
#include "canvas/pixel_buffer.h"
#include "canvas/raster_canvas.h"

namespace kansu {

// The drawing area: owns the surface the views draw on and shows it pixel for pixel.
//
// The surface does not exist until Surface() is first called; it is then created with the
// control's layout size, white, and lives as long as the control. Until then the control shows
// the window's background. Pointer movements and button releases are passed to the callbacks
// with the position in the control's pixel frame, used as delivered, as PointerCapture allows:
// only the left button pressed on the area keeps the pointer (movements and its release arrive
// from anywhere); a right or middle release arrives only over the area, and a release whose press
// was elsewhere never does. The toolkit keeps the pointer for any button; the rest is dropped
// here. The pointer
// entering the control is a movement too: the toolkit drops a movement onto the position it saw
// last, so a pointer that left the window and comes back onto the same pixel would otherwise
// draw nothing, even when the view changed meanwhile. A menu that closes over the area is not a
// pointer entering it: the window says so (IgnoreEnterAt), and a command's first picture stays
// until the pointer really moves.
//
// On a screen of several device pixels per surface pixel (a HiDPI screen, the projector size),
// device pixel d of the window shows the surface pixel of the logical pixel it rounds to,
// floor(d / ratio + 0.5) less the control's place in the window (SurfacePixel), nearest
// neighbour; and that is the position the toolkit gives the control for a pointer on device pixel
// d (it rounds a device position to a logical one half up and hands the widgets whole pixels), so
// what is under the pointer is what it draws for, at a fractional ratio too (where the control's
// place times the ratio is no whole device pixel: counted from the control's own first device
// pixel the rule would put the pointer one pixel off for some positions). The toolkit hands a movement to the widget under the position rounded to
// whole (logical) pixels, so the far half of the last device pixels would go to the parent; the
// control watches its parent's movements for those (it turns the parent's mouse tracking on).
//
// The control takes focus by click and by tab; then the arrow keys (1 pixel, 10 with Shift) and
// Enter or Space go to onPointerKey, the keyboard pointer of the window.
class TImage1 final : public QWidget {
  Q_OBJECT

 public:
  TImage1(int width, int height, QWidget* parent);
  ~TImage1() override;

  // The surface, created white on the first call.
  RasterCanvas& Surface();
  bool HasSurface() const { return surface_ != nullptr; }
  // The surface's pixels as a QImage over its own buffer (no copy; the surface must exist).
  QImage SurfaceView() const;

  // The surface pixel that device pixel `devicePixel` of the window shows at `ratio` device
  // pixels per logical pixel (> 0), for a control `offset` logical pixels from the window's
  // origin; saturates far outside.
  static int SurfacePixel(double devicePixel, double ratio, int offset = 0);
  // The window's device pixel where the control's first device pixel lies (its place times the
  // ratio, halves up).
  static int DeviceOrigin(int offset, double ratio);
  // How many device pixels before the control's first one still show surface pixel 0 (1 at
  // ratio 2: a pointer there is given to the control); its parent shows them.
  static int LeadingDevicePixels(double ratio, int offset = 0);

  // Schedules a repaint of what changed in the picture since the last call (the surface's
  // change record; and of its leading device pixels on the parent).
  void Refresh();

  // The next enter event at global position `global` (a pointer that rested there while a menu
  // was open over the area) is no movement. Any movement or other enter position forgets this.
  void IgnoreEnterAt(QPoint global) { ignoreEnter_ = global; }

  std::function<void(int X, int Y)> onMouseMove;
  std::function<void(MouseButton button, int X, int Y)> onMouseUp;
  std::function<void(PointerKey key, bool shift)> onPointerKey;
  // The control gained or lost the keyboard focus.
  std::function<void(bool focused)> onFocusChanged;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Device pixels [i0, i0 + w) x [j0, j0 + h) of the picture (i, j device pixels of the window).
  void DeviceImage(QImage& out, int i0, int j0, int w, int h, double ratio) const;
  // The control's origin in its window, logical pixels.
  QPoint WindowOffset() const;
  void PaintLeadingPixels(QPainter& painter);
  // The pointer position of an event, in surface pixels.
  int PixelX(double logical) const;
  int PixelY(double logical) const;
  // Whether an event at `logical` is over the area's pixels.
  bool OverArea(QPointF logical) const;
  bool Inside(QPoint pixel) const;
  // The surface pixel shown under the pointer, from its place in the window's device pixels;
  // nullopt where that is not known.
  std::optional<QPoint> PixelUnderPointer() const;

  int surfaceWidth_;
  int surfaceHeight_;
  std::unique_ptr<RasterCanvas> surface_;
  QImage scaled_;  // the surface at the device's resolution, when that differs
  std::optional<QPoint> ignoreEnter_;
  PointerCapture capture_;
};

// The hidden image that holds the picture of pi (16 x 16); it paints the picture if shown.
class TImage2 final : public QWidget {
  Q_OBJECT

 public:
  explicit TImage2(QWidget* parent);

  const PixelBuffer& Picture() const { return picture_; }
  void SetPicture(PixelBuffer picture);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  PixelBuffer picture_;
};

}  // namespace kansu
