// kansu-render for node (build-web/kansu-render.js): the same driver, options and output as the
// desktop build, over the WebAssembly core. Files are the machine's own (NODERAWFS). What the
// desktop build takes from Qt comes from the core here: the pi picture is read with the
// toolkit-free bitmap decoder, the picture is written as a PNG with stored (uncompressed) data.

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/bmp_decode.h"
#include "canvas/png_encoder.h"
#include "canvas/raster_canvas.h"
#include "tools/render_cli.h"

namespace {

using namespace kansu;

constexpr const char* kPiPictureName = "Pai16.bmp";

// The path as the desktop's loader shows it: absolute, with "." and ".." resolved and no doubled
// separators.
std::string AbsolutePath(const std::string& directory) {
  std::string path = directory.empty() ? std::string(kPiPictureName) : directory + "/" + kPiPictureName;
  if (path[0] != '/') {
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd) != nullptr) path = std::string(cwd) + "/" + path;
  }
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string part = path.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string clean;
  for (const std::string& part : parts) clean += "/" + part;
  return clean.empty() ? "/" : clean;
}

class NodeRenderPlatform final : public RenderPlatform {
 public:
  PixelBuffer LoadPiPicture(const std::string& directory) override {
    const std::string path = AbsolutePath(directory);
    std::ifstream in(path, std::ios::binary);
    errno = 0;
    if (!in) throw std::runtime_error("ファイル " + path + " は開けません。 " + std::strerror(errno ? errno : ENOENT) + " ");
    std::vector<std::uint8_t> bytes;
    char chunk[4096];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
      bytes.insert(bytes.end(), chunk, chunk + in.gcount());
      if (bytes.size() > kMaxPiPictureBytes) throw std::runtime_error(kInvalidBitmap);
    }
    if (in.bad()) throw std::runtime_error("ファイル " + path + " は開けません。 " + std::strerror(EIO) + " ");
    try {
      return DecodePiBitmap(bytes);
    } catch (const BitmapError&) {
      throw std::runtime_error(kInvalidBitmap);
    }
  }

  std::string EncodePng(const RasterCanvas& surface) override {
    PixelBuffer picture(surface.Width(), surface.Height());
    for (int y = 0; y < surface.Height(); ++y) {
      for (int x = 0; x < surface.Width(); ++x) picture.Set(x, y, surface.PixelAt(x, y));
    }
    return kansu::EncodePng(picture, 0, 0, surface.Width(), surface.Height());
  }

 private:
  static constexpr std::size_t kMaxPiPictureBytes = 16u << 20;
  static constexpr const char* kInvalidBitmap = "ビットマップイメージが不正です.";
};

}  // namespace

int main(int argc, char** argv) {
  NodeRenderPlatform platform;
  return RunKansuRender(argc, argv, platform);
}
