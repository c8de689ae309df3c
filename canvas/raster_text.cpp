#include "canvas/raster_text.h"

#include <algorithm>
#include <climits>

#include "canvas/canvas.h"
#include "canvas/glyph_atlas.h"
#include "canvas/utf8.h"

namespace kansu::raster {

namespace {

// The box drawn for a character the atlas does not hold: columns 1..14, rows 1..15.
constexpr AtlasGlyph kMissingGlyph = {
    0, kAtlasPixelSize, 0,
    {0x0000, 0x7FFE, 0x4002, 0x4002, 0x4002, 0x4002, 0x4002, 0x4002, 0x4002, 0x4002, 0x4002,
     0x4002, 0x4002, 0x4002, 0x4002, 0x7FFE, 0x0000}};

// The smallest integer >= n / d, for d > 0 and any sign of n.
constexpr std::int64_t CeilDiv(std::int64_t n, std::int64_t d) { return n >= 0 ? (n + d - 1) / d : -(-n / d); }

}  // namespace

std::u32string DecodeUtf8(std::string_view utf8) {
  std::u32string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) out.push_back(NextChar(utf8, i));
  return out;
}

int TextRenderer::PixelSizeForPoints(int points) { return TextPixelSize(points); }

const GlyphRun& TextRenderer::Render(std::string_view utf8, int pixelSize) {
  constexpr std::size_t kKeptTexts = 8;
  constexpr std::size_t kKeptBytes = 64;  // longer texts are laid out every time
  const GlyphRun* run = nullptr;
  for (const Kept& k : kept_) {
    if (k.text == utf8) run = &k.run;
  }
  if (!run) {
    Layout16(utf8);
    run = &run16_;
    if (utf8.size() <= kKeptBytes) {
      if (kept_.size() < kKeptTexts) kept_.emplace_back();
      Kept& k = kept_[next_ % kept_.size()];
      next_ = (next_ + 1) % kKeptTexts;
      k.text.assign(utf8);
      k.run = run16_;
      run = &k.run;
    }
  }
  pixelSize = std::clamp(pixelSize, 1, kMaxTextPixelSize);
  if (pixelSize == kAtlasPixelSize) return *run;
  Scale(*run, pixelSize);
  return scaled_;
}

void TextRenderer::Layout16(std::string_view utf8) {
  run16_.height = kAtlasCellHeight;
  run16_.ascent = kAtlasAscent;
  run16_.ink.clear();

  // The cell's width saturates at INT_MAX; glyphs whose origin lies beyond it are left out (a
  // text of over a hundred million characters).
  glyphs_.clear();
  std::int64_t width = 0;
  for (std::size_t i = 0; i < utf8.size() && width < INT_MAX;) {
    const AtlasGlyph* glyph = FindGlyph(NextChar(utf8, i));
    if (!glyph) glyph = &kMissingGlyph;
    glyphs_.push_back(glyph);
    width += glyph->advance;
  }
  run16_.width = static_cast<int>(std::min<std::int64_t>(width, INT_MAX));

  for (int row = 0; row < kAtlasCellHeight; ++row) {
    rowInk_.clear();
    std::int64_t origin = 0;
    for (const AtlasGlyph* glyph : glyphs_) {
      std::uint32_t bits = glyph->rows[static_cast<std::size_t>(row)];
      // Each run of set bits, cut to the cell of the whole text.
      int bit = 0;
      while (bits != 0) {
        const int skip = __builtin_ctz(bits);
        bits >>= skip;
        bit += skip;
        const int length = bits == 0xFFFFFFFFu ? 32 : __builtin_ctz(~bits);
        const std::int64_t first = std::max<std::int64_t>(origin + glyph->inkLeft + bit, 0);
        const std::int64_t last = std::min<std::int64_t>(origin + glyph->inkLeft + bit + length - 1, run16_.width - 1);
        if (first <= last) rowInk_.push_back({row, static_cast<int>(first), static_cast<int>(last)});
        bits = length == 32 ? 0 : bits >> length;
        bit += length;
      }
      origin += glyph->advance;
    }
    // Ink reaching past a glyph's advance can overlap its neighbour's: merge the row's runs.
    std::sort(rowInk_.begin(), rowInk_.end(), [](const GlyphRun::Ink& a, const GlyphRun::Ink& b) { return a.first < b.first; });
    for (const GlyphRun::Ink& ink : rowInk_) {
      if (!run16_.ink.empty() && run16_.ink.back().row == row &&
          static_cast<std::int64_t>(ink.first) <= static_cast<std::int64_t>(run16_.ink.back().last) + 1) {
        run16_.ink.back().last = std::max(run16_.ink.back().last, ink.last);
      } else {
        run16_.ink.push_back(ink);
      }
    }
  }
}

void TextRenderer::Scale(const GlyphRun& source, int pixelSize) {
  const std::int64_t size = pixelSize;
  scaled_.width = static_cast<int>(std::min<std::int64_t>(source.width * size / kAtlasPixelSize, INT_MAX));
  scaled_.height = static_cast<int>(kAtlasCellHeight * size / kAtlasPixelSize);
  scaled_.ascent = static_cast<int>(kAtlasAscent * size / kAtlasPixelSize);
  scaled_.ink.clear();
  // Scaled pixel X samples the 16-pixel column (2X + 1) * 8 / size, rounded down. So source
  // column s covers the scaled columns from ceil((s * size - 8) / 16) up to the next one's first.
  const auto firstScaled = [&](std::int64_t s) { return CeilDiv(s * size - 8, 16); };
  std::size_t at = 0;  // first ink run of the current source row
  for (int y = 0; y < scaled_.height; ++y) {
    const int sourceRow = static_cast<int>((2 * static_cast<std::int64_t>(y) + 1) * 8 / size);
    while (at < source.ink.size() && source.ink[at].row < sourceRow) ++at;
    for (std::size_t k = at; k < source.ink.size() && source.ink[k].row == sourceRow; ++k) {
      const std::int64_t first = std::max<std::int64_t>(firstScaled(source.ink[k].first), 0);
      const std::int64_t last = std::min<std::int64_t>(firstScaled(source.ink[k].last + std::int64_t{1}) - 1, scaled_.width - 1);
      if (first <= last) scaled_.ink.push_back({y, static_cast<int>(first), static_cast<int>(last)});
    }
  }
}

}  // namespace kansu::raster
