// kansu: the teaching program's entry. Its options size the window for a projector (--scale N,
// --scale fit) and say what it is (--help, --version); Qt's own options are left to Qt.

#include <QApplication>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/window/program.h"
#include "app/window/window_size.h"

namespace {

QtMessageHandler toolkitMessages = nullptr;

// Two notes of Qt's on standard error tell the user nothing to do: that it makes its own runtime
// folder when the session names none (a console login, su, a cron job), which it makes safely
// (private to the user); and that no sound server answers, which the program says in its own
// words when the sound is asked for. Everything else Qt says goes where it went.
void QuietToolkitNotes(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtWarningMsg &&
      (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")) ||
       message.startsWith(QLatin1String("PulseAudioService: pa_context_connect() failed"))))
    return;
  if (toolkitMessages != nullptr) {
    toolkitMessages(type, context, message);
    return;
  }
  const QByteArray line = qFormatLogMessage(type, context, message).toLocal8Bit();
  std::fprintf(stderr, "%s\n", line.constData());
  if (type == QtFatalMsg) std::abort();
}

}  // namespace

int main(int argc, char** argv) {
  kansu::ProgramOptions options;
  if (const auto error = kansu::ParseProgramArguments(argc, argv, options)) {
    std::fprintf(stderr, "kansu: %s\nusage: kansu [--scale N | --scale fit]   (kansu --help)\n",
                 error->c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(kansu::kUsage, stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  if (options.version) {
    std::fputs(kansu::kVersionLine, stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  toolkitMessages = qInstallMessageHandler(QuietToolkitNotes);
  // Without a display Qt aborts with a page of advice; one line and a failure status instead.
  kansu::DisplayHold display;
  if (const auto problem = kansu::DisplayProblem(argc, argv, display)) {
    std::fprintf(stderr, "kansu: %s\n", problem->c_str());
    return 1;
  }
  std::string note;
  const double scale = kansu::ChooseScale(options, argc, argv, note);
  if (!note.empty()) std::fprintf(stderr, "kansu: %s\n", note.c_str());
  kansu::ApplyScale(scale);
  // Task bars match the window's class, from this name, with the menu entry's StartupWMClass.
  QCoreApplication::setApplicationName(QStringLiteral("kansu"));
  QApplication app(argc, argv);
  display.Close();
  return kansu::RunProgram();
}
