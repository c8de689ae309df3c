#pragma once

#include "canvas/canvas.h"
#include "canvas/pixel_buffer.h"

namespace kansu::trig {

// The unit-circle stage, the fixed background of the sine, cosine and tangent views: white
// area, unit circle, axes, ticks at pi/2, pi, 3 pi/2 and 2 pi, the dimension arc under the
// radius with its "１", the "０" of the angle axis and the tick labels built from piGlyph's
// (0, 0)-(16, 11). Derives the angle from the pointer (X, Y) on the way and returns it.
//
// Leaves a navy pen of width 1, a white brush and the font size untouched (the caller sets 12).
double DrawStage(Canvas& canvas, const PixelBuffer& piGlyph, int X, int Y);

}  // namespace kansu::trig
