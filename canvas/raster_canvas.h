#pragma once

#include <algorithm>
#include <bit>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "canvas/canvas.h"
#include "canvas/raster_ellipse.h"
#include "canvas/raster_line.h"
#include "canvas/raster_pen.h"
#include "canvas/raster_text.h"

namespace kansu {

// The real drawing surface: its own buffer of 32-bit pixels, white when created.
//
// A pixel is 0xFFRRGGBB in a std::uint32_t, rows top to bottom, Stride() pixels apart: the
// layout of QImage::Format_RGB32, so a toolkit can show the buffer without copying or converting
// it. Everything is rasterised here, straight into the buffer; every entry point
// clips once, so any int coordinate is allowed and a far-off shape costs no more than a near
// one. The rules:
//
// - FillRect: right and bottom edges excluded; empty when right <= left or bottom <= top.
// - LineTo with pen width 1: the Bresenham path from the current position (raster_line.h), the
//   end pixel left out; a zero-length line draws nothing.
// - LineTo with wider pens: the pen's round footprint (raster_pen.h) stamped at every point of
//   the same path, both ends included, so ends are round and chains of segments have no gaps.
//   A zero-length line draws one footprint. Widths below 1 draw as 1, above 255 as 255.
// - Ellipse(x1, y1, x2, y2): the pixels whose centres lie inside the ellipse inscribed in
//   (x1, y1)-(x2, y2) (raster_ellipse.h), so nothing leaves columns x1..x2-1 and rows
//   y1..y2-1. The outline, in the pen colour, is every pixel of that shape with a side
//   neighbour outside it (width 1; a closed curve); a pen of width w >= 2 also takes the pixels
//   outside the ellipse inscribed in the box shrunk by w on every side. The rest is the interior,
//   in the brush colour. An empty box draws nothing.
// - CopyRect: a plain pixel copy of the overlap of the two rectangles' sizes (taken from their
//   top-left corners), clipped to both the source picture and this surface.
// - TextOut: text in the text colour (black unless set) from the glyph atlas (TextRenderer, raster_text.h; size from
//   SetFontSize) with the top-left corner of its cell at (x, y) on an opaque cell of the brush
//   colour; nothing is drawn outside the cell. A character the atlas lacks shows as a box. The
//   current position moves to the end of the text.
// - Pens and brushes are solid and opaque.
//
// The background of a picture is what a whole-surface fill and the rectangles filled right after
// it (before any other drawing: the range band) lay down. It is written lazily, with the next
// drawing call, and only where it is needed: a background the same as the one before is not
// written again, only the pixels drawn over that one since are restored to it, and a background
// that differs only in its rectangles is rewritten only in the rows and columns where either one's
// rectangles lie or something was drawn. PixelAt and Pixels() always show everything drawn so far.
//
// The surface also records which pixels may have changed since a front end last showed them
// (TakeChanges), so that it copies only those to the screen. Every drawing call records the
// columns it writes in each row; a background laid again records only what was drawn over the
// one before since, and where the two backgrounds differ, so a redraw that paints the same
// background and a picture that moved a little records little more than the old and the new
// places of what moved.
class RasterCanvas final : public Canvas {
 public:
  static constexpr int kDefaultWidth = 730;
  static constexpr int kDefaultHeight = 600;
  static constexpr int kMaxPenWidth = 255;

  // A width or height below 1 counts as 1. Throws std::bad_alloc when the picture cannot be
  // allocated (also when its size in bytes exceeds what the address space can hold).
  explicit RasterCanvas(int width = kDefaultWidth, int height = kDefaultHeight);
  ~RasterCanvas() override;
  RasterCanvas(const RasterCanvas&) = delete;
  RasterCanvas& operator=(const RasterCanvas&) = delete;
  RasterCanvas(RasterCanvas&&) noexcept;
  RasterCanvas& operator=(RasterCanvas&&) noexcept;

  void SetPenColor(Color c) override;
  void SetPenWidth(int width) override;
  void SetBrushColor(Color c) override;
  void SetFontSize(int points) override;
  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;
  void FillRect(const Rect& r) override;
  void Ellipse(int x1, int y1, int x2, int y2) override;
  void SetPixel(int x, int y, Color c) override;
  void CopyRect(const Rect& to, const PixelBuffer& source, const Rect& from) override;
  void TextOut(int x, int y, std::string_view utf8) override;
  void SetTextColor(Color c) override;

