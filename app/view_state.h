#pragma once

namespace kansu {

// The view shown and the few numbers that shape it. One instance lives for the whole run;
// only the command, choice-button and button-release handlers write it, and DrawView takes it
// by const reference.
struct ViewState {
  // 0 none yet; 11/12 range fixed, graph moves (convex-down/up); 21/22 graph fixed, range width
  // changes; 31/32 graph fixed, range moves; 100 sine; 200 cosine; 300 tangent.
  int ViewMode = 0;
  // Index of the checked choice button (0, 1 or 2).
  int ShowChoice = 0;
  // Signed coefficient of the parabola in pixel units: +BaseA convex-down, -BaseA convex-up.
  double CurveA = 0.015;
  // The coefficient's magnitude; never changed.
  double BaseA = 0.015;
  // Screen y of the parabola's vertex.
  int VertexY = 0;
  // The range setting; its meaning depends on the quadratic mode.
  int RangeParam = 0;

  friend bool operator==(const ViewState&, const ViewState&) = default;
};

inline bool IsQuadraticMode(int viewMode) { return viewMode >= 1 && viewMode <= 99; }
inline bool IsTrigMode(int viewMode) { return viewMode >= 100; }

}  // namespace kansu
