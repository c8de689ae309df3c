#pragma once

// The surface's text face rendered by Qt: the source of the glyph atlas (kansu-glyph-atlas) and
// the reference its test compares with. Needs a QGuiApplication.

#include <QString>

#include <span>
#include <string>
#include <string_view>

#include "canvas/glyph_atlas.h"
#include "canvas/raster_text.h"

namespace kansu::glyphs {

// The family Qt resolves for the face: IPAGothic when fonts-ipafont-gothic is installed.
QString ResolvedFamily();

// The face's cell at the atlas size: height (ascent + descent) and ascent, in pixels.
struct CellMetrics {
  int height = 0;
  int ascent = 0;
};
CellMetrics Metrics();

// One character as an atlas glyph: its advance and its ink over the cell, rendered alone with
// room on both sides so that ink beyond the advance is kept. Throws std::runtime_error when the
// face does not resolve to IPAGothic or the ink spans more than 32 columns.
raster::AtlasGlyph RenderGlyph(char32_t codepoint);

// A whole text rendered in one go at the atlas size, as a cell of the text's advance by the
// cell height with its ink: how the surface drew text before the atlas, and what the atlas's
// composition of single glyphs must reproduce.
raster::GlyphRun RenderText(std::string_view utf8);

// The text of canvas/glyph_atlas.inc for these characters (sorted and made unique here).
std::string AtlasSource(std::span<const char32_t> codepoints);

}  // namespace kansu::glyphs
