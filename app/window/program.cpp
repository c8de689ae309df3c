#include "app/window/program.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QTranslator>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "app/form_layout.h"
#include "app/window/failure_report.h"
#include "app/window/tform1.h"
#include "app/window/window_size.h"

namespace kansu {

const char kUsage[] =
    "usage: kansu [--scale N | --scale fit] [Qt's options]\n"
    "\n"
    "The teaching program's window (quadratic functions' maximum and minimum; sine, cosine and\n"
    "tangent). It reads the picture Pai16.bmp from the current directory.\n"
    "\n"
    "  --scale N    the whole window N times larger (N from 1 to 4, e.g. 2 or 1.5), the picture\n"
    "               pixel-sharp; a size larger than the screen is reduced to one that fits\n"
    "  --scale fit  the largest size that fits the screen (for a projector)\n"
    "  --help       this text\n"
    "  --version    the program's version\n"
    "\n"
    "Keys: O plays the picture as sound and stops it (a sweep across the range, or the function\n"
    "over one turn, with cues; remembered), T a tone for the value under the pointer while it\n"
    "moves, ',' and '.' a shorter or longer sweep.\n";
const char kVersionLine[] = "kansu " KANSU_VERSION "\n";

std::optional<std::string> ParseProgramArguments(int argc, const char* const* argv,
                                                 ProgramOptions& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    std::string_view value;
    if (arg == "--help" || arg == "-h") {
      options.help = true;
      continue;
    }
    if (arg == "--version") {
      options.version = true;
      continue;
    }
    if (arg == "--scale") {
      if (i + 1 >= argc) return "--scale needs a number from 1 to 4, or fit";
      value = argv[++i];
    } else if (arg.substr(0, 8) == "--scale=") {
      value = arg.substr(8);
    } else {
      continue;  // Qt's own options (-platform, -display, ...) are Qt's
    }
    if (value == "fit") {
      options.fit = true;
      options.scale = 1.0;
      continue;
    }
    options.fit = false;
    double scale = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), scale);
    if (value.empty() || ec != std::errc() || end != value.data() + value.size() ||
        !std::isfinite(scale) || scale < 1.0 || scale > 4.0) {
      return "--scale must be a number from 1 to 4, or fit, not \"" + std::string(value) + "\"";
    }
    options.scale = scale;
  }
  return std::nullopt;
}

namespace {

// The room the window has: its size at scale 1 (the client area and the menu bar, whose height
// depends on the fonts), the window manager's frame, and the screen's available area.
struct Room {
  QSize window;
  QMargins frame;
  QSize available;
};

Room MeasureRoom(int argc, char** argv) {
  // The application object takes its own options out of the list it is given: a copy keeps the
  // program's for the real one.
  std::vector<char*> args(argv, argv + argc);
  args.push_back(nullptr);
  int count = argc;
  QApplication probe(count, args.data());
  QMainWindow window;
  const FormLayout& layout = MainFormLayout();
  for (const FormMenuItem& menu : layout.menuBar) {
    window.menuBar()->addMenu(
        QString::fromUtf8(menu.caption.data(), static_cast<qsizetype>(menu.caption.size())));
  }
  Room room;
  room.window =
      QSize(layout.clientWidth, layout.clientHeight + window.menuBar()->sizeHint().height());
  const QMargins device = RequestFrameMargins(window).value_or(QMargins());
  const double ratio = window.devicePixelRatioF();
  room.frame = QMargins(int(std::ceil(device.left() / ratio)), int(std::ceil(device.top() / ratio)),
                        int(std::ceil(device.right() / ratio)),
                        int(std::ceil(device.bottom() / ratio)));
  QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
  room.available = screen ? screen->availableGeometry().size() : QSize(1 << 20, 1 << 20);
  return room;
}

std::string Number(double value) { return QByteArray::number(value, 'g', 6).toStdString(); }

}  // namespace

double ChooseScale(const ProgramOptions& options, int argc, char** argv, std::string& note) {
  note.clear();
  if (!options.fit && options.scale <= kMinScale) return options.scale;
  const Room room = MeasureRoom(argc, argv);
  const double largest = LargestFittingScale(room.window, room.frame, room.available);
  const std::string screen =
      std::to_string(room.available.width()) + " x " + std::to_string(room.available.height());
  if (largest < kMinScale) {
    note = "the screen's free area (" + screen +
           ") is smaller than the window; it opens at its own size";
    return kMinScale;
  }
  if (options.fit) return FitScale(largest);
  const double scale = CappedScale(options.scale, largest);
  if (scale != options.scale) {
    note = "--scale " + Number(options.scale) + " does not fit the screen's free area (" + screen +
           "); the window opens at --scale " + Number(scale);
  }
  return scale;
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

// Built in, so the title bar shows the menu entry's icon wherever the program is started from.
QIcon ProgramIcon() {
  QIcon icon;
  for (const char* size : {"48", "256"}) {
    icon.addFile(QStringLiteral(":/kansu/io.github.kansu.Kansu-%1.png").arg(QLatin1String(size)));
  }
  return icon;
}

bool LoadToolkitTranslations() {
  static QTranslator* installed = nullptr;
  if (installed != nullptr) return true;
  auto translator = std::make_unique<QTranslator>();
  if (!translator->load(QStringLiteral("qtbase_ja"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    return false;
  }
  installed = translator.release();
  installed->setParent(QCoreApplication::instance());
  QObject::connect(installed, &QObject::destroyed, [] { installed = nullptr; });
  QCoreApplication::installTranslator(installed);
  return true;
}

int RunProgram() {
  if (!LoadToolkitTranslations()) {
    std::fprintf(stderr, "kansu: Qt's Japanese translations (qtbase_ja) are not installed; "
                         "its dialogs speak English\n");
  }
  // Task bars and docks tie the window to its menu entry by this name (on X11 also by the
  // window's class, the entry's StartupWMClass), and show the installed icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("io.github.kansu.Kansu"));
  QGuiApplication::setWindowIcon(ProgramIcon());  // for every window of the program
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
