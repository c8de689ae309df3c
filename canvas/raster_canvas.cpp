#include "canvas/raster_canvas.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "canvas/pixel.h"
#include "canvas/raster_ellipse.h"
#include "canvas/raster_line.h"

// Unrolls the loop that follows completely (its trip count is a small constant), so that the
// arrays it walks can live in registers.
#if defined(__clang__)
#define KANSU_UNROLL _Pragma("unroll")
#elif defined(__GNUC__)
#define KANSU_UNROLL _Pragma("GCC unroll 8")
#else
#define KANSU_UNROLL
#endif

namespace kansu {

namespace {

constexpr std::uint32_t Pack(Color c) {
  return 0xFF000000u | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | std::uint32_t{c.b};
}

// Sets n pixels (n may be 0). std::fill on 32-bit values is not vectorised at -O2 and fills the
// surface six times slower than 16-byte stores; a full-surface fill is the floor of every redraw.
// The first and last four pixels are written with one unaligned store each (overlapping the
// aligned ones, with the same colour), so a span of any length and alignment from 4 pixels up
// costs a few stores more than its aligned blocks, not a loop of single pixels at each end.
inline void FillPixels(std::uint32_t* p, std::size_t n, std::uint32_t color) {
#if defined(__SSE2__)
  if (n >= 4) {
    const __m128i v = _mm_set1_epi32(static_cast<int>(color));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + n - 4), v);
    if (n <= 8) return;
    // From the first 16-byte boundary after p (at most 4 pixels on) to the last one.
    const std::size_t skip = 4 - ((reinterpret_cast<std::uintptr_t>(p) >> 2) & 3);
    std::uint32_t* q = p + skip;
    std::size_t rest = n - skip;
    for (; rest >= 16; rest -= 16, q += 16) {
      _mm_store_si128(reinterpret_cast<__m128i*>(q), v);
      _mm_store_si128(reinterpret_cast<__m128i*>(q + 4), v);
      _mm_store_si128(reinterpret_cast<__m128i*>(q + 8), v);
      _mm_store_si128(reinterpret_cast<__m128i*>(q + 12), v);
    }
    // Fewer than 16 left: up to three aligned blocks, then the unaligned last four.
    if (rest >= 8) {
      _mm_store_si128(reinterpret_cast<__m128i*>(q), v);
      _mm_store_si128(reinterpret_cast<__m128i*>(q + 4), v);
      q += 8;
      rest -= 8;
    }
    if (rest >= 4) _mm_store_si128(reinterpret_cast<__m128i*>(q), v);
    return;
  }
#else
  // Without 16-byte stores (WebAssembly): pairs of pixels in 64-bit stores, from an 8-byte
  // boundary.
  if (n >= 4) {
    if ((reinterpret_cast<std::uintptr_t>(p) & 7) != 0) {
      *p++ = color;
      --n;
    }
    const std::uint64_t pair = std::uint64_t{color} * 0x100000001u;
    for (; n >= 8; n -= 8, p += 8) {
      std::memcpy(p, &pair, sizeof pair);
      std::memcpy(p + 2, &pair, sizeof pair);
      std::memcpy(p + 4, &pair, sizeof pair);
      std::memcpy(p + 6, &pair, sizeof pair);
    }
    for (; n >= 2; n -= 2, p += 2) std::memcpy(p, &pair, sizeof pair);
  }
#endif
  for (std::size_t i = 0; i < n; ++i) p[i] = color;
}

// The number of pixels of a width x height picture (both at least 1), or std::bad_alloc when
// the buffer could not even be addressed (the vector would throw std::length_error instead).
std::size_t PixelCount(int width, int height) {
  const auto count = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
  if (count > std::vector<std::uint32_t>().max_size()) throw std::bad_alloc();
  return static_cast<std::size_t>(count);
}

}  // namespace

