#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kansu::raster {

struct AtlasGlyph;

// A text laid out for the surface, as the black pixels of its cell.
//
// The cell is `width` (the text's advance) by `height` (the face's ascent plus descent) pixels,
// the baseline `ascent` pixels below its top. `ink` holds the runs of black pixels inside the
// cell, row by row, left to right; nothing of the glyphs outside the cell is kept.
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

// The characters of a UTF-8 text, as kansu::NextChar (canvas/utf8.h) reads them: every byte
// that does not begin a well-formed sequence gives one U+FFFD.
std::u32string DecodeUtf8(std::string_view utf8);

// The text face of the drawing surface, from the glyph atlas (glyph_atlas.h): IPAGothic, the
// fixed-pitch Japanese Gothic, at 16 pixels without antialiasing. The fixed-pitch face, not the
// proportional one: the labels' full-width digits take a full 16-pixel cell, so the cell of the
// "３" of 3pi/2 reaches over the tick at column 576 as the stage is laid out to do.
//
// Glyphs are placed one after the other at their advances, and the ink of all of them is cut to
// the cell of the whole text. A character the atlas does not hold (and every malformed byte of
// the UTF-8) is drawn as a box: a 16-pixel advance with a one-pixel outline from column 1 to 14
// and from row 1 to 15 of the cell, so a missing glyph is seen, never silently dropped.
//
// The pixel size is points * 4 / 3 (96 dots per inch: 12 points are 16 pixels), between 1 and
// 1000. The views use 12 points only. At any other size the 16-pixel layout of the text (cell,
// advances, ink) is scaled by nearest neighbour: pixel (X, Y) of the scaled cell, of width
// width16 * size / 16 and height 17 * size / 16 (rounded down), takes the 16-pixel cell's pixel
// under its centre, ((2X + 1) * 8 / size, (2Y + 1) * 8 / size) rounded down; the ascent scales
// the same way.
class TextRenderer {
 public:
  static int PixelSizeForPoints(int points);

  // The laid-out text at the given pixel size. The reference stays valid until the next call.
  const GlyphRun& Render(std::string_view utf8, int pixelSize);

 private:
  void Layout16(std::string_view utf8);                 // into run16_
  void Scale(const GlyphRun& source, int pixelSize);  // a 16-pixel layout into scaled_

  GlyphRun run16_;
  GlyphRun scaled_;
  // The 16-pixel layouts of the last few short texts: a view writes the same few labels on every
  // redraw, each laid out once. `next` is the entry replaced next.
  struct Kept {
    std::string text;
    GlyphRun run;
  };
  std::vector<Kept> kept_;
  std::size_t next_ = 0;
  std::vector<const AtlasGlyph*> glyphs_;  // of the text being laid out, each looked up once
  std::vector<GlyphRun::Ink> rowInk_;
};

}  // namespace kansu::raster
