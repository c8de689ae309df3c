/*
 * Exposes the generated glyph table and finds one character in it by binary search on code point,
 * which relies on the table being sorted by code point.
 */
#include "canvas/glyph_atlas.h"

#include <algorithm>

namespace kansu::raster {

namespace {
// kAtlas[], generated from the font (see glyph_atlas.h).
#include "canvas/glyph_atlas.inc"
}  // namespace

std::span<const AtlasGlyph> AtlasGlyphs() { return kAtlas; }

const AtlasGlyph* FindGlyph(char32_t codepoint) {
  const auto it = std::lower_bound(std::begin(kAtlas), std::end(kAtlas), codepoint,
                                   [](const AtlasGlyph& g, char32_t c) { return g.codepoint < c; });
  // A code point the table lacks gives nullptr.
  return it != std::end(kAtlas) && it->codepoint == codepoint ? &*it : nullptr;
}

}  // namespace kansu::raster
