#pragma once

#include <string>

#include "app/view_state.h"

namespace kansu {

// What the picture that DrawView(state, X, Y) draws shows, in short Japanese sentences in the
// help's register (です/ます) for a screen reader (UTF-8, no line breaks), in the textbook's
// terms. Numbers are written as a synthesizer should say them ("マイナス", never a hyphen).
//
// - Before any view (ViewMode 0): that there is no picture yet and how to choose one.
// - Quadratic views: the view and the choice shown; the rule of the curve (下に凸: the farther
//   from the axis, the larger the value); the fact that decides the answer, the axis against the
//   domain (定義域): left of it, in it (and then which end is farther, with the distances from
//   the axis and the axis's share of the domain) or right of it; then where the maximum and the
//   minimum are taken, worked out exactly from the state, also where that lies beyond the
//   drawing area. Where the picture shows something else (its labels search only the columns of
//   the area, stand at both ends of a nearly centred domain, or lie beyond the area's edge) it
//   says what the picture shows too. Last, the places in the picture (pixels from its left edge).
// - Trigonometric views: the view and the choice; the pointer's direction (degrees and the
//   multiple of pi a teacher says: "4分のπ" exactly at 45 degrees, "約0.4π" elsewhere; exact
//   where the pointer lies on an axis or a diagonal of the circle's centre), the hold of the
//   tangent view and the step the picture stops at where they differ; the angle in radians as
//   the arc's length on the unit circle, or the function's value (exact values at exact angles).
//
// Any int X, Y is accepted; the text is the same on every target.
std::string DescribePicture(const ViewState& state, int X, int Y);

// A short title of the picture: the view as the menus name it, or the program's name ("関数のグラフ")
// before any view. For a picture's file (an SVG's <title>).
std::string PictureTitle(const ViewState& state);

// How long the pointer rests after a redraw before the front ends tell assistive technology the
// new description: long enough that a moving pointer is not read out at every step, short
// enough that a student who stops hears the picture at once.
inline constexpr int kPointerRestMilliseconds = 500;

}  // namespace kansu
