#include "quadratic/quadratic_view.h"

namespace kansu::quadratic {

void DrawQuadraticView(Canvas&, const QuadraticParams&, int) {
  // The curve, the range modes and the labels land with the quadratic views.
}

}  // namespace kansu::quadratic
