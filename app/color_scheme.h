#pragma once

#include <optional>
#include <string_view>

#include "canvas/color_mapping_canvas.h"

namespace kansu {

// The colour schemes a user may pick for the whole window, the picture included: light text
// and lines on black. None is the picture as the views draw it, with no mapping at all.
enum class ColorScheme { None, WhiteOnBlack, YellowOnBlack, GreenOnBlack };

inline constexpr ColorScheme kColorSchemes[] = {ColorScheme::WhiteOnBlack, ColorScheme::YellowOnBlack,
                                                ColorScheme::GreenOnBlack};

// The setting's value for a scheme ("white-on-black", "yellow-on-black", "green-on-black"; empty
// for None) and back (nothing for any other text).
std::string_view ColorSchemeName(ColorScheme scheme);
std::optional<ColorScheme> ParseColorScheme(std::string_view name);

// What a scheme makes of each colour the views draw in a picture of `viewMode` (ViewState's),
// the one table of the schemes. The quadratic views draw on navy and the trigonometric ones on
// white, so the two families have a map each; every colour a family draws has its own colour in
// the scheme, far enough from the others to tell apart, the background black. A picture of no
// view (the area before any command, white) maps as the trigonometric family's background does.
// Null for None.
const ColorMap* ColorSchemeMap(ColorScheme scheme, int viewMode);

// The scheme's background, text and line colours outside the picture (the front ends' controls):
// the background, the text on it, and the colour that marks a choice or the keyboard's place.
struct SchemeColors {
  Color background;
  Color text;
  Color accent;
};
SchemeColors ColorSchemeColors(ColorScheme scheme);

}  // namespace kansu
