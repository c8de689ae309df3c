/*
 * Turns a ViewState into pixels. DrawView picks the family from ViewMode: the trigonometric stage
 * paints its own background, and the quadratic views draw over a navy fill. DrawViewInColors runs
 * the same routine through a ColorMappingCanvas when a scheme is chosen.
 */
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

void DrawViewInColors(const ViewState& state, int X, int Y, Canvas& image1, const PixelBuffer& image2,
                      ColorScheme scheme) {
  const ColorMap* map = ColorSchemeMap(scheme, state.ViewMode);
  if (!map) {
    DrawView(state, X, Y, image1, image2);
    return;
  }
  ColorMappingCanvas mapped(image1, *map);
  // With no view, DrawView draws nothing, so this white fill goes through the trigonometric
  // family's map, which turns white into the scheme's black background.
  if (!IsQuadraticMode(state.ViewMode) && !IsTrigMode(state.ViewMode)) {
    mapped.SetBrushColor(colors::White);
    mapped.FillRect({0, 0, 730, 600});
  }
  DrawView(state, X, Y, mapped, image2);
}

}  // namespace kansu
