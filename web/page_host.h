#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/form_logic.h"
#include "app/view_state.h"
#include "canvas/pixel_buffer.h"
#include "canvas/raster_canvas.h"

namespace kansu {

// The page's side of the form: it owns the drawing area's surface and the hidden image's
// picture, and mirrors the choice buttons and the hint into the page (web/page_library.js).
//
// The surface does not exist until the form first draws; the page's canvas stays blank in the
// window's background colour until then. After a redraw the page asks for the picture as
// RGBA bytes (the canvas's ImageData order), converted from the surface's 0xFFRRGGBB pixels,
// and for the rectangles that changed, so that it copies only those into its canvas: the copy
// into the canvas costs more than most redraws.
//
// The host also keeps what made the picture on the screen: the view state and the position of
// the last redraw (a choice or a release after it shows only at the next one). The page's
// address and its SVG are made from that, not from the state as it is now.
class PageHost final : public FormHost {
 public:
  // What the last redraw drew: DrawView(state, X, Y).
  struct Drawn {
    ViewState state;
    int X = 0;
    int Y = 0;
  };

  explicit PageHost(PixelBuffer piPicture);

  // The form whose state the host records at each redraw; set once, before the first command.
  void Attach(const FormLogic& logic) { logic_ = &logic; }

  Canvas& Image1Canvas() override;
  const PixelBuffer& Image2Picture() const override { return image2_; }
  void ShowChoiceCaption(int index, std::string_view caption) override;
  // The hint last shown (empty for none), and the caption last shown on choice button `index`
  // (0..2), empty before the form set one.
  std::string_view Hint() const { return hint_; }
  const std::string& ChoiceCaption(int index) const { return captions_[static_cast<std::size_t>(index)]; }
  void ShowChoiceChecked(int index) override;
  void ShowImage1Hint(bool on) override;
  void Image1Redrawn(int X, int Y) override;
  void ViewOpened() override;

  // Makes the surface and the picture's bytes before the form first draws, so that its first
  // redraw allocates nothing; shows nothing, and PictureRgba stays null until that redraw.
  void Prepare();

  // Before the first redraw, once prepared: the bytes PictureRgba will return, an opaque white
  // picture of the surface's size, for the page to copy where nothing shows it (the canvas's
  // first copy of an opaque picture costs more than a later one); null otherwise.
  const std::uint8_t* PreparedRgba() const;

  // The surface as 730 x 600 RGBA bytes, rows top to bottom, valid until the next call of any
  // member; null before the first redraw. Brings the picture up to date with the surface and
  // records what differs from the picture of the previous call (at the first, from an opaque
  // white picture: a page shows the first picture on opaque white).
  const std::uint8_t* PictureRgba();
  // The rectangles the last PictureRgba changed, as a count followed by x, y, width and height
  // of each, in surface pixels; they do not overlap, and no changed pixel lies outside them.
  // Valid until the next call of PictureRgba.
  const std::int32_t* PictureChanges() const { return changes_.data(); }

  // The grain of the change record: a pixel that changed makes its tile of kTileWidth x
  // kTileHeight pixels part of a rectangle. Calls into the canvas cost little; pixels cost.
  static constexpr int kTileWidth = 32;
  static constexpr int kTileHeight = 16;

  // The last redraw; null before the first.
  const Drawn* LastDrawn() const { return drawn_ ? &*drawn_ : nullptr; }

 private:
  const FormLogic* logic_ = nullptr;
  std::array<std::string, 3> captions_;
  std::string_view hint_;
  bool redrawn_ = false;  // the surface holds a picture of the form
  std::optional<Drawn> drawn_;
  // The picture shown, before there is one: opaque white in both copies (count pixels), made once.
  void ShowOpaqueWhite(std::size_t count);
  // Converts the changed spans and marks the tiles in which a pixel differs; returns how many.
  int UpdateTiles(const std::vector<RasterCanvas::RowSpan>& spans);
  // Columns [first, last] of one row, within one tile: where the surface's pixels differ from
  // those shown, both copies take them (the canvas's in its byte order). True when any differed.
  static bool UpdatePart(const std::uint32_t* source, std::uint32_t* shown, std::uint32_t* target,
                         int first, int last);
  // The marked tiles as rectangles: runs of tiles in a band of rows, joined with the run of the
  // band above when it has the same columns.
  void CollectRectangles();

  std::unique_ptr<RasterCanvas> surface_;
  PixelBuffer image2_;
  std::vector<std::uint32_t> rgba_;   // the picture shown, as the canvas's RGBA bytes
  std::vector<std::uint32_t> shown_;  // the same picture as the surface's pixels
  std::vector<std::uint8_t> tiles_;  // one per tile, row of tiles after row of tiles
  std::vector<std::int32_t> changes_{0};
};

}  // namespace kansu
