#pragma once

// The raster surface seen by Qt: the window, kansu-render's PNG writer and the benchmarks show
// the surface's own buffer through a QImage over it.

#include <QImage>

#include <cstdint>

#include "canvas/raster_canvas.h"

namespace kansu {

// A QImage over the surface's own pixels (0xFFRRGGBB, the layout of Format_RGB32): no copy, no
// conversion, and it shows whatever is drawn later. Valid while the surface lives.
inline QImage SurfaceQImage(const RasterCanvas& surface) {
  return QImage(reinterpret_cast<const uchar*>(surface.Pixels()), surface.Width(), surface.Height(),
                surface.Stride() * static_cast<qsizetype>(sizeof(std::uint32_t)), QImage::Format_RGB32);
}

}  // namespace kansu
