#include "web/page_host.h"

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
  kansu_page_choice_caption(index, caption.data(), static_cast<int>(caption.size()));
}

void PageHost::ShowChoiceChecked(int index) { kansu_page_choice_checked(index); }

void PageHost::ShowImage1Hint(bool on) {
  const std::string_view text = on ? FormLogic::kHintText : std::string_view();
  kansu_page_hint(text.data(), static_cast<int>(text.size()));
}

void PageHost::Image1Redrawn(int X, int Y) {
  if (logic_) drawn_ = Drawn{logic_->State(), X, Y};
  kansu_page_redrawn();
}

void PageHost::ViewOpened() { kansu_page_view_opened(); }

const std::uint8_t* PageHost::PictureRgba() {
  if (!surface_) return nullptr;
  const int width = surface_->Width();
  const int height = surface_->Height();
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  rgba_.resize(count);
  // 0xFFRRGGBB in memory (little-endian) is B, G, R, A; ImageData wants R, G, B, A: swap the
  // red and blue bytes, two pixels at a time (the copy costs about as much as a light redraw).
  const std::uint32_t* pixels = surface_->Pixels();
  std::uint32_t* target = rgba_.data();
  constexpr std::uint64_t kKeep = 0xFF00FF00FF00FF00u;
  constexpr std::uint64_t kLow = 0x000000FF000000FFu;
  for (int y = 0; y < height; ++y) {
    const std::uint32_t* source = pixels + y * surface_->Stride();
    int x = 0;
    for (; x + 2 <= width; x += 2) {
      std::uint64_t p;
      std::memcpy(&p, source + x, sizeof p);
      p = (p & kKeep) | ((p >> 16) & kLow) | ((p & kLow) << 16);
      std::memcpy(target, &p, sizeof p);
      target += 2;
    }
    for (; x < width; ++x) {
      const std::uint32_t p = source[x];
      *target++ = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
    }
  }
  return reinterpret_cast<const std::uint8_t*>(rgba_.data());
}

}  // namespace kansu
