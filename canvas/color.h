#pragma once

#include <cstdint>

namespace kansu {

// An opaque 24-bit colour. The surface has no transparency: every pen, brush and pixel is solid.
struct Color {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;

  friend constexpr bool operator==(Color, Color) = default;
};

// The named colours the views use (red, green, blue).
namespace colors {
inline constexpr Color Black{0, 0, 0};
inline constexpr Color Red{255, 0, 0};
inline constexpr Color Green{0, 128, 0};
inline constexpr Color Lime{0, 255, 0};
inline constexpr Color Yellow{255, 255, 0};
inline constexpr Color Navy{0, 0, 128};
inline constexpr Color Blue{0, 0, 255};
inline constexpr Color Aqua{0, 255, 255};
inline constexpr Color White{255, 255, 255};
}  // namespace colors

}  // namespace kansu
