#pragma once

#include "app/view_state.h"
#include "canvas/canvas.h"
#include "canvas/pixel_buffer.h"

namespace kansu {

// The one redraw routine: font size 12, the family's background, then the view of
// state.ViewMode, for the pointer position (X, Y) (any int, used unchanged). image1 is the
// drawing area's surface, image2 the hidden image's picture (the pi glyph source).
void DrawView(const ViewState& state, int X, int Y, Canvas& image1, const PixelBuffer& image2);

}  // namespace kansu
