#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace kansu::raster {

// The glyphs of the surface's text face, as checked-in bitmaps.
//
// The face is IPAGothic (fonts-ipafont-gothic), the fixed-pitch Japanese Gothic, at a 16-pixel
// em (12 points at 96 dots per inch), rendered without antialiasing: a glyph is a set of ink
// pixels and nothing else. The atlas holds every character the views write; it is generated
// from the font by kansu-glyph-atlas (tools/) into glyph_atlas.inc, and a test renders the
// glyphs afresh from the installed font and compares.
//
// Every glyph shares the cell of the face: kAtlasCellHeight rows, the baseline kAtlasAscent
// rows below the cell's top. A glyph's ink is given row by row over that cell; bit i of a row
// is the column `inkLeft + i` relative to the glyph's origin (the left edge of its cell), so ink
// may reach left of the origin or right of the advance (it is cut only by the cell of the whole
// text).
inline constexpr int kAtlasPixelSize = 16;
inline constexpr int kAtlasCellHeight = 17;
inline constexpr int kAtlasAscent = 14;

struct AtlasGlyph {
  char32_t codepoint;
  int advance;   // pixels from this glyph's origin to the next one's
  int inkLeft;   // column of bit 0 of the rows, relative to the origin
  std::array<std::uint32_t, kAtlasCellHeight> rows;
};

// The atlas, sorted by code point.
std::span<const AtlasGlyph> AtlasGlyphs();
// The glyph of a character, or nullptr when the atlas does not hold it.
const AtlasGlyph* FindGlyph(char32_t codepoint);

}  // namespace kansu::raster
