#pragma once

#include <string>

#include "app/pi_picture_file.h"
#include "canvas/pixel_buffer.h"

namespace kansu {

// Reads the picture of the letter pi, "Pai16.bmp" in `directory` (relative to the current
// directory; empty means the current directory), and draws it unscaled at (0, 0) onto a white
// 16 x 16 picture, which it returns: what lies beyond 16 x 16 is cut off, a smaller picture
// leaves the rest white.
//
// Throws StartupError with "ファイル <full path> は開けません。 <reason> " when the file cannot
// be opened or read (<reason> is the system's text; a directory gives "is a directory"), and
// "ビットマップイメージが不正です." when it is not a valid bitmap. Also not valid: a file over
// 16 MiB, a picture that would take over 64 MiB decoded (rows padded as the decoder
// allocates them), and a run-length picture with more pixels than its data could cover (255 a
// run, or the rest of a row for an end-of-line code, each two bytes). The file is opened without blocking
// (a FIFO in its place reads as empty) and never read past the limit (a device such as /dev/zero),
// so the call always returns promptly. Run-length pixels that the data skips or leaves out are
// colour index 0. Needs a QGuiApplication (or QCoreApplication) for Qt's image reader.
PixelBuffer LoadPiPicture(const std::string& directory = {});

}  // namespace kansu
