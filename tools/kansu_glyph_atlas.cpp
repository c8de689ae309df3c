// kansu-glyph-atlas: writes the glyph atlas of the drawing surface (canvas/glyph_atlas.inc)
// from the installed IPAGothic: every character the views write, at 16 pixels, without
// antialiasing.
//
//   kansu-glyph-atlas canvas/glyph_atlas.inc
//
// Run it after changing a text the views write, and check the new atlas in.

#include <QGuiApplication>

#include <exception>
#include <iostream>
#include <optional>
#include <string>

#include "tools/glyph_render.h"
#include "io/output_file.h"

namespace {

// The characters of every text the views write: the extremum labels "最大値" and "最小値", and
// the full-width digits of the trigonometric stage.
constexpr char32_t kCharacters[] = {U'最', U'大', U'値', U'小', U'０', U'１', U'２', U'３'};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || std::string(argv[1]).starts_with("-")) {
    std::cerr << "usage: kansu-glyph-atlas OUT.inc\n";
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  std::string source;
  try {
    source = kansu::glyphs::AtlasSource(kCharacters);
  } catch (const std::exception& e) {
    std::cerr << "kansu-glyph-atlas: " << e.what() << "\n";
    return 1;
  }
  if (const std::optional<std::string> error = kansu::WriteOutputFile(argv[1], source)) {
    std::cerr << "kansu-glyph-atlas: cannot write \"" << argv[1] << "\": " << *error << "\n";
    return 1;
  }
  return 0;
}
