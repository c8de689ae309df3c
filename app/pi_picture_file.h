#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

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

}  // namespace kansu
