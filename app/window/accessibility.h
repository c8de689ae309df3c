#pragma once

namespace kansu {

// How assistive technology sees the window's own parts where the toolkit's defaults mislead:
// - the drawing area (TImage1) is a graphic with its name and the description of its picture,
//   not an unnamed filler;
// - an item inside a menu reports the key that runs it while its menu is open, its access key
//   alone ("1", "D", "S"), where the toolkit reports Alt with it, which does nothing there (and
//   for 正弦, Alt+S is the trigonometric menu's own key). The menu bar's items keep the toolkit's
//   Alt+P and Alt+S, which are right.
// Installs the toolkit's factories once; call before the window's controls are first asked for.
void InstallAccessibility();

}  // namespace kansu
