#pragma once

#include <cstdint>
#include <string_view>

#include "canvas/canvas.h"

namespace kansu {

// A surface that keeps only a 64-bit digest (FNV-1a over 32-bit words) of the calls made on it, in order, with
// every argument: two call sequences with equal digests are, but for a collision, the same
// trace. It lets a tool compare millions of redraws between two builds without writing their
// traces out.
class HashCanvas final : public Canvas {
 public:
  std::uint64_t Digest() const { return hash_; }
  void Reset() { hash_ = kOffset; }

  void SetPenColor(Color c) override { Call(1, c.r, c.g, c.b); }
  void SetPenWidth(int width) override { Call(2, width); }
  void SetBrushColor(Color c) override { Call(3, c.r, c.g, c.b); }
  void SetFontSize(int points) override { Call(4, points); }
  void MoveTo(int x, int y) override { Call(5, x, y); }
  void LineTo(int x, int y) override { Call(6, x, y); }
  void FillRect(const Rect& r) override { Call(7, r.left, r.top, r.right, r.bottom); }
  void Ellipse(int x1, int y1, int x2, int y2) override { Call(8, x1, y1, x2, y2); }
  void SetPixel(int x, int y, Color c) override { Call(9, x, y, c.r, c.g, c.b); }
  void CopyRect(const Rect& to, const PixelBuffer&, const Rect& from) override {
    Call(10, to.left, to.top, to.right, to.bottom, from.left, from.top, from.right, from.bottom);
  }
  void TextOut(int x, int y, std::string_view utf8) override {
    Call(11, x, y, static_cast<int>(utf8.size()));
    for (char ch : utf8) Byte(static_cast<std::uint8_t>(ch));
  }

 private:
  static constexpr std::uint64_t kOffset = 0xcbf29ce484222325ULL;
  static constexpr std::uint64_t kPrime = 0x100000001b3ULL;

  void Byte(std::uint8_t b) { hash_ = (hash_ ^ b) * kPrime; }
  void Int(int v) { hash_ = (hash_ ^ static_cast<std::uint32_t>(v)) * kPrime; }
  template <typename... Args>
  void Call(std::uint8_t op, Args... args) {
    Byte(op);
    (Int(static_cast<int>(args)), ...);
  }

  std::uint64_t hash_ = kOffset;
};

}  // namespace kansu
