#include "trig/trig_view.h"

namespace kansu::trig {

void DrawTrigView(Canvas&, const PixelBuffer&, int, int, int, int) {
  // The stage and the three views land with the trigonometric family.
}

}  // namespace kansu::trig
