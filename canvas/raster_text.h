#pragma once

#include <QFont>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kansu::raster {

// A text rendered once, as the black pixels of its cell.
//
// The cell is `width` (the text's advance) by `height` (the font's ascent plus descent) pixels,
// the baseline `ascent` pixels below its top. `ink` holds the runs of black pixels inside the
// cell, row by row; nothing of the glyphs outside the cell is kept.
struct GlyphRun {
  struct Ink {
    int row;
    int first;  // first column, included
    int last;   // last column, included
  };
  int width = 0;
  int height = 0;
  int ascent = 0;
  std::vector<Ink> ink;
};

// The text face of the drawing surface and a cache of rendered texts.
//
// The face is IPAGothic (fonts-ipafont-gothic), falling back to IPAPGothic: named explicitly,
// because an unknown family falls back to a face without Japanese glyphs. The fixed-pitch face,
// not the proportional one: the labels' full-width digits take a full 16-pixel cell, so the cell
// of the "３" of 3pi/2 reaches over the tick at column 576 as the stage is laid out to do. Glyphs are rendered
// without antialiasing, so a text is black pixels on its cell and nothing else. The pixel size
// is points * 4 / 3 (96 dots per inch: 12 points are 16 pixels), between 1 and 1000.
//
// The views write a handful of fixed texts a few times per redraw; rendering each once and
// replaying its ink keeps text out of the redraw's cost. Needs a QGuiApplication.
class TextRenderer {
 public:
  TextRenderer();

  static int PixelSizeForPoints(int points);

  // The rendered text at the given pixel size. The reference stays valid until the next call.
  const GlyphRun& Render(std::string_view utf8, int pixelSize);

  // The family Qt actually resolved for the surface's face (for checks and diagnostics).
  QString ResolvedFamily(int pixelSize) const;

 private:
  QFont FontFor(int pixelSize) const;

  static constexpr std::size_t kMaxEntries = 512;
  std::unordered_map<std::string, GlyphRun> cache_;
};

}  // namespace kansu::raster
