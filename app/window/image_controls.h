#pragma once

#include <QWidget>

#include <functional>
#include <memory>

#include "app/form_logic.h"
#include "canvas/pixel_buffer.h"
#include "canvas/raster_canvas.h"

namespace kansu {

// The drawing area: owns the surface the views draw on and shows it unscaled.
//
// The surface does not exist until Surface() is first called; it is then created with the
// control's layout size, white, and lives as long as the control. Until then the control shows
// the window's background. Pointer movements (with mouse tracking on, and while a button is held
// after a press on the control, also outside it) and button releases are passed to the
// callbacks with the position in the control's pixel frame, used as delivered.
class TImage1 final : public QWidget {
  Q_OBJECT

 public:
  TImage1(int width, int height, QWidget* parent);
  ~TImage1() override;

  // The surface, created white on the first call.
  RasterCanvas& Surface();
  bool HasSurface() const { return surface_ != nullptr; }

  std::function<void(int X, int Y)> onMouseMove;
  std::function<void(MouseButton button, int X, int Y)> onMouseUp;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  int surfaceWidth_;
  int surfaceHeight_;
  std::unique_ptr<RasterCanvas> surface_;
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
