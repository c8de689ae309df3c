// kansu: the teaching program's entry. Its one option, --scale N, makes the window larger for a
// projector; Qt's own options are left to Qt.

#include <QApplication>

#include <cstdio>

#include "app/window/program.h"

int main(int argc, char** argv) {
  kansu::ProgramOptions options;
  if (const auto error = kansu::ParseProgramArguments(argc, argv, options)) {
    std::fprintf(stderr, "kansu: %s\nusage: kansu [--scale N]   (N from 1 to 4, e.g. 2 or 1.5)\n",
                 error->c_str());
    return 2;
  }
  kansu::ApplyScale(options.scale);
  QApplication app(argc, argv);
  return kansu::RunProgram();
}
