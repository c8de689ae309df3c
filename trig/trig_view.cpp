/*
 * Draws one trigonometric picture: the stage first, which clears the area and yields the angle,
 * then the view that viewMode selects, drawn over it.
 */
#include "trig/trig_view.h"

#include "trig/stage.h"
#include "trig/views.h"

namespace kansu::trig {

void DrawTrigView(Canvas& canvas, const PixelBuffer& piGlyph, int viewMode, int showChoice, int X,
                  int Y) {
  const double theta = DrawStage(canvas, piGlyph, X, Y);
  switch (viewMode) {
    case 100:
      DrawSineView(canvas, showChoice, theta);
      break;
    case 200:
      DrawCosineView(canvas, showChoice, theta);
      break;
    case 300:
      // Only the tangent view gets the pointer, so it can hold the angle away from the vertical
      // through the centre.
      DrawTangentView(canvas, showChoice, theta, X, Y);
      break;
    default:
      break;  // no view of this family: the stage alone
  }
}

}  // namespace kansu::trig
