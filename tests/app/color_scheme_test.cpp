// The colour schemes: the table's colours stay apart and readable, every picture drawn in a
// scheme is the default picture with each pixel mapped by the table, and the default stays
// untouched.

#include "app/color_scheme.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/builtin_pi_picture.h"
#include "app/child_process.h"
#include "app/form_logic.h"
#include "canvas/raster_canvas.h"
#include "canvas/svg_canvas.h"
#include "canvas/tee_canvas.h"
#include "canvas/trace_canvas.h"
#include "support/stand_in_host.h"

namespace kansu {
namespace {

// --- Colour arithmetic: WCAG 2 relative luminance and contrast, CIELAB (D65) and CIEDE2000. ---

double Linear(std::uint8_t c) {
  // This is the sRGB decoding curve, with a linear part near black. For example, 10 gives 10/255 ≈
  // 0.0392, which is at most 0.04045, so the result is 0.0392/12.92 ≈ 0.00304.
  const double v = c / 255.0;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// White gives 1 and black gives 0.
double Luminance(Color c) { return 0.2126 * Linear(c.r) + 0.7152 * Linear(c.g) + 0.0722 * Linear(c.b); }

double Contrast(Color a, Color b) {
  const double la = Luminance(a), lb = Luminance(b);
  // The order of the two colours does not matter. White and black give (1 + 0.05) / (0 + 0.05) =
  // 21.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct Lab {
  double l, a, b;
};

Lab ToLab(Color c) {
  const double r = Linear(c.r), g = Linear(c.g), b = Linear(c.b);
  // Linear RGB goes to XYZ, with X and Z divided by the D65 white. White then comes out as x = y =
  // z ≈ 1, so L ≈ 100 and a, b ≈ 0.
  const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
  const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
  const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
  // Above the threshold f is a cube root; below it, the linear part keeps the slope finite. Black
  // gives f = 16/116, so L = 0.
  auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; };
  return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

double Degrees(double radians) { return radians * 180 / std::numbers::pi; }
double Radians(double degrees) { return degrees * std::numbers::pi / 180; }

// Sharma, Wu and Dalal's formulation of CIEDE2000 (kL = kC = kH = 1).
double DeltaE2000(const Lab& p, const Lab& q) {
  const double cMean = (std::hypot(p.a, p.b) + std::hypot(q.a, q.b)) / 2;
  // G widens the a axis for colours of low chroma. It tends to 0 as the mean chroma grows well
  // past 25.
  const double g = 0.5 * (1 - std::sqrt(std::pow(cMean, 7) / (std::pow(cMean, 7) + std::pow(25.0, 7))));
  const double a1 = (1 + g) * p.a, a2 = (1 + g) * q.a;
  const double cp1 = std::hypot(a1, p.b), cp2 = std::hypot(a2, q.b);
  // An achromatic colour gets hue 0, and every other hue is put into [0, 360).
  auto hue = [](double b, double a) {
    if (a == 0 && b == 0) return 0.0;
    const double h = Degrees(std::atan2(b, a));
    return h < 0 ? h + 360 : h;
  };
  const double h1 = hue(p.b, a1), h2 = hue(q.b, a2);
  const double dL = q.l - p.l, dC = cp2 - cp1;
  double dh = 0;
  // When either chroma is zero, the hue difference stays 0.
  if (cp1 * cp2 != 0) {
    dh = h2 - h1;
    // The difference is wrapped to the shorter way round the circle, for example 350 to 10 gives
    // 20, not -340.
    if (dh > 180) dh -= 360;
    if (dh < -180) dh += 360;
  }
  const double dH = 2 * std::sqrt(cp1 * cp2) * std::sin(Radians(dh / 2));
  const double lMean = (p.l + q.l) / 2, cpMean = (cp1 + cp2) / 2;
  double hMean = h1 + h2;
  // The mean hue is taken across the 0/360 seam. For example, h1 = 350 and h2 = 10 differ by 340,
  // and their sum 360 is not below 360, so the mean is (360 - 360) / 2 = 0. With a zero chroma,
  // the plain sum stays.
  if (cp1 * cp2 != 0) {
    hMean = std::abs(h1 - h2) <= 180 ? (h1 + h2) / 2 : (h1 + h2 < 360 ? (h1 + h2 + 360) / 2 : (h1 + h2 - 360) / 2);
  }
  const double t = 1 - 0.17 * std::cos(Radians(hMean - 30)) + 0.24 * std::cos(Radians(2 * hMean)) +
                   0.32 * std::cos(Radians(3 * hMean + 6)) - 0.20 * std::cos(Radians(4 * hMean - 63));
  const double dTheta = 30 * std::exp(-std::pow((hMean - 275) / 25, 2));
  const double rc = 2 * std::sqrt(std::pow(cpMean, 7) / (std::pow(cpMean, 7) + std::pow(25.0, 7)));
  const double sl = 1 + 0.015 * std::pow(lMean - 50, 2) / std::sqrt(20 + std::pow(lMean - 50, 2));
  const double sc = 1 + 0.045 * cpMean, sh = 1 + 0.015 * cpMean * t;
  // The rotation term couples the chroma and hue differences near the hue 275 given by dTheta.
  const double rt = -std::sin(Radians(2 * dTheta)) * rc;
  return std::sqrt(std::pow(dL / sl, 2) + std::pow(dC / sc, 2) + std::pow(dH / sh, 2) + rt * (dC / sc) * (dH / sh));
}

double DeltaE2000(Color a, Color b) { return DeltaE2000(ToLab(a), ToLab(b)); }

TEST(ColorDifference, MatchesPublishedFigures) {
  // Pairs of Sharma, Wu and Dalal's test data for CIEDE2000, and WCAG's extremes.
  EXPECT_NEAR(DeltaE2000(Lab{50, 2.6772, -79.7751}, Lab{50, 0, -82.7485}), 2.0425, 1e-4);
  EXPECT_NEAR(DeltaE2000(Lab{50, 0, 0}, Lab{50, -1, 2}), 2.3669, 1e-4);
  EXPECT_NEAR(DeltaE2000(Lab{50, 2.5, 0}, Lab{73, 25, -18}), 27.1492, 1e-4);
  // Black and white have L 0 and 100 with a, b ≈ 0, and at lMean = 50 the lightness weight sl is
  // 1, so ΔE ≈ 100.
  EXPECT_NEAR(DeltaE2000(Color{255, 255, 255}, Color{0, 0, 0}), 100.0, 0.01);
  EXPECT_NEAR(Contrast({255, 255, 255}, {0, 0, 0}), 21.0, 1e-9);
  // Linear(128) ≈ 0.216, times 0.0722 gives a luminance ≈ 0.0156, so the contrast is 1.05 / 0.0656
  // ≈ 16.0.
  EXPECT_NEAR(Contrast({0, 0, 128}, {255, 255, 255}), 16.0, 0.01);
}

// --- The table. ---

// The colours each family draws, and what lies on what in its pictures: a line over the
// background or the band, a text on its cell.
struct Family {
  const char* name;
  // This is the view mode handed to ColorSchemeMap to pick the family's map.
  int viewMode;
  // colours[0] is the background, which every scheme must map to black.
  std::vector<Color> colours;
  std::vector<std::pair<Color, Color>> linesOver;  // (line or band, the background under it): 3:1
  std::vector<std::pair<Color, Color>> textsOn;    // (text, cell): 4.5:1
};

const std::vector<Family>& Families() {
  using namespace colors;
  // The table is built once and lives for the whole run.
  static const std::vector<Family> families = {
      {"quadratic",
       11,
       {Navy, Aqua, Blue, White, Red, Yellow, Lime, Black},
       // The band over the background is the range; the axis and the red curve cross the band.
       {{Aqua, Navy}, {White, Navy}, {Red, Navy}, {Red, Aqua}, {Blue, Navy}, {Blue, Aqua}},
       {{Black, Yellow}, {Black, Lime}}},
      {"trigonometric",
       100,
       {White, Navy, Black, Red, Green, Aqua, Blue},
       {{Navy, White}, {Black, White}, {Red, White}, {Green, White}, {Aqua, White}, {Blue, White}},
       {{Black, White}}},
  };
  return families;
}

std::string Hex(Color c) { return TraceCanvas::FormatColor(c); }

TEST(ColorSchemeTable, EveryTwoColoursOfAFamilyStayApartAndEveryLineAndTextReads) {
  // Every scheme is checked against every family: each pair of mapped colours must be at least 20
  // apart in CIEDE2000, and each line and text must reach its WCAG contrast.
  for (const ColorScheme scheme : kColorSchemes) {
    for (const Family& family : Families()) {
      SCOPED_TRACE(std::string(ColorSchemeName(scheme)) + ", " + family.name);
      const ColorMap* map = ColorSchemeMap(scheme, family.viewMode);
      ASSERT_NE(map, nullptr);
      // The background is black.
      EXPECT_EQ(map->Map(family.colours[0]), (Color{0, 0, 0}));
      for (std::size_t i = 0; i < family.colours.size(); ++i) {
        for (std::size_t j = i + 1; j < family.colours.size(); ++j) {
          const Color a = map->Map(family.colours[i]), b = map->Map(family.colours[j]);
          EXPECT_GE(DeltaE2000(a, b), 20.0) << Hex(family.colours[i]) << " -> " << Hex(a) << " and "
                                             << Hex(family.colours[j]) << " -> " << Hex(b);
        }
      }
      for (const auto& [line, under] : family.linesOver) {
        EXPECT_GE(Contrast(map->Map(line), map->Map(under)), 3.0) << Hex(line) << " over " << Hex(under);
      }
      for (const auto& [text, cell] : family.textsOn) {
        EXPECT_GE(Contrast(map->Map(text), map->Map(cell)), 4.5) << Hex(text) << " on " << Hex(cell);
      }
    }
  }
}

TEST(ColorSchemeTable, NamesReadBackAndNothingElseIsAScheme) {
  for (const ColorScheme scheme : kColorSchemes) EXPECT_EQ(ParseColorScheme(ColorSchemeName(scheme)), scheme);
  // Matching is exact: a changed case, a trailing space or an unknown name is rejected.
  for (const char* bad : {"", "none", "White-on-black", "white-on-black ", "black-on-white", "yellow"})
    EXPECT_FALSE(ParseColorScheme(bad).has_value()) << bad;
  // None has no map in either family, so the picture goes undrawn by any map.
  EXPECT_EQ(ColorSchemeMap(ColorScheme::None, 11), nullptr);
  EXPECT_EQ(ColorSchemeMap(ColorScheme::None, 100), nullptr);
}

TEST(ColorSchemeTable, ControlsOutsideThePictureRead) {
  for (const ColorScheme scheme : kColorSchemes) {
    const SchemeColors c = ColorSchemeColors(scheme);
    // Text outside the picture needs 7:1 against its background and the accent needs 4.5:1.
    EXPECT_GE(Contrast(c.text, c.background), 7.0) << ColorSchemeName(scheme);
    EXPECT_GE(Contrast(c.accent, c.background), 4.5) << ColorSchemeName(scheme);
  }
}

TEST(ColorMap, AColourOutsideTheTableMapsAsItsNearestColour) {
  const ColorMap& map = *ColorSchemeMap(ColorScheme::WhiteOnBlack, 100);
  struct Case {
    Color colour;
    Color nearest;
  };
  for (const Case& c : std::vector<Case>{{{10, 10, 10}, colors::Black},
                                         {{250, 250, 250}, colors::White},
                                         {{0, 0, 100}, colors::Navy},
                                         {{200, 30, 30}, colors::Red},
                                         {{128, 128, 128}, colors::Navy}}) {
    // The colour is compared with the mapped nearest colour, not with the nearest itself, because
    // the map changes both.
    EXPECT_EQ(map.Map(c.colour), map.Map(c.nearest)) << Hex(c.colour);
  }
}

// --- The pictures. ---

using Host = testing::StandInHost<RasterCanvas>;

// A user's actions: a menu command by its index in kMenuCommands (-1 for none), a choice, a
// release and then movements.
struct Actions {
  int command;
  int choice;  // 0..2
  int releaseX;
  std::vector<std::pair<int, int>> moves;
};

void Perform(FormLogic& form, const Actions& a) {
  // handler is a pointer to a FormLogic member, called on this form.
  if (a.command >= 0) (form.*kMenuCommands[a.command].handler)();
  form.CheckChoice(a.choice);
  // The release is always at y = 0, before any movement.
  form.Image1MouseUp(MouseButton::Left, a.releaseX, 0);
  for (const auto& [x, y] : a.moves) form.Image1MouseMove(x, y);
}

// Every view in every choice, at places that draw every element: the labels near the edges,
// the tangent's hold, a pointer far off the area.
std::vector<Actions> EveryView() {
  std::vector<Actions> all;
  // The first nine menu commands, three choices and three places each give 81 action lists, plus
  // one with no view.
  for (int command = 0; command < 9; ++command) {
    for (int choice = 0; choice < 3; ++choice) {
      all.push_back({command, choice, 200 + 40 * choice, {{300, 200}, {640, 80}}});
      all.push_back({command, choice, 500, {{101, 230}, {40, 380}}});
      // The pointer far off the area tests that drawing copes with coordinates well outside it.
      all.push_back({command, choice, -7, {{179, 299}, {-100000, 2000000}}});
    }
  }
  all.push_back({-1, 0, 0, {{10, 10}}});  // no view: the area before any command
  return all;
}

PixelBuffer OddlyColouredPi() {
  // A picture of pi from a file in colours the views never draw: each maps as its nearest.
  PixelBuffer p = BuiltInPiPicture();
  // These three pixels are in colours the views never draw, so the map has to pick the nearest
  // colour for each.
  p.Set(0, 0, {30, 30, 200});
  p.Set(1, 0, {200, 20, 20});
  p.Set(5, 5, {128, 128, 128});
  return p;
}

Color Unpack(std::uint32_t p) {
  // Bits 16–23 are red, 8–15 green and 0–7 blue, and the top byte is ignored. For example,
  // 0xFF123456 gives (0x12, 0x34, 0x56).
  return {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8), static_cast<std::uint8_t>(p)};
}

// Every pixel of `mapped` is the table's colour for the same pixel of `plain`.
void ExpectMapped(const RasterCanvas& plain, const RasterCanvas& mapped, const ColorMap& map) {
  // At most five failures are reported, so a wholly wrong picture does not flood the log.
  int wrong = 0;
  std::uint32_t lastFrom = 0, lastTo = 0;
  for (int y = 0; y < plain.Height() && wrong < 5; ++y) {
    const std::uint32_t* from = plain.Pixels() + y * plain.Stride();
    const std::uint32_t* to = mapped.Pixels() + y * mapped.Stride();
    for (int x = 0; x < plain.Width() && wrong < 5; ++x) {
      // The mapped value is reused while neighbouring pixels repeat. lastTo of 0 means none is
      // computed yet, because once computed its top byte is always set.
      if (from[x] != lastFrom || lastTo == 0) {
        const Color m = map.Map(Unpack(from[x]));
        lastFrom = from[x];
        lastTo = 0xFF000000u | (std::uint32_t{m.r} << 16) | (std::uint32_t{m.g} << 8) | m.b;
      }
      if (to[x] != lastTo) {
        ++wrong;
        ADD_FAILURE() << "pixel " << x << "," << y << " is " << Hex(Unpack(to[x])) << ", the table gives "
                      << Hex(Unpack(lastTo)) << " for " << Hex(Unpack(from[x]));
      }
    }
  }
}

TEST(ColorSchemePictures, EveryPictureIsTheDefaultPictureMappedByTheTable) {
  for (const PixelBuffer& pi : {BuiltInPiPicture(), OddlyColouredPi()}) {
    for (const Actions& actions : EveryView()) {
      Host plain;
      plain.picture = pi;
      FormLogic plainForm(plain);
      plainForm.Start();
      Perform(plainForm, actions);
      // The map is chosen by the view the plain form actually drew, since an action list can end
      // in any view.
      const int viewMode = plainForm.DrawnState().ViewMode;
      for (const ColorScheme scheme : kColorSchemes) {
        SCOPED_TRACE(std::string(ColorSchemeName(scheme)) + " view " + std::to_string(viewMode) + " choice " +
                     std::to_string(actions.choice));
        Host mapped;
        mapped.picture = pi;
        FormLogic form(mapped);
        // The scheme is set before Start, so even the first picture is drawn in it.
        form.SetColorScheme(scheme);
        form.Start();
        Perform(form, actions);
        const ColorMap& map = *ColorSchemeMap(scheme, viewMode);
        ExpectMapped(plain.canvas, mapped.canvas, map);
      }
    }
  }
}

// The whole picture as bytes.
std::vector<std::uint32_t> Bytes(const RasterCanvas& c) {
  std::vector<std::uint32_t> out;
  // Only Width words of each row are copied, so words between Width and Stride never take part in
  // the comparison.
  for (int y = 0; y < c.Height(); ++y) out.insert(out.end(), c.Pixels() + y * c.Stride(), c.Pixels() + y * c.Stride() + c.Width());
  return out;
}

TEST(ColorSchemePictures, ASwitchRedrawsTheSamePictureAndSwitchingOffGivesTheDefaultBack) {
  struct Case {
    const char* name;
    Actions actions;
  };
  for (const Case& c : std::vector<Case>{{"quadratic, labels", {0, 0, 300, {{200, 300}}}},
                                         {"sine, digits and pi", {6, 2, 0, {{150, 250}}}},
                                         {"no view", {-1, 0, 0, {{5, 5}}}}}) {
    SCOPED_TRACE(c.name);
    Host plain;
    plain.picture = BuiltInPiPicture();
    FormLogic plainForm(plain);
    plainForm.Start();
    Perform(plainForm, c.actions);

    Host host;
    host.picture = BuiltInPiPicture();
    FormLogic form(host);
    form.Start();
    Perform(form, c.actions);
    // A choice after the last movement waits for the next one, whatever the colours do.
    form.CheckChoice(1);
    for (const ColorScheme scheme : {ColorScheme::GreenOnBlack, ColorScheme::WhiteOnBlack}) {
      Host fresh;
      fresh.picture = BuiltInPiPicture();
      FormLogic freshForm(fresh);
      freshForm.SetColorScheme(scheme);
      freshForm.Start();
      Perform(freshForm, c.actions);
      // Switching scheme must cause exactly one redraw, at the last movement's point, giving the
      // same bytes as a form that had the scheme from the start.
      const std::size_t redraws = host.redraws.size();
      form.SetColorScheme(scheme);
      ASSERT_EQ(host.redraws.size(), redraws + 1);
      EXPECT_EQ(host.redraws.back(), c.actions.moves.back());
      EXPECT_TRUE(Bytes(host.canvas) == Bytes(fresh.canvas)) << ColorSchemeName(scheme);
    }
    // Switching back to None must give back the plain form's bytes.
    form.SetColorScheme(ColorScheme::None);
    EXPECT_TRUE(Bytes(host.canvas) == Bytes(plain.canvas));
    // The next picture is the default one too: the text is black again.
    form.Image1MouseMove(260, 180);
    plainForm.CheckChoice(1);
    plainForm.Image1MouseMove(260, 180);
    EXPECT_TRUE(Bytes(host.canvas) == Bytes(plain.canvas));
  }
}

TEST(ColorSchemePictures, TheVectorPictureTakesTheSameColours) {
  // Each colour written in the default SVG becomes the table's in the scheme's; the rest of the
  // document (coordinates, texts, elements) is the same, the embedded picture of pi aside.
  auto svg = [](ColorScheme scheme, int command) {
    testing::StandInHost<SvgCanvas> host;
    host.picture = BuiltInPiPicture();
    FormLogic form(host);
    form.SetColorScheme(scheme);
    form.Start();
    Perform(form, {command, 0, 250, {{300, 200}}});
    return host.canvas.Document();
  };
  auto withoutImages = [](std::string doc) {
    // Each embedded image's data, from "base64," up to its closing quote, is cut out, because the
    // picture of pi differs between schemes.
    for (std::size_t at; (at = doc.find("base64,")) != std::string::npos;) doc.erase(at, doc.find('"', at) - at);
    return doc;
  };
  for (const int command : {0, 7}) {
    const std::string plain = svg(ColorScheme::None, command);
    // Command 0 draws view mode 11 and command 7 draws 200; each picks its map.
    const int viewMode = command == 0 ? 11 : 200;
    for (const ColorScheme scheme : kColorSchemes) {
      const ColorMap& map = *ColorSchemeMap(scheme, viewMode);
      std::string expected = withoutImages(plain);
      // Each attribute written as ="#RRGGBB is replaced by its mapped colour: the six digits start
      // at at + 3, the # sits at at + 2, and at += 9 steps past =, the quote, the # and the six
      // digits.
      for (std::size_t at = 0; (at = expected.find("=\"#", at)) != std::string::npos; at += 9) {
        const unsigned v = std::stoul(expected.substr(at + 3, 6), nullptr, 16);
        const Color mapped = map.Map({static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
                                      static_cast<std::uint8_t>(v)});
        expected.replace(at + 2, 7, Hex(mapped));
      }
      EXPECT_EQ(withoutImages(svg(scheme, command)), expected) << ColorSchemeName(scheme) << " " << command;
    }
  }
}

TEST(ColorSchemePictures, WithoutASchemeNothingStandsInFront) {
  // The default picture's calls reach the surface as the views make them: no colour call more.
  testing::StandInHost<TraceCanvas> host;
  FormLogic form(host);
  form.Start();
  form.S2Click();
  // rfind with position 0 finds only a line that starts with text_color, so no such line may
  // appear without a scheme.
  for (const std::string& line : host.canvas.Lines()) EXPECT_EQ(line.rfind("text_color", 0), std::string::npos);
}

// --- kansu-render --colors, end to end. ---

QImage RenderPng(const QTemporaryDir& dir, const std::string& script, const std::vector<std::string>& more,
                 const char* name) {
  testing::ChildOptions o;
  const std::string out = dir.filePath(name).toStdString();
  // The PNG goes into the test's temporary folder, and any further arguments come after the fixed
  // ones.
  o.args = {"--assets", KANSU_SOURCE_DIR "/assets", "-e", script, "--png", out};
  o.args.insert(o.args.end(), more.begin(), more.end());
  const testing::ChildResult r = testing::RunChild(o);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // Both images are converted to RGB32, so their pixels compare as the same kind of value.
  return QImage(QString::fromStdString(out)).convertToFormat(QImage::Format_RGB32);
}

TEST(RenderColors, ThePngIsTheDefaultPngMappedByTheTable) {
  QTemporaryDir dir;
  struct Case {
    const char* script;
    int viewMode;
  };
  // Each script comes with the view mode its last picture is drawn in, so the right map is chosen.
  // The empty script and a bare move use 0.
  for (const Case& c : std::vector<Case>{{"menu U3; click 2; up 300 0; move 200 100", 32},
                                         {"menu T1; move 140 150", 300},
                                         {"", 0},
                                         {"move 3 4", 0}}) {
    const QImage plain = RenderPng(dir, c.script, {}, "plain.png");
    for (const ColorScheme scheme : kColorSchemes) {
      SCOPED_TRACE(std::string(c.script) + " " + std::string(ColorSchemeName(scheme)));
      // Each scheme writes over the same mapped.png, checked before the next scheme runs.
      const QImage mapped = RenderPng(dir, c.script, {"--colors", std::string(ColorSchemeName(scheme))}, "mapped.png");
      ASSERT_EQ(mapped.size(), plain.size());
      const ColorMap& map = *ColorSchemeMap(scheme, c.viewMode);
      int wrong = 0;
      for (int y = 0; y < plain.height() && wrong < 5; ++y) {
        for (int x = 0; x < plain.width() && wrong < 5; ++x) {
          const QRgb p = plain.pixel(x, y);
          const Color want = map.Map({static_cast<std::uint8_t>(qRed(p)), static_cast<std::uint8_t>(qGreen(p)),
                                      static_cast<std::uint8_t>(qBlue(p))});
          if (mapped.pixel(x, y) != qRgb(want.r, want.g, want.b)) {
            ++wrong;
            ADD_FAILURE() << "pixel " << x << "," << y;
          }
        }
      }
    }
  }
}

TEST(RenderColors, AnUnknownSchemeIsABadArgumentAndWritesNothing) {
  QTemporaryDir dir;
  for (const char* bad : {"black-on-white", "", "WHITE-ON-BLACK"}) {
    testing::ChildOptions o;
    const std::string out = dir.filePath("never.png").toStdString();
    o.args = {"--assets", KANSU_SOURCE_DIR "/assets", "-e", "menu D1", "--png", out, "--colors", bad};
    const testing::ChildResult r = testing::RunChild(o);
    // An unknown name exits with 2, says so on stderr and leaves no PNG behind. The name matches
    // exactly, so the upper-case spelling is rejected too.
    EXPECT_EQ(r.exitCode, 2) << bad;
    EXPECT_NE(r.err.find("unknown colour scheme"), std::string::npos) << r.err;
    EXPECT_FALSE(QFile::exists(QString::fromStdString(out)));
  }
  testing::ChildOptions o;
  // --colors with no value after it also exits with 2.
  o.args = {"-e", "menu D1", "--colors"};
  EXPECT_EQ(testing::RunChild(o).exitCode, 2);
}

TEST(RenderColors, TheTraceShowsTheColoursDrawn) {
  // The trace is what reaches the surface: the scheme's colours, and the text's before each text.
  testing::ChildOptions o;
  o.args = {"--assets", KANSU_SOURCE_DIR "/assets", "-e", "menu D1; move 300 200", "--trace", "--colors",
            "yellow-on-black"};
  const testing::ChildResult r = testing::RunChild(o);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The trace has to show the scheme's colours: after the move, the black background fill comes
  // first and the next brush colour follows it.
  EXPECT_NE(r.out.find("draw 300 200\nfont_size 12\nbrush_color #000000\nfill_rect 0 0 730 600\nbrush_color #245D91\n"),
            std::string::npos)
      << r.out;
  // Before each text, the trace sets the text colour after the brush colour.
  EXPECT_NE(r.out.find("brush_color #5C4A00\ntext_color #FFFF00\ntext_out "), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("#000080"), std::string::npos);
}

}  // namespace
}  // namespace kansu
