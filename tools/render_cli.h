#pragma once

#include <string>

#include "canvas/pixel_buffer.h"

namespace kansu {

class RasterCanvas;

// What kansu-render needs from a toolkit: the picture loader and the PNG encoder. The desktop
// build supplies Qt's; a build for another platform supplies its own and reuses the rest.
class RenderPlatform {
 public:
  virtual ~RenderPlatform() = default;

  // Called once, after the script has been checked and before the picture is loaded or anything
  // is drawn: a toolkit that needs starting starts here, so bad input costs nothing.
  virtual void Start() {}
  // The pi picture, "Pai16.bmp" in `directory` (empty: the current directory), drawn onto a
  // white 16 x 16 picture. Throws an exception whose what() is the message to show.
  virtual PixelBuffer LoadPiPicture(const std::string& directory) = 0;
  // The surface as the bytes of a PNG file. Throws an exception whose what() is the reason
  // when it cannot.
  virtual std::string EncodePng(const RasterCanvas& surface) = 0;
};

// kansu-render: runs an event script through the same view state, handlers and DrawView as the
// window, with no window, and writes the trace, the state and the picture. `argv` as main()
// gets it; returns the exit status:
//   0  success
//   1  the picture cannot be loaded, an output cannot be written (standard output included),
//      not enough memory
//   2  bad arguments, or a script that cannot be read, is over 128 MiB or is not valid (nothing
//      runs then)
// Every failure prints one line to standard error. The script is read as a stream and kept as
// a CompactEventList; files are written through WriteOutputFile.
int RunKansuRender(int argc, char** argv, RenderPlatform& platform);

}  // namespace kansu
