#include "web/page_host.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>

#include "web/page_calls.h"

namespace kansu {

PageHost::PageHost(PixelBuffer piPicture) : image2_(std::move(piPicture)) {}

Canvas& PageHost::Image1Canvas() {
  if (!surface_) surface_ = std::make_unique<RasterCanvas>();
  return *surface_;
}

void PageHost::ShowChoiceCaption(int index, std::string_view caption) {
  if (index >= 0 && index < static_cast<int>(captions_.size())) captions_[static_cast<std::size_t>(index)] = caption;
  kansu_page_choice_caption(index, caption.data(), static_cast<int>(caption.size()));
}

void PageHost::ShowChoiceChecked(int index) { kansu_page_choice_checked(index); }

void PageHost::ShowImage1Hint(bool on) {
  const std::string_view text = on ? FormLogic::kHintText : std::string_view();
  hint_ = text;
  kansu_page_hint(text.data(), static_cast<int>(text.size()));
}

void PageHost::Image1Redrawn(int X, int Y) {
  redrawn_ = true;
  if (logic_) drawn_ = Drawn{logic_->DrawnState(), X, Y};
  kansu_page_redrawn();
}

void PageHost::ViewOpened() { kansu_page_view_opened(); }

void PageHost::Prepare() {
  Image1Canvas();
  const std::size_t count = static_cast<std::size_t>(surface_->Width()) * static_cast<std::size_t>(surface_->Height());
  ShowOpaqueWhite(count);
}

void PageHost::ShowOpaqueWhite(std::size_t count) {
  if (rgba_.size() == count) return;
  rgba_.assign(count, 0xFFFFFFFFu);   // R, G, B, A
  shown_.assign(count, 0xFFFFFFFFu);  // the surface's white
}

const std::uint8_t* PageHost::PreparedRgba() const {
  if (redrawn_ || rgba_.empty()) return nullptr;
  return reinterpret_cast<const std::uint8_t*>(rgba_.data());
}

const std::uint8_t* PageHost::PictureRgba() {
  changes_.assign(1, 0);
  if (!surface_ || !redrawn_) return nullptr;
  const std::size_t count = static_cast<std::size_t>(surface_->Width()) * static_cast<std::size_t>(surface_->Height());
  ShowOpaqueWhite(count);
  const int changedTiles = UpdateTiles(surface_->TakeChanges());
  const int tilesX = (surface_->Width() + kTileWidth - 1) / kTileWidth;
  const int tilesY = (surface_->Height() + kTileHeight - 1) / kTileHeight;
  // The first picture's rectangles are those that differ from opaque white, on which the page
  // then lays them (a view with a white background copies only what is drawn on it).
  if (changedTiles * 2 > tilesX * tilesY) {
    // Most of the picture: one copy of the whole is cheaper than many of its parts.
    changes_ = {1, 0, 0, surface_->Width(), surface_->Height()};
  } else if (changedTiles > 0) {
    CollectRectangles();
  }
  return reinterpret_cast<const std::uint8_t*>(rgba_.data());
}

namespace {

// Whether columns [first, last] of one row differ between two copies: four pixels at a time in
// two 64-bit words (WebAssembly has 64-bit integers), two loads a pair and no store.
bool Differs(const std::uint32_t* a, const std::uint32_t* b, int first, int last) {
  std::uint64_t difference = 0;
  int x = first;
  for (; x + 3 <= last; x += 4) {
    std::uint64_t a0, a1, b0, b1;
    std::memcpy(&a0, a + x, sizeof a0);
    std::memcpy(&a1, a + x + 2, sizeof a1);
    std::memcpy(&b0, b + x, sizeof b0);
    std::memcpy(&b1, b + x + 2, sizeof b1);
    difference |= (a0 ^ b0) | (a1 ^ b1);
  }
  for (; x <= last; ++x) difference |= a[x] ^ b[x];
  return difference != 0;
}

}  // namespace

bool PageHost::UpdatePart(const std::uint32_t* source, std::uint32_t* shown, std::uint32_t* target,
                          int first, int last) {
  if (!Differs(source, shown, first, last)) return false;
  // 0xFFRRGGBB in memory (little-endian) is B, G, R, A; ImageData wants R, G, B, A: swap the red
  // and blue bytes of what differs.
  for (int x = first; x <= last; ++x) {
    const std::uint32_t p = source[x];
    shown[x] = p;
    target[x] = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
  }
  return true;
}

int PageHost::UpdateTiles(const std::vector<RasterCanvas::RowSpan>& spans) {
  const int width = surface_->Width();
  const int tilesX = (width + kTileWidth - 1) / kTileWidth;
  const int tilesY = (surface_->Height() + kTileHeight - 1) / kTileHeight;
  tiles_.assign(static_cast<std::size_t>(tilesX) * static_cast<std::size_t>(tilesY), 0);
  int changed = 0;
  const std::uint32_t* pixels = surface_->Pixels();
  const std::vector<std::uint64_t>& blocks = surface_->TakenBlocks();
  const int blockShift = surface_->BlockShift();
  for (int y = 0; y < static_cast<int>(spans.size()); ++y) {
    const RasterCanvas::RowSpan span = spans[static_cast<std::size_t>(y)];
    if (span.Empty()) continue;
    const std::uint32_t* source = pixels + y * surface_->Stride();
    std::uint32_t* shown = shown_.data() + static_cast<std::ptrdiff_t>(y) * width;
    std::uint32_t* target = rgba_.data() + static_cast<std::ptrdiff_t>(y) * width;
    std::uint8_t* tileRow = tiles_.data() + static_cast<std::ptrdiff_t>(y / kTileHeight) * tilesX;
    // Only the blocks of columns drawn in (within the row's span), a tile's part at a time.
    RasterCanvas::ForEachRun(blocks[static_cast<std::size_t>(y)], [&](int block, int count) {
      const int runLast = std::min(span.right, ((block + count) << blockShift) - 1);
      const int runFirst = std::max(span.left, block << blockShift);
      // Most runs were drawn again as they were: one look at the whole run first.
      if (runFirst > runLast || !Differs(source, shown, runFirst, runLast)) return;
      for (int first = runFirst; first <= runLast;) {
        const int tile = first / kTileWidth;
        const int last = std::min(runLast, tile * kTileWidth + kTileWidth - 1);
        if (UpdatePart(source, shown, target, first, last) && tileRow[tile] == 0) {
          tileRow[tile] = 1;
          ++changed;
        }
        first = last + 1;
      }
    });
  }
  return changed;
}

void PageHost::CollectRectangles() {
  const int width = surface_->Width();
  const int height = surface_->Height();
  const int tilesX = (width + kTileWidth - 1) / kTileWidth;
  const int tilesY = (height + kTileHeight - 1) / kTileHeight;
  // The runs of the band above, as indices of their rectangles in changes_ (x, y, w, h from
  // 1 + 4 i), by their first tile; -1 where no run starts.
  std::vector<int> above(static_cast<std::size_t>(tilesX), -1);
  std::vector<int> current(static_cast<std::size_t>(tilesX), -1);
  int count = 0;
  for (int band = 0; band < tilesY; ++band) {
    std::fill(current.begin(), current.end(), -1);
    const std::uint8_t* row = tiles_.data() + static_cast<std::ptrdiff_t>(band) * tilesX;
    for (int first = 0; first < tilesX;) {
      if (row[first] == 0) {
        ++first;
        continue;
      }
      int last = first;
      while (last + 1 < tilesX && row[last + 1] != 0) ++last;
      const int x = first * kTileWidth;
      const int w = std::min((last + 1) * kTileWidth, width) - x;
      const int y = band * kTileHeight;
      const int h = std::min(kTileHeight, height - y);
      const int joined = above[static_cast<std::size_t>(first)];
      if (joined >= 0 && changes_[static_cast<std::size_t>(1 + 4 * joined + 2)] == w) {
        changes_[static_cast<std::size_t>(1 + 4 * joined + 3)] += h;
        current[static_cast<std::size_t>(first)] = joined;
      } else {
        changes_.insert(changes_.end(), {x, y, w, h});
        current[static_cast<std::size_t>(first)] = count++;
      }
      first = last + 1;
    }
    std::swap(above, current);
  }
  changes_[0] = count;
}

}  // namespace kansu