RasterCanvas::RasterCanvas(int width, int height)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      stride_(width_),
      pen_(Pack(colors::Black)),
      brush_(Pack(colors::White)),
      textColor_(Pack(colors::Black)) {
  laid_.color = Pack(colors::White);
  next_ = laid_;
  pixels_.assign(PixelCount(width_, height_), laid_.color);
  while (((width_ - 1) >> blockShift_) >= 64) ++blockShift_;
  painted_.resize(static_cast<std::size_t>(height_));
  paintedBlocks_.resize(static_cast<std::size_t>(height_));
  changed_.resize(static_cast<std::size_t>(height_));
  changedBlocks_.resize(static_cast<std::size_t>(height_));
}

RasterCanvas::~RasterCanvas() = default;
RasterCanvas::RasterCanvas(RasterCanvas&&) noexcept = default;
RasterCanvas& RasterCanvas::operator=(RasterCanvas&&) noexcept = default;

std::uint32_t* RasterCanvas::Bits() const {
  if (stroke_.open) FlushStroke();
  if (backgroundPending_) LayBackground();
  return pixels_.data();
}

const std::uint32_t* RasterCanvas::Pixels() const { return Bits(); }

RasterCanvas::RowSpan RasterCanvas::Background::RectsIn(int y) const {
  RowSpan span;
  for (int k = 0; k < rects; ++k) {
    if (y < rect[k].top || y >= rect[k].bottom) continue;
    span.left = std::min(span.left, rect[k].left);
    span.right = std::max(span.right, rect[k].right);
  }
  return span;
}

bool RasterCanvas::Background::SameRowAs(const Background& o, int y) const {
  int i = 0, j = 0;
  for (;; ++i, ++j) {
    while (i < rects && (y < rect[i].top || y >= rect[i].bottom)) ++i;
    while (j < o.rects && (y < o.rect[j].top || y >= o.rect[j].bottom)) ++j;
    if (i == rects || j == o.rects) return i == rects && j == o.rects;
    const BackgroundRect& a = rect[i];
    const BackgroundRect& b = o.rect[j];
    if (a.left != b.left || a.right != b.right || a.color != b.color) return false;
  }
}

void RasterCanvas::PaintBackground(std::uint32_t* bits, const Background& b, int y, int x0,
                                   int x1) const {
  if (b.rects == 1) {  // the usual band: each pixel written once
    const BackgroundRect& r = b.rect[0];
    if (y >= r.top && y < r.bottom && r.left <= x1 && r.right >= x0) {
      const int l = std::max(x0, r.left), rr = std::min(x1, r.right);
      if (x0 < l) FillSpan(bits, y, x0, l - 1, b.color);
      FillSpan(bits, y, l, rr, r.color);
      if (rr < x1) FillSpan(bits, y, rr + 1, x1, b.color);
      return;
    }
  }
  FillSpan(bits, y, x0, x1, b.color);
  for (int k = 0; k < b.rects; ++k) {
    const BackgroundRect& r = b.rect[k];
    if (y < r.top || y >= r.bottom) continue;
    const int l = std::max(x0, r.left), rr = std::min(x1, r.right);
    if (l <= rr) FillSpan(bits, y, l, rr, r.color);
  }
}

void RasterCanvas::LayBackground() const {
  backgroundPending_ = false;
  std::uint32_t* bits = pixels_.data();
  const Background& next = next_;
  if (next.color != laid_.color) {
    // Another colour: everything is written, and everything has changed.
    allChanged_ = true;
    if (next.rects == 0) {
      FillRows(bits, 0, height_, next.color);
    } else {
      for (int y = 0; y < height_; ++y) PaintBackground(bits, next, y, 0, width_ - 1);
    }
    for (RowSpan& p : painted_) p = RowSpan{};
    std::fill(paintedBlocks_.begin(), paintedBlocks_.end(), 0);
    laid_ = next;
    return;
  }
  // Outside what was drawn over the laid background, and outside both backgrounds' rectangles,
  // the buffer already holds the new one.
  const bool sameRects = next == laid_;
  for (int y = 0; y < height_; ++y) {
    const std::size_t row = static_cast<std::size_t>(y);
    RowSpan& p = painted_[row];
    std::uint64_t& blocks = paintedBlocks_[row];
    RowSpan span = p;
    if (!sameRects && !next.SameRowAs(laid_, y)) {
      // The row's background changed: all of it between both backgrounds' rectangles and what
      // was drawn.
      const RowSpan before = laid_.RectsIn(y), now = next.RectsIn(y);
      span.left = std::min({span.left, before.left, now.left});
      span.right = std::max({span.right, before.right, now.right});
      PaintBackground(bits, next, y, span.left, span.right);
      blocks = Blocks(span.left, span.right);
    } else if (!span.Empty()) {
      // The same background: only the blocks drawn over, within the drawn span.
      ForEachRun(blocks, [&](int first, int count) {
        const int x0 = std::max(span.left, first << blockShift_);
        const int x1 = std::min(span.right, ((first + count) << blockShift_) - 1);
        if (x0 <= x1) PaintBackground(bits, next, y, x0, x1);
      });
    } else {
      continue;
    }
    if (!allChanged_) {
      RowSpan& c = changed_[row];
      c.left = std::min(c.left, span.left);
      c.right = std::max(c.right, span.right);
      changedBlocks_[row] |= blocks;
    }
    p = RowSpan{};
    blocks = 0;
  }
  laid_ = next;
}

