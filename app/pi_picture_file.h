#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "canvas/pixel_buffer.h"

namespace kansu {

// A failure of start-up, carrying the text the error box shows.
class StartupError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr const char* kPiPictureName = "Pai16.bmp";

// The text for a file that is no valid picture of pi.
inline constexpr const char* kInvalidBitmapText = "ビットマップイメージが不正です.";

// The picture's file is read whole into memory. Nothing anyone would call a picture of pi comes
// near this size; the limit only keeps a device file or a giant file from eating the memory.
inline constexpr std::size_t kMaxPiPictureFileBytes = 16 * 1024 * 1024;

// The path of "Pai16.bmp" in `directory` (relative to the current directory; empty means the
// current directory) as the error box shows it: absolute, with "." and ".." resolved and no
// doubled separators.
std::string PiPicturePath(const std::string& directory);

// Reads the whole file at `path`, or nothing (an empty optional) when it holds more than
// kMaxPiPictureFileBytes. A FIFO in the file's place, with or without a writer, reads as empty
// (never waited on, never half read), and nothing is read past the limit (a device such as
// /dev/zero).
// Throws StartupError with "ファイル <path> は開けません。 <reason> " when the file cannot be
// opened or read (<path> with its control characters and invalid UTF-8 as \xNN, EscapedName;
// <reason> is SystemErrorText's; a directory gives "is a directory").
std::optional<std::vector<std::uint8_t>> ReadPiPictureFile(const std::string& path);

// Reads the picture of the letter pi, "Pai16.bmp" in `directory` (relative to the current
// directory; empty means the current directory), and decodes it with DecodePiBitmap: the bitmap
// drawn unscaled at (0, 0) onto a white 16 x 16 picture (what lies beyond 16 x 16 is cut off, a
// smaller picture leaves the rest white). The desktop's start-up and kansu-render (both builds)
// load it this way.
//
// Throws StartupError with "ファイル <full path> は開けません。 <reason> " when the file cannot
// be opened or read (ReadPiPictureFile), and kInvalidBitmapText when it is over the size limit or
// not a bitmap the decoder takes (its rules for a file that is not what its header says are
// DecodePiBitmap's). Always returns promptly: a FIFO reads as empty, a device is never read past
// the limit, and a picture is never allocated larger than 16 x 16.
PixelBuffer LoadPiPicture(const std::string& directory = {});

}  // namespace kansu
