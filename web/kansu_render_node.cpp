// kansu-render for node (build-web/kansu-render.js): the same driver, options and output as the
// desktop build, over the WebAssembly core. Files are the machine's own (NODERAWFS). What the
// desktop build takes from Qt comes from the core here: the pi picture is read with the
// toolkit-free bitmap decoder, the picture is written as a PNG with stored (uncompressed) data.

#include <emscripten.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/bmp_decode.h"
#include "app/pi_picture_file.h"
#include "canvas/png_encoder.h"
#include "canvas/raster_canvas.h"
#include "tools/render_cli.h"

namespace {

using namespace kansu;

class NodeRenderPlatform final : public RenderPlatform {
 public:
  // The desktop's loader reads the same file the same way, then decodes it with Qt's reader.
  PixelBuffer LoadPiPicture(const std::string& directory) override {
    const std::optional<std::vector<std::uint8_t>> file = ReadPiPictureFile(PiPicturePath(directory));
    if (!file) throw std::runtime_error(kInvalidBitmapText);
    try {
      return DecodePiBitmap(*file);
    } catch (const BitmapError&) {
      throw std::runtime_error(kInvalidBitmapText);
    }
  }

  std::string EncodePng(const RasterCanvas& surface) override {
    PixelBuffer picture(surface.Width(), surface.Height());
    for (int y = 0; y < surface.Height(); ++y) {
      for (int x = 0; x < surface.Width(); ++x) picture.Set(x, y, surface.PixelAt(x, y));
    }
    return kansu::EncodePng(picture, 0, 0, surface.Width(), surface.Height());
  }

};

// The process's own id (the C library would give every process the same one, so that
// /proc/ID/fd/1 named another process's output, or this one's under another process's id).
EM_JS(int, KansuProcessId, (), { return process.pid; });

}  // namespace

extern "C" long __syscall_getpid() { return KansuProcessId(); }

int main(int argc, char** argv) {
  NodeRenderPlatform platform;
  return RunKansuRender(argc, argv, platform);
}