const std::vector<RasterCanvas::RowSpan>& RasterCanvas::TakeChanges() {
  Bits();  // the open stroke and the pending background, recorded
  taken_.resize(painted_.size());
  takenBlocks_.resize(painted_.size());
  for (std::size_t y = 0; y < painted_.size(); ++y) {
    if (allChanged_) {
      taken_[y] = RowSpan{0, width_ - 1};
      takenBlocks_[y] = Blocks(0, width_ - 1);
    } else {
      const RowSpan& p = painted_[y];
      const RowSpan& c = changed_[y];
      taken_[y] = RowSpan{std::min(c.left, p.left), std::max(c.right, p.right)};
      takenBlocks_[y] = changedBlocks_[y] | paintedBlocks_[y];
    }
    changed_[y] = RowSpan{};
    changedBlocks_[y] = 0;
  }
  allChanged_ = false;
  return taken_;
}

void RasterCanvas::SetPenColor(Color c) { pen_ = Pack(c); }

void RasterCanvas::SetPenWidth(int width) {
  if (width == penWidth_) return;  // the same pen (a curve sets its pen at every column)
  penWidth_ = std::clamp(width, 1, kMaxPenWidth);
  if (penWidth_ < 2 || (disc_ && disc_->Width() == penWidth_)) return;
  if (discs_.size() <= static_cast<std::size_t>(penWidth_)) discs_.resize(static_cast<std::size_t>(penWidth_) + 1);
  auto& disc = discs_[static_cast<std::size_t>(penWidth_)];
  if (!disc) {
    disc = std::make_unique<raster::PenDisc>(penWidth_);
    // Room for every row a footprint can reach from a path point whose footprint touches the
    // surface.
    const int pad = disc->Bottom() - disc->Top();
    if (pad > spanPad_) {
      spanPad_ = pad;
      const std::size_t rows = static_cast<std::size_t>(height_) + 2 * static_cast<std::size_t>(spanPad_);
      spanLeft_.assign(rows, INT_MAX);
      spanRight_.assign(rows, INT_MIN);
    }
  }
  disc_ = disc.get();
  discBox_ = {-disc_->Right(), -disc_->Bottom(), width_ - 1 - disc_->Left(), height_ - 1 - disc_->Top()};
}

void RasterCanvas::SetBrushColor(Color c) { brush_ = Pack(c); }
void RasterCanvas::SetTextColor(Color c) { textColor_ = Pack(c); }
void RasterCanvas::SetFontSize(int points) { fontSize_ = points; }

void RasterCanvas::MoveTo(int x, int y) {
  curX_ = x;
  curY_ = y;
}

void RasterCanvas::LineTo(int x, int y) {
  if (penWidth_ <= 1) {
    ThinLine(curX_, curY_, x, y);
  } else {
    WideLine(curX_, curY_, x, y);
  }
  curX_ = x;
  curY_ = y;
}

inline void RasterCanvas::FillSpan(std::uint32_t* bits, int y, int x0, int x1, std::uint32_t color) const {
  FillPixels(bits + y * stride_ + x0, static_cast<std::size_t>(x1 - x0 + 1), color);
}

