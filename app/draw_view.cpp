#include "app/draw_view.h"

#include "canvas/color.h"
#include "quadratic/quadratic_view.h"
#include "trig/trig_view.h"

namespace kansu {

void DrawView(const ViewState& state, int X, int Y, Canvas& image1, const PixelBuffer& image2) {
  image1.SetFontSize(12);

  if (IsTrigMode(state.ViewMode)) {
    // The stage paints the whole area white and derives the angle; the view follows it.
    trig::DrawTrigView(image1, image2, state.ViewMode, state.ShowChoice, X, Y);
    return;
  }
  if (!IsQuadraticMode(state.ViewMode)) return;  // no view chosen yet

  image1.SetBrushColor(colors::Navy);
  image1.FillRect({0, 0, 730, 600});
  image1.SetBrushColor(colors::Aqua);
  switch (state.ViewMode) {
    case 11: case 12: case 21: case 22: case 31: case 32:
      quadratic::DrawQuadraticView(
          image1,
          {state.ViewMode, state.ShowChoice, state.CurveA, state.VertexY, state.RangeParam}, X);
      break;
    default:
      break;
  }
}

}  // namespace kansu
