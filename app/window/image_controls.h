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
// device pixel i (from the control's origin) shows surface pixel floor(i / ratio + 0.5), nearest
// neighbour, and a pointer on device pixel i is at that same surface pixel (SurfacePixel), so
// what is under the pointer is what it draws for. The rule is the toolkit's: it rounds device
// positions to logical ones half up, which is what a widget is given. The toolkit hands a movement to the widget under the position rounded to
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

  // The surface pixel of device pixel `devicePixel` (counted from the control's origin) at
  // `ratio` device pixels per surface pixel (> 0); saturates far outside.
  static int SurfacePixel(double devicePixel, double ratio);
  // How many device pixels before the control's origin still belong to surface pixel 0 (1 at
  // ratio 2: a pointer there is given to the control); its parent shows them.
  static int LeadingDevicePixels(double ratio);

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
  // Device pixels [i0, i0 + w) x [j0, j0 + h) of the picture (i, j from the control's origin).
  void DeviceImage(QImage& out, int i0, int j0, int w, int h, double ratio) const;
  void PaintLeadingPixels(QPainter& painter);
  // The pointer position of an event, in surface pixels.
  int PixelX(double logical) const;
  int PixelY(double logical) const;
  // Whether an event at `logical` is over the area's pixels.
  bool OverArea(QPointF logical) const;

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