inline void RasterCanvas::PaintSpan(std::uint32_t* bits, int y, int x0, int x1, std::uint32_t color) {
  FillSpan(bits, y, x0, x1, color);
  Mark(y, x0, x1);
}

inline void RasterCanvas::FillRows(std::uint32_t* bits, int top, int bottom, std::uint32_t color) const {
  if (top >= bottom) return;
  if (stride_ == width_) {  // contiguous rows: one run
    FillPixels(bits + top * stride_, static_cast<std::size_t>((bottom - top) * stride_), color);
    return;
  }
  for (int y = top; y < bottom; ++y) FillSpan(bits, y, 0, width_ - 1, color);
}

void RasterCanvas::FillClipped(std::int64_t l, std::int64_t t, std::int64_t r, std::int64_t b,
                               std::uint32_t color) {
  if (stroke_.open) FlushStroke();  // drawn before this
  l = std::max<std::int64_t>(l, 0);
  t = std::max<std::int64_t>(t, 0);
  r = std::min<std::int64_t>(r, width_);
  b = std::min<std::int64_t>(b, height_);
  if (r <= l || b <= t) return;
  if (l == 0 && t == 0 && r == width_ && b == height_) {  // the whole surface: a new background
    backgroundPending_ = true;
    next_ = Background{};
    next_.color = color;
    return;
  }
  const int left = static_cast<int>(l), top = static_cast<int>(t), right = static_cast<int>(r) - 1,
            bottom = static_cast<int>(b);
  if (backgroundPending_ && next_.rects < Background::kMaxRects) {  // part of the background
    next_.rect[next_.rects++] = BackgroundRect{left, top, right, bottom, color};
    return;
  }
  std::uint32_t* bits = Bits();
  for (int y = top; y < bottom; ++y) Mark(y, left, right);
  if (left == 0 && right == width_ - 1) {
    FillRows(bits, top, bottom, color);
    return;
  }
  for (int y = top; y < bottom; ++y) FillSpan(bits, y, left, right, color);
}

void RasterCanvas::FillRect(const Rect& r) { FillClipped(r.left, r.top, r.right, r.bottom, brush_); }

void RasterCanvas::ThinLine(int x0, int y0, int x1, int y1) {
  const auto run = raster::ClipLine(x0, y0, x1, y1, /*includeEnd=*/false, {0, 0, width_ - 1, height_ - 1});
  if (!run) return;
  std::uint32_t* bits = Bits();
  if (run->xMajor && run->errStep == 0) {  // a horizontal line: one span
    const int first = run->majorStep > 0 ? run->x : run->x - static_cast<int>(run->count - 1);
    const int last = first + static_cast<int>(run->count - 1);
    PaintSpan(bits, run->y, first, last, pen_);
    return;
  }
  if (!run->xMajor && run->errStep == 0) {  // a vertical line: one pixel a row
    const std::uint32_t pen = pen_;
    const int x = run->x, step = run->majorStep;
    int y = run->y;
    for (std::int64_t n = run->count; n > 0; --n, y += step) {
      bits[y * stride_ + x] = pen;
      Mark(y, x, x);
    }
    return;
  }
  const std::ptrdiff_t majorStep = run->xMajor ? run->majorStep : run->majorStep * stride_;
  const std::ptrdiff_t minorStep = run->xMajor ? run->minorStep * stride_ : run->minorStep;
  std::ptrdiff_t at = run->y * stride_ + run->x;
  std::int64_t err = run->err;
  // The row and column alongside, for the change record.
  int x = run->x, y = run->y;
  const int xMajorStep = run->xMajor ? run->majorStep : 0, yMajorStep = run->xMajor ? 0 : run->majorStep;
  const int xMinorStep = run->xMajor ? 0 : run->minorStep, yMinorStep = run->xMajor ? run->minorStep : 0;
  for (std::int64_t n = run->count; n > 0; --n) {
    bits[at] = pen_;
    Mark(y, x, x);
    at += majorStep;
    x += xMajorStep;
    y += yMajorStep;
    err += run->errStep;
    if (err >= run->errWrap) {
      err -= run->errWrap;
      at += minorStep;
      x += xMinorStep;
      y += yMinorStep;
    }
  }
}

