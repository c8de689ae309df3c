#pragma once

#include "app/color_scheme.h"
#include "app/view_state.h"
#include "canvas/canvas.h"
#include "canvas/pixel_buffer.h"

namespace kansu {

// The one redraw routine: font size 12, the family's background, then the view of
// state.ViewMode, for the pointer position (X, Y) (any int, used unchanged). image1 is the
// drawing area's surface, image2 the hidden image's picture (the pi glyph source).
void DrawView(const ViewState& state, int X, int Y, Canvas& image1, const PixelBuffer& image2);

// The same picture in a colour scheme: DrawView itself for None; otherwise DrawView through the
// scheme's map for the view (ColorMappingCanvas), and for no view (ViewMode 0, which draws
// nothing) a fill of the whole area in the scheme's background, where a new surface is white.
void DrawViewInColors(const ViewState& state, int X, int Y, Canvas& image1, const PixelBuffer& image2,
                      ColorScheme scheme);

}  // namespace kansu
