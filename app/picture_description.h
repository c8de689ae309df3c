#pragma once

#include <string>

#include "app/view_state.h"

namespace kansu {

// What the picture that DrawView(state, X, Y) draws shows, in a few Japanese sentences for a
// screen reader (UTF-8, no line breaks). The numbers come from the views' own functions, the ones
// that draw the picture: the range, the trace's extremes and where the labels stand; the angle
// from the pointer, the hold near the vertical of the tangent view, the step angle the arc stops
// at and the function's value there. So the text says what is drawn, not what exact arithmetic
// would give (after a command the sine view's arc stops at about 86 degrees, not at 90).
//
// - Before any view (ViewMode 0): that there is no picture yet and how to choose one.
// - Quadratic views: the view, the choice shown, the vertex's column, the range's ends (columns of
//   the drawing area, 0 to 729 from the left; "図の外" where they lie beyond it) and where each
//   label the choice shows stands: at the vertex, at an end, at both ends of a centred range, or
//   at the area's edge where the range runs beyond it.
// - Trigonometric views: the view, the choice shown, the angle drawn (whole degrees and a multiple
//   of pi as a teacher says it: "6分のπ" on multiples of 15 degrees, "約0.48π" elsewhere; "約"
//   wherever it is rounded), its quadrant or axis, the function's value to two decimals in the
//   value and graph choices, the radians in the angle choice, the hold and its reason in the
//   tangent view, and the tangent view's asymptotes.
//
// Any int X, Y is accepted; the text is the same on every target (the numbers are formatted from
// doubles).
std::string DescribePicture(const ViewState& state, int X, int Y);

// How long the pointer rests after a redraw before the front ends tell assistive technology the
// new description: long enough that a moving pointer is not read out at every step, short
// enough that a student who stops hears the picture at once.
inline constexpr int kPointerRestMilliseconds = 500;

}  // namespace kansu