// Widens every row bound that the footprints of the run's points reach. kRows is the
// footprint's row count when known at compile time (0: read it from the footprint).
template <int kRows>
void RasterCanvas::StampPath(const raster::LineRun& run, int& lastY) {
  const raster::PenDisc& disc = *disc_;
  const raster::PenDisc::Row* rows = disc.Rows().data();
  const int rowCount = kRows > 0 ? kRows : static_cast<int>(disc.Rows().size());
  int* const left = spanLeft_.data() + spanPad_ + disc.Top();
  int* const right = spanRight_.data() + spanPad_ + disc.Top();
  // The footprint's offsets, copied out when their number is known, so that they stay in
  // registers (the stores into the bounds could otherwise alias them).
  constexpr int kLocal = kRows > 0 ? kRows : 1;
  int rowLeft[kLocal], rowRight[kLocal];
  if constexpr (kRows > 0) {
    for (int k = 0; k < kRows; ++k) rowLeft[k] = rows[k].left, rowRight[k] = rows[k].right;
  }
  // The footprints of the points xa..xb of row y (xa <= xb) cover, in each footprint row, the
  // pixels from xa + left to xb + right.
  auto stamp = [&](int xa, int xb, int y) {
    int* l = left + y;
    int* r = right + y;
    if constexpr (kRows > 0) {
      for (int k = 0; k < kRows; ++k) {
        l[k] = std::min(l[k], xa + rowLeft[k]);
        r[k] = std::max(r[k], xb + rowRight[k]);
      }
    } else {
      for (int k = 0; k < rowCount; ++k) {
        l[k] = std::min(l[k], xa + rows[k].left);
        r[k] = std::max(r[k], xb + rows[k].right);
      }
    }
  };
  int x = run.x, y = run.y;
  std::int64_t err = run.err;
  if (run.xMajor) {
    // Points come in horizontal runs; stamp each run once.
    int runFirst = x;
    for (std::int64_t n = run.count; n > 0; --n) {
      const int px = x;
      x += run.majorStep;
      err += run.errStep;
      const bool wrap = err >= run.errWrap;
      if (wrap || n == 1) {
        stamp(std::min(runFirst, px), std::max(runFirst, px), y);
        lastY = y;
        if (wrap) {
          err -= run.errWrap;
          y += run.minorStep;
        }
        runFirst = x;
      }
    }
  } else {
    for (std::int64_t n = run.count; n > 0; --n) {
      stamp(x, x, y);
      lastY = y;
      y += run.majorStep;
      err += run.errStep;
      if (err >= run.errWrap) {
        err -= run.errWrap;
        x += run.minorStep;
      }
    }
  }
}

