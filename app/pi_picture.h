#pragma once

#include <stdexcept>
#include <string>

#include "canvas/pixel_buffer.h"

namespace kansu {

// A failure of start-up, carrying the text the error box shows.
class StartupError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr const char* kPiPictureName = "Pai16.bmp";

// Reads the picture of the letter pi, "Pai16.bmp" in `directory` (relative to the current
// directory; empty means the current directory), and draws it unscaled at (0, 0) onto a white
// 16 x 16 picture, which it returns: what lies beyond 16 x 16 is cut off, a smaller picture
// leaves the rest white.
//
// Throws StartupError with "ファイル <full path> は開けません。 <reason> " when the file cannot
// be opened, and "ビットマップイメージが不正です." when it is not a valid bitmap. Needs a
// QGuiApplication (or QCoreApplication) for Qt's image reader.
PixelBuffer LoadPiPicture(const std::string& directory = {});

}  // namespace kansu
