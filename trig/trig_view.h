#pragma once

#include "canvas/canvas.h"
#include "canvas/pixel_buffer.h"

namespace kansu::trig {

// One trigonometric picture: the unit-circle stage (which derives the angle from the pointer
// (X, Y)) and then the view of viewMode (100 sine, 200 cosine, 300 tangent), ending with the
// angle marker. piGlyph is the hidden image's picture; its (0, 0)-(16, 11) holds the letter pi.
void DrawTrigView(Canvas& canvas, const PixelBuffer& piGlyph, int viewMode, int showChoice, int X,
                  int Y);

}  // namespace kansu::trig