// A steep path (one point per row) for a footprint of kRows rows, walked row by row: the bounds
// of the kRows rows that the current point's footprint reaches are kept in registers, and the row
// that no later point reaches is painted as soon as the walk leaves it. The walk goes on from the
// open stroke (`resume`: this run starts at its last point, in its direction) and leaves its own
// last rows open when the next segment may go on from its end (`keepOpen`).
template <int kRows>
void RasterCanvas::WalkPath(const raster::LineRun& run, bool resume, bool keepOpen) {
  static_assert(kRows > 0 && kRows <= OpenStroke::kMaxRows);
  const raster::PenDisc& disc = *disc_;
  // The walk's numbers in locals: the compiler must otherwise assume that a pixel store changes
  // them and load them again.
  const int minorStep = run.minorStep;
  const std::int64_t errStep = run.errStep, errWrap = run.errWrap;
  const int width = width_, height = height_;
  const std::uint32_t pen = pen_;
  const bool down = run.majorStep > 0;
  // Footprint rows in walking order: pending[k] is k rows on from pending[0], the first row the
  // current point's footprint reaches (its top row walking down, its bottom row walking up).
  int rowLeft[kRows], rowRight[kRows];
  KANSU_UNROLL
  for (int k = 0; k < kRows; ++k) {
    const raster::PenDisc::Row& row = disc.Rows()[static_cast<std::size_t>(down ? k : kRows - 1 - k)];
    rowLeft[k] = row.left;
    rowRight[k] = row.right;
  }
  int pendingLeft[kRows], pendingRight[kRows];
  const int step = down ? 1 : -1;
  int first;  // pending[0]'s row
  int same;   // the points just before the current one in its column
  if (resume) {
    KANSU_UNROLL
    for (int k = 0; k < kRows; ++k) pendingLeft[k] = stroke_.left[k], pendingRight[k] = stroke_.right[k];
    first = stroke_.first;
    same = stroke_.same;
  } else {
    KANSU_UNROLL
    for (int k = 0; k < kRows; ++k) pendingLeft[k] = INT_MAX, pendingRight[k] = INT_MIN;
    first = run.y + (down ? disc.Top() : disc.Bottom());
    same = 0;
  }
  stroke_.open = false;
  if (backgroundPending_) LayBackground();
  std::uint32_t* bits = pixels_.data();
  auto paint = [&](int row, int l, int r) {
    l = std::max(l, 0);
    r = std::min(r, width - 1);
    if (l <= r && row >= 0 && row < height) PaintSpan(bits, row, l, r, pen);
  };
  // The walk moves to the next row: pending[0] is finished.
  auto nextRow = [&]() {
    paint(first, pendingLeft[0], pendingRight[0]);
    KANSU_UNROLL
    for (int k = 0; k + 1 < kRows; ++k) pendingLeft[k] = pendingLeft[k + 1], pendingRight[k] = pendingRight[k + 1];
    pendingLeft[kRows - 1] = INT_MAX;
    pendingRight[kRows - 1] = INT_MIN;
    first += step;
  };
  // Once kRows - 1 points in a row have had one column, every pending row holds just their
  // footprints' rows from its own on; a further point in that column changes none of them and
  // finishes a row of the whole footprint's width (a steep line's usual step).
  int fullLeft = rowLeft[0], fullRight = rowRight[0];
  KANSU_UNROLL
  for (int k = 1; k < kRows; ++k) fullLeft = std::min(fullLeft, rowLeft[k]), fullRight = std::max(fullRight, rowRight[k]);
  int x = run.x;
  std::int64_t err = run.err;
  std::int64_t n = run.count;
  auto advance = [&]() {
    err += errStep;
    if (err >= errWrap) {
      err -= errWrap;
      x += minorStep;
      same = 0;
    } else {
      ++same;
    }
  };
  if (resume) {  // the first point is the stroke's last, already taken
    nextRow();
    advance();
    --n;
  }
  for (; n > 0; --n) {
    if (same >= kRows - 1 && n > 1) {
      paint(first, x + fullLeft, x + fullRight);
      first += step;
    } else {
      KANSU_UNROLL
      for (int k = 0; k < kRows; ++k) {
        pendingLeft[k] = std::min(pendingLeft[k], x + rowLeft[k]);
        pendingRight[k] = std::max(pendingRight[k], x + rowRight[k]);
      }
      if (n > 1) nextRow();
    }
    if (n > 1) advance();
  }
  if (keepOpen) {
    stroke_.open = true;
    stroke_.disc = disc_;
    stroke_.pen = pen;
    stroke_.down = down;
    stroke_.rows = kRows;
    stroke_.first = first;
    stroke_.same = same;
    KANSU_UNROLL
    for (int k = 0; k < kRows; ++k) stroke_.left[k] = pendingLeft[k], stroke_.right[k] = pendingRight[k];
    return;
  }
  KANSU_UNROLL
  for (int k = 0; k < kRows; ++k, first += step) paint(first, pendingLeft[k], pendingRight[k]);
}

void RasterCanvas::FlushStroke() const {
  stroke_.open = false;
  std::uint32_t* bits = pixels_.data();  // no background is pending while a stroke is open
  const int step = stroke_.down ? 1 : -1;
  int row = stroke_.first;
  for (int k = 0; k < stroke_.rows; ++k, row += step) {
    const int l = std::max(stroke_.left[k], 0);
    const int r = std::min(stroke_.right[k], width_ - 1);
    if (l <= r && row >= 0 && row < height_) {
      FillSpan(bits, row, l, r, stroke_.pen);
      Mark(row, l, r);
    }
  }
}

