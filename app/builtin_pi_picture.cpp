#include "app/builtin_pi_picture.h"

#include "app/bmp_decode.h"

namespace kansu {

// Generated at build time from assets/Pai16.bmp (see the build's built-in picture).
extern const std::uint8_t kBuiltInPai16Bmp[];
extern const std::size_t kBuiltInPai16BmpSize;

std::span<const std::uint8_t> BuiltInPiBitmap() { return {kBuiltInPai16Bmp, kBuiltInPai16BmpSize}; }

PixelBuffer BuiltInPiPicture() { return DecodePiBitmap(BuiltInPiBitmap()); }

}  // namespace kansu
