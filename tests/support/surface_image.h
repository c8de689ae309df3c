#pragma once

// The picture of a raster surface as an owning QImage, for comparing pictures in tests.

#include <QImage>

#include <cstdint>

#include "canvas/raster_canvas.h"

namespace kansu::testing {

// A copy of the surface's picture as it is now (later drawing does not change it).
inline QImage SurfaceImage(const RasterCanvas& surface) {
  return QImage(reinterpret_cast<const uchar*>(surface.Pixels()), surface.Width(), surface.Height(),
                surface.Stride() * static_cast<qsizetype>(sizeof(std::uint32_t)), QImage::Format_RGB32)
      .copy();
}

}  // namespace kansu::testing