  int Width() const { return width_; }
  int Height() const { return height_; }
  Color PixelAt(int x, int y) const;  // white outside the surface
  // The picture, complete up to the last call: Height() rows of Width() pixels, Stride() pixels
  // from one row's start to the next (Stride() * 4 bytes per line), 0xFFRRGGBB each. The pointer
  // stays valid, and the buffer in place, for the surface's life; later drawing changes what it
  // shows. Look again after drawing: the next call may leave a whole-surface fill pending.
  const std::uint32_t* Pixels() const;
  std::ptrdiff_t Stride() const { return stride_; }

  // The columns [left, right] of one row; empty when left > right.
  struct RowSpan {
    int left = INT_MAX;
    int right = INT_MIN;
    bool Empty() const { return left > right; }
  };
  // The pixels that may differ from the picture at the previous TakeChanges (the whole surface
  // at the first call): one span per row, Height() rows, starting a new record. A span may
  // include pixels that kept their colour; no changed pixel lies outside the spans. The view
  // stays valid until the next call of TakeChanges.
  const std::vector<RowSpan>& TakeChanges();
  // The same record in blocks of columns, for the last TakeChanges: per row, bit k set when
  // columns [k << BlockShift(), (k + 1) << BlockShift()) may hold a changed pixel. A changed
  // pixel lies both in its row's span and in a set block.
  const std::vector<std::uint64_t>& TakenBlocks() const { return takenBlocks_; }
  int BlockShift() const { return blockShift_; }
  // Calls f(first, count) for each run of set bits of a row's blocks, lowest first.
  template <class F>
  static void ForEachRun(std::uint64_t blocks, F&& f) {
    while (blocks != 0) {
      const int first = std::countr_zero(blocks);
      const int count = std::countr_one(blocks >> first);
      blocks = first + count >= 64 ? 0 : blocks & (~std::uint64_t{0} << (first + count));
      f(first, count);
    }
  }

 private:
  // The buffer, with any pending background and open stroke written.
  std::uint32_t* Bits() const;
  // Lays the pending background: writes it where it differs from what the buffer holds.
  void LayBackground() const;
  // Fills columns [x0, x1] of row y with a colour; callers must clip.
  void FillSpan(std::uint32_t* bits, int y, int x0, int x1, std::uint32_t color) const;
  // The same, for drawing: the span is recorded as changed.
  void PaintSpan(std::uint32_t* bits, int y, int x0, int x1, std::uint32_t color);
  // The blocks of columns [x0, x1] (on the surface).
  std::uint64_t Blocks(int x0, int x1) const {
    return (~std::uint64_t{0} >> (63 - (x1 >> blockShift_))) &
           (~std::uint64_t{0} << (x0 >> blockShift_));
  }
  // Records columns [x0, x1] of row y (on the surface) as drawn over the background.
  void Mark(int y, int x0, int x1) const {
    RowSpan& s = painted_[static_cast<std::size_t>(y)];
    if (x0 < s.left) s.left = x0;
    if (x1 > s.right) s.right = x1;
    paintedBlocks_[static_cast<std::size_t>(y)] |= Blocks(x0, x1);
  }
  void FillRows(std::uint32_t* bits, int top, int bottom, std::uint32_t color) const;  // rows [top, bottom)
  // Fills the rectangle [l, r) x [t, b), clipped here.
  void FillClipped(std::int64_t l, std::int64_t t, std::int64_t r, std::int64_t b, std::uint32_t color);
  void ThinLine(int x0, int y0, int x1, int y1);
  void WideLine(int x0, int y0, int x1, int y1);
  template <int kRows>
  void StampPath(const raster::LineRun& run, int& lastY);
  template <int kRows>
  void WalkPath(const raster::LineRun& run, bool resume, bool keepOpen);
  // Paints the open stroke's last rows.
  void FlushStroke() const;