void RasterCanvas::WideLine(int x0, int y0, int x1, int y1) {
  const raster::PenDisc& disc = *disc_;
  // Path points whose footprint touches the surface. A segment wholly beyond one side of that
  // box (most off-surface segments of a curve) draws nothing, decided before any clipping.
  const raster::ClipBox& box = discBox_;
  if (std::max(x0, x1) < box.left || std::min(x0, x1) > box.right || std::max(y0, y1) < box.top ||
      std::min(y0, y1) > box.bottom) {
    return;
  }
  const auto run = raster::ClipLine(x0, y0, x1, y1, /*includeEnd=*/true, box);
  if (!run) return;

  // Merge the footprints into one span per row: along one segment the footprints of
  // neighbouring points overlap or touch in every row they share, so the union of a row is
  // a single run from its leftmost to its rightmost pixel. The same holds along a chain of steep
  // segments going the same way up or down (their points, in order, move a row at a time), so
  // such a chain is walked as one path, and the rows around each joint are painted once.
  const std::size_t rows = disc.Rows().size();
  if (!run->xMajor && rows >= 2 && rows <= static_cast<std::size_t>(OpenStroke::kMaxRows)) {
    // The whole segment is visible: the next one may go on from its end.
    const bool whole = run->x == x0 && run->y == y0 && run->count == std::abs(static_cast<std::int64_t>(y1) - y0) + 1;
    const bool resume = stroke_.open && whole && stroke_.disc == disc_ && stroke_.pen == pen_ &&
                        stroke_.down == (run->majorStep > 0) && x0 == strokeX_ && y0 == strokeY_;
    if (stroke_.open && !resume) FlushStroke();
    switch (rows) {
      case 2: WalkPath<2>(*run, resume, whole); break;  // width 2
      case 3: WalkPath<3>(*run, resume, whole); break;  // width 3
      default: WalkPath<4>(*run, resume, whole); break;  // width 4
    }
    strokeX_ = x1;
    strokeY_ = y1;
    return;
  }
  int lastY = run->y;
  switch (disc.Rows().size()) {
    case 2: StampPath<2>(*run, lastY); break;  // width 2
    case 3: StampPath<3>(*run, lastY); break;  // width 3
    case 4: StampPath<4>(*run, lastY); break;  // width 4
    default: StampPath<0>(*run, lastY); break;
  }

  std::uint32_t* bits = Bits();
  const int rowFirst = std::min(run->y, lastY) + disc.Top();
  const int rowLast = std::max(run->y, lastY) + disc.Bottom();
  int* const left = spanLeft_.data() + spanPad_;
  int* const right = spanRight_.data() + spanPad_;
  for (int row = rowFirst; row <= rowLast; ++row) {
    const int l = std::max(left[row], 0);
    const int r = std::min(right[row], width_ - 1);
    if (l <= r && row >= 0 && row < height_) PaintSpan(bits, row, l, r, pen_);
    left[row] = INT_MAX;  // leave the table empty for the next line
    right[row] = INT_MIN;
  }
}

