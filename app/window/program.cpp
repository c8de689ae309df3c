#include "app/window/program.h"

#include <QApplication>

#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <string_view>

#include "app/window/failure_report.h"
#include "app/window/tform1.h"

namespace kansu {

std::optional<std::string> ParseProgramArguments(int argc, const char* const* argv,
                                                 ProgramOptions& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    std::string_view value;
    if (arg == "--scale") {
      if (i + 1 >= argc) return "--scale needs a number from 1 to 4";
      value = argv[++i];
    } else if (arg.substr(0, 8) == "--scale=") {
      value = arg.substr(8);
    } else {
      continue;  // Qt's own options (-platform, -display, ...) are Qt's
    }
    double scale = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), scale);
    if (value.empty() || ec != std::errc() || end != value.data() + value.size() ||
        !std::isfinite(scale) || scale < 1.0 || scale > 4.0) {
      return "--scale must be a number from 1 to 4, not \"" + std::string(value) + "\"";
    }
    options.scale = scale;
  }
  return std::nullopt;
}

void ApplyScale(double scale) {
  if (scale == 1.0) return;
  // Qt multiplies the screen's own ratio by this factor. One the user set already is kept, and
  // multiplied.
  bool ok = false;
  const double given = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
  const double factor = ok && given > 0 ? given * scale : scale;
  qputenv("QT_SCALE_FACTOR", QByteArray::number(factor, 'g', 17));
}

int RunProgram() {
  std::unique_ptr<TForm1> form;
  try {
    form = std::make_unique<TForm1>();
    form->show();
  } catch (...) {
    ShowCurrentException(nullptr);
    return 1;
  }
  try {
    return QApplication::exec();
  } catch (...) {
    // Handlers are guarded; this is the toolkit itself failing (out of memory).
    ShowCurrentException(nullptr);
    return 1;
  }
}

}  // namespace kansu
