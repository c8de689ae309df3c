#include "app/color_scheme.h"

#include "app/view_state.h"

namespace kansu {

namespace {

constexpr Color Hex(unsigned rgb) {
  return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb)};
}

// The quadratic family: navy background, aqua range band, blue axis, white curve outside the
// range, red curve inside it, the labels' yellow and lime cells, their black text.
// The trigonometric family: white background and text cells, navy stage, black text, arc and pi,
// red values, green graph and marker, aqua angle arc, blue tangent.
//
// In every scheme the background is black and the texts take the scheme's colour. The lines take
// light colours of their own (at least 3:1 against black and, where they cross it, against the
// band); the band is a dark blue that stands 3:1 off the black, and the labels' cells are dark so
// that the scheme's text reads on them at more than 4.5:1. Every two colours of a family differ by
// a CIEDE2000 distance of 20 or more, more than the closest two of the views' own (navy and blue,
// 16.6). tests/app/color_scheme_test.cpp holds these figures.
constexpr Color kBlack = Hex(0x000000);
constexpr Color kBand = Hex(0x245D91);
constexpr Color kLightBlue = Hex(0x80B0FF);
constexpr Color kGrey = Hex(0xA6A6A6);
constexpr Color kLightRed = Hex(0xFF9C6E);
constexpr Color kDarkOlive = Hex(0x5C4A00);
constexpr Color kDarkGreen = Hex(0x00522A);
constexpr Color kGreen = Hex(0x3DD63D);
constexpr Color kPink = Hex(0xFF7AFF);
constexpr Color kCyan = Hex(0x00E5E5);

constexpr Color kWhiteText = Hex(0xFFFFFF);
constexpr Color kYellowText = Hex(0xFFFF00);
constexpr Color kGreenText = Hex(0x00FF00);

constexpr ColorMap Quadratic(Color text) {
  return {8,
          {colors::Navy, colors::Aqua, colors::Blue, colors::White, colors::Red, colors::Yellow, colors::Lime,
           colors::Black},
          {kBlack, kBand, kLightBlue, kGrey, kLightRed, kDarkOlive, kDarkGreen, text}};
}

// The graph is green in the views; where the text is green it takes pink.
constexpr ColorMap Trig(Color text, Color graph) {
  return {7,
          {colors::White, colors::Navy, colors::Black, colors::Red, colors::Green, colors::Aqua, colors::Blue},
          {kBlack, kGrey, text, kLightRed, graph, kCyan, kLightBlue}};
}

struct SchemeMaps {
  ColorMap quadratic;
  ColorMap trig;
};

constexpr SchemeMaps kWhiteOnBlack{Quadratic(kWhiteText), Trig(kWhiteText, kGreen)};
constexpr SchemeMaps kYellowOnBlack{Quadratic(kYellowText), Trig(kYellowText, kGreen)};
constexpr SchemeMaps kGreenOnBlack{Quadratic(kGreenText), Trig(kGreenText, kPink)};

const SchemeMaps* Maps(ColorScheme scheme) {
  switch (scheme) {
    case ColorScheme::WhiteOnBlack: return &kWhiteOnBlack;
    case ColorScheme::YellowOnBlack: return &kYellowOnBlack;
    case ColorScheme::GreenOnBlack: return &kGreenOnBlack;
    case ColorScheme::None: break;
  }
  return nullptr;
}

}  // namespace

std::string_view ColorSchemeName(ColorScheme scheme) {
  switch (scheme) {
    case ColorScheme::WhiteOnBlack: return "white-on-black";
    case ColorScheme::YellowOnBlack: return "yellow-on-black";
    case ColorScheme::GreenOnBlack: return "green-on-black";
    case ColorScheme::None: break;
  }
  return {};
}

std::optional<ColorScheme> ParseColorScheme(std::string_view name) {
  for (const ColorScheme s : kColorSchemes) {
    if (name == ColorSchemeName(s)) return s;
  }
  return std::nullopt;
}

const ColorMap* ColorSchemeMap(ColorScheme scheme, int viewMode) {
  const SchemeMaps* maps = Maps(scheme);
  if (!maps) return nullptr;
  return IsQuadraticMode(viewMode) ? &maps->quadratic : &maps->trig;
}

SchemeColors ColorSchemeColors(ColorScheme scheme) {
  switch (scheme) {
    case ColorScheme::WhiteOnBlack: return {kBlack, kWhiteText, kCyan};
    case ColorScheme::YellowOnBlack: return {kBlack, kYellowText, kCyan};
    case ColorScheme::GreenOnBlack: return {kBlack, kGreenText, kCyan};
    case ColorScheme::None: break;
  }
  return {colors::White, colors::Black, colors::Blue};
}

}  // namespace kansu
