#pragma once

// The picture of a raster surface as an owning QImage, for comparing pictures in tests.

#include <QImage>

#include "app/window/surface_image.h"
#include "canvas/raster_canvas.h"

namespace kansu::testing {

// A copy of the surface's picture as it is now (later drawing does not change it).
inline QImage SurfaceImage(const RasterCanvas& surface) {
  return SurfaceQImage(surface).copy();
}

}  // namespace kansu::testing
