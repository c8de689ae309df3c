#include "quadratic/range_modes.h"

#include <cstdint>

namespace kansu::quadratic {

std::optional<CurveRange> RangeForMode(int ViewMode, int X, int RangeParam) {
  const std::int64_t x = X;
  const std::int64_t param = RangeParam;
  switch (ViewMode) {
    case 11:
    case 12:
      // The range stays symmetric about column 365; the graph follows the pointer.
      return CurveRange{X, param, 730 - param};
    case 21:
    case 22:
      // One comparison decides which end follows the pointer; equal values give the one column.
      if (param > x) return CurveRange{365, x, param};
      return CurveRange{365, param, x};
    case 31:
    case 32:
      // A range of fixed width whose left end follows the pointer.
      return CurveRange{365, x, x + param};
    default:
      return std::nullopt;
  }
}

}  // namespace kansu::quadratic