void RasterCanvas::Ellipse(int x1, int y1, int x2, int y2) {
  const std::int64_t l = x1, t = y1, r = x2, b = y2;
  if (r <= l || b <= t) return;
  const std::int64_t rowFirst = std::max<std::int64_t>(t, 0);
  const std::int64_t rowLast = std::min<std::int64_t>(b, height_) - 1;
  if (rowFirst > rowLast || r <= 0 || l >= width_) return;

  // The shape depends only on the box's size and the pen width: boxes of moderate size are
  // rasterised once, relative to their corner (the unit circle and the angle marker repeat on
  // every redraw). Others are rasterised for their visible rows only.
  const std::vector<raster::OutlinedRow>* rows = nullptr;
  std::int64_t dx = 0, firstIndex = 0;
  constexpr std::int64_t kCachedSize = 2048;
  if (r - l <= kCachedSize && b - t <= kCachedSize) {
    EllipseShape* shape = nullptr;
    for (EllipseShape& s : ellipseShapes_) {
      if (s.width == r - l && s.height == b - t && s.penWidth == penWidth_) shape = &s;
    }
    if (!shape) {
      if (ellipseShapes_.size() >= 8) ellipseShapes_.erase(ellipseShapes_.begin());
      shape = &ellipseShapes_.emplace_back();
      shape->width = r - l;
      shape->height = b - t;
      shape->penWidth = penWidth_;
      raster::OutlineEllipseRows(0, 0, r - l, b - t, penWidth_, 0, b - t - 1, shape->rows);
    }
    rows = &shape->rows;
    dx = l;
    firstIndex = rowFirst - t;
  } else {
    raster::OutlineEllipseRows(l, t, r, b, penWidth_, rowFirst, rowLast, ellipseScratch_);
    rows = &ellipseScratch_;
  }

  std::uint32_t* bits = Bits();
  auto fill = [&](std::int64_t y, std::int64_t a, std::int64_t c, std::uint32_t color) {
    a = std::max<std::int64_t>(a + dx, 0);
    c = std::min<std::int64_t>(c + dx, width_ - 1);
    if (a <= c) PaintSpan(bits, static_cast<int>(y), static_cast<int>(a), static_cast<int>(c), color);
  };
  for (std::int64_t y = rowFirst; y <= rowLast; ++y) {
    const raster::OutlinedRow& row = (*rows)[static_cast<std::size_t>(firstIndex + (y - rowFirst))];
    if (!row.any) continue;
    if (row.interiorFirst <= row.interiorLast) {
      fill(y, row.first, row.interiorFirst - 1, pen_);
      fill(y, row.interiorFirst, row.interiorLast, brush_);
      fill(y, row.interiorLast + 1, row.last, pen_);
    } else {
      fill(y, row.first, row.last, pen_);
    }
  }
}

void RasterCanvas::SetPixel(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  Bits()[y * stride_ + x] = Pack(c);
  Mark(y, x, x);
}

void RasterCanvas::CopyRect(const Rect& to, const PixelBuffer& source, const Rect& from) {
  const std::optional<CopyArea> area = ClipCopy(to, source, from, width_, height_);
  if (!area) return;
  std::uint32_t* bits = Bits();
  const auto count = static_cast<std::size_t>(area->width);
  for (int j = 0; j < area->height; ++j) {
    const Color* src = source.Row(area->sourceTop + j) + area->sourceLeft;
    std::uint32_t* dst = bits + (area->top + j) * stride_ + area->left;
    for (std::size_t i = 0; i < count; ++i) dst[i] = Pack(src[i]);
    Mark(area->top + j, area->left, area->left + area->width - 1);
  }
}

void RasterCanvas::TextOut(int x, int y, std::string_view utf8) {
  const raster::GlyphRun& run = text_.Render(utf8, raster::TextRenderer::PixelSizeForPoints(fontSize_));
  const std::int64_t cellRight = static_cast<std::int64_t>(x) + run.width;
  const std::int64_t cellBottom = static_cast<std::int64_t>(y) + run.height;
  curX_ = SaturateToInt(cellRight);
  curY_ = y;
  if (x >= width_ || y >= height_ || cellRight <= 0 || cellBottom <= 0) return;

  FillClipped(x, y, cellRight, cellBottom, brush_);
  std::uint32_t* bits = Bits();
  for (const raster::GlyphRun::Ink& ink : run.ink) {
    const std::int64_t row = static_cast<std::int64_t>(y) + ink.row;
    if (row < 0 || row >= height_) continue;
    const std::int64_t a = std::max<std::int64_t>(static_cast<std::int64_t>(x) + ink.first, 0);
    const std::int64_t b = std::min<std::int64_t>(static_cast<std::int64_t>(x) + ink.last, width_ - 1);
    if (a <= b) PaintSpan(bits, static_cast<int>(row), static_cast<int>(a), static_cast<int>(b), textColor_);
  }
}

Color RasterCanvas::PixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return colors::White;
  const std::uint32_t p = Bits()[y * stride_ + x];
  return {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8), static_cast<std::uint8_t>(p)};
}

}  // namespace kansu