  mutable std::vector<std::uint32_t> pixels_;
  // A background: the colour of a whole-surface fill and the rectangles filled over it before
  // anything else, in order (clipped; columns [left, right], rows [top, bottom)).
  struct BackgroundRect {
    int left, top, right, bottom;
    std::uint32_t color;
    bool operator==(const BackgroundRect&) const = default;
  };
  struct Background {
    static constexpr int kMaxRects = 4;
    std::uint32_t color = 0;
    int rects = 0;
    BackgroundRect rect[kMaxRects] = {};
    bool operator==(const Background& o) const {
      return color == o.color && rects == o.rects && std::equal(rect, rect + rects, o.rect);
    }
    // The columns of row y that its rectangles cover, as one span.
    RowSpan RectsIn(int y) const;
    // Whether row y is the same in both (of one colour): the same rectangles cross it, in order.
    bool SameRowAs(const Background& o, int y) const;
  };
  // Writes columns [x0, x1] of row y as the background shows them.
  void PaintBackground(std::uint32_t* bits, const Background& b, int y, int x0, int x1) const;
  // laid_: the background under the buffer's pixels; everywhere outside painted_ the buffer
  // holds it. next_: the background of the last whole-surface fill, not yet laid while
  // backgroundPending_.
  mutable Background laid_;
  mutable Background next_;
  mutable bool backgroundPending_ = false;
  // The change record, per row as a span and as blocks of 1 << blockShift_ columns (at most
  // 64 to a row). painted_: what may differ from laid_. changed_: what laying a background has
  // reset since the last TakeChanges (allChanged_: everything). taken_: what TakeChanges last
  // returned.
  mutable bool allChanged_ = true;
  int blockShift_ = 4;
  mutable std::vector<RowSpan> painted_;
  mutable std::vector<std::uint64_t> paintedBlocks_;
  mutable std::vector<RowSpan> changed_;
  mutable std::vector<std::uint64_t> changedBlocks_;
  std::vector<RowSpan> taken_;
  std::vector<std::uint64_t> takenBlocks_;
  int width_;
  int height_;
  std::ptrdiff_t stride_;  // pixels per row of the buffer

  std::uint32_t pen_;    // 0xFFRRGGBB
  std::uint32_t brush_;
  std::uint32_t textColor_;  // black unless a colour scheme sets another
  int penWidth_ = 1;
  int fontSize_ = 12;
  int curX_ = 0;
  int curY_ = 0;

  // Footprints by pen width, made on first use; disc_ is the current pen's (width >= 2).
  std::vector<std::unique_ptr<raster::PenDisc>> discs_;
  const raster::PenDisc* disc_ = nullptr;
  raster::ClipBox discBox_{};  // the path points whose footprint of disc_ touches the surface
  // The last rows of a chain of steep wide segments, not yet painted: the next segment may go on
  // from its end (see WideLine). Every other drawing call, and every look at the picture or the
  // change record, paints them first.
  struct OpenStroke {
    static constexpr int kMaxRows = 4;
    bool open = false;
    const raster::PenDisc* disc = nullptr;
    std::uint32_t pen = 0;
    bool down = true;  // the walk's direction
    int rows = 0;
    int first = 0;  // left[0]'s row; left[k] and right[k] are k rows on in the walk's direction
    int same = 0;   // the points in the last point's column before it
    int left[kMaxRows] = {};
    int right[kMaxRows] = {};
  };
  mutable OpenStroke stroke_;
  int strokeX_ = 0;  // the end of the last steep segment walked
  int strokeY_ = 0;
  // Per-row span bounds of a wide line, indexed by row + spanPad_ (room for the largest footprint
  // used so far). Between lines every entry is empty (left INT_MAX, right INT_MIN).
  std::vector<int> spanLeft_;
  std::vector<int> spanRight_;
  int spanPad_ = 0;
  // Outlined ellipse shapes by box size and pen width, relative to the box's corner.
  struct EllipseShape {
    std::int64_t width = 0;
    std::int64_t height = 0;
    int penWidth = 0;
    std::vector<raster::OutlinedRow> rows;
  };
  std::vector<EllipseShape> ellipseShapes_;
  std::vector<raster::OutlinedRow> ellipseScratch_;
  raster::TextRenderer text_;
};

}  // namespace kansu
