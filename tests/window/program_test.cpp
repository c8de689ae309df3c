// The program itself, started as users start it, on Qt's offscreen platform: there nobody can
// answer an error box, so the program writes the box's text to standard error instead.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QScreen>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/window/failure_report.h"
#include "app/window/program.h"
#include "app/window/tform1.h"
#include "app/window/window_size.h"

namespace {

struct ProgramRun {
  bool finished = false;
  int exitCode = -1;
  QStringList errorLines;
};

// Starts `kansu` in `folder` and waits up to `waitMs` for it to end; one still running then is
// killed and reported as not finished.
ProgramRun StartProgram(const QString& folder, int waitMs) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  p.setProcessEnvironment(env);
  p.setWorkingDirectory(folder);
  p.start(QString::fromUtf8(KANSU_PROGRAM_PATH), {});
  ProgramRun r;
  if (!p.waitForStarted(10000)) return r;
  r.finished = p.waitForFinished(waitMs);
  if (!r.finished) {
    p.kill();
    p.waitForFinished(10000);
    return r;
  }
  r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.errorLines = QString::fromUtf8(p.readAllStandardError()).split('\n');
  return r;
}

TEST(ProgramTest, WithoutThePictureItReportsTheFullPathAndFails) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const ProgramRun r = StartProgram(folder.path(), 30000);
  ASSERT_TRUE(r.finished) << "the start-up failure must not wait for an answer";
  EXPECT_EQ(r.exitCode, 1) << "a failed start is not a success";
  const QString message = "ファイル " + QDir(QDir(folder.path()).canonicalPath()).filePath("Pai16.bmp") +
                          " は開けません。 " + QString::fromLocal8Bit(std::strerror(ENOENT)) + " ";
  EXPECT_TRUE(r.errorLines.contains(message)) << r.errorLines.join('\n').toStdString();
}

TEST(ProgramTest, WithAnInvalidPictureItReportsTheBitmapAndFails) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QFile f(folder.filePath("Pai16.bmp"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("BM not really a bitmap");
  f.close();
  const ProgramRun r = StartProgram(folder.path(), 30000);
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.errorLines.contains(QString::fromUtf8("ビットマップイメージが不正です.")))
      << r.errorLines.join('\n').toStdString();
}

TEST(ProgramTest, WithThePictureItStartsAndKeepsRunning) {
  // Started from assets/, where the picture lies, the window is up and waits for its user.
  const ProgramRun r = StartProgram(QString::fromUtf8(KANSU_SOURCE_DIR "/assets"), 1500);
  EXPECT_FALSE(r.finished) << "ended with " << r.exitCode << ": "
                           << r.errorLines.join('\n').toStdString();
}

TEST(ProgramTest, WithoutASessionsRuntimeFolderOrASoundServerItSaysNothingAboutThem) {
  // A console login or su names no runtime folder; the toolkit makes its own, privately, and its
  // note about that is no message for the user. A machine without a sound server (a classroom PC
  // with the sound off) is told so in the program's own words only once the sound is asked for.
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.remove("XDG_RUNTIME_DIR");
  env.insert("PULSE_SERVER", "unix:/nonexistent/kansu-no-sound-server");
  p.setProcessEnvironment(env);
  p.setWorkingDirectory(QString::fromUtf8(KANSU_SOURCE_DIR "/assets"));
  p.start(QString::fromUtf8(KANSU_PROGRAM_PATH), {});
  ASSERT_TRUE(p.waitForStarted(10000));
  EXPECT_FALSE(p.waitForFinished(2000)) << "the window is up";
  p.kill();
  p.waitForFinished(10000);
  const QString errors = QString::fromUtf8(p.readAllStandardError());
  EXPECT_FALSE(errors.contains("XDG_RUNTIME_DIR")) << errors.toStdString();
  EXPECT_FALSE(errors.contains("PulseAudio")) << errors.toStdString();
  EXPECT_FALSE(errors.contains("no sound output")) << errors.toStdString();
}

// ---- The same start-up in this process, where the box can be watched ----

class RecordingReporter final : public kansu::FailureReporter {
 public:
  void Report(QWidget*, const QString& title, const QString& message) override {
    reports.push_back(title + "|" + message);
  }
  QStringList reports;
};

// Runs the program's start-up and event loop with the current directory set to `folder`.
class InProcess {
 public:
  explicit InProcess(const QString& folder) : previousDir_(QDir::currentPath()) {
    previousReporter_ = kansu::SetFailureReporter(&reporter);
    QDir::setCurrent(folder);
  }
  ~InProcess() {
    QDir::setCurrent(previousDir_);
    kansu::SetFailureReporter(previousReporter_);
  }
  RecordingReporter reporter;

 private:
  QString previousDir_;
  kansu::FailureReporter* previousReporter_ = nullptr;
};

TEST(ProgramTest, ClosingTheWindowEndsTheProgramWithSuccess) {
  InProcess run(QString::fromUtf8(KANSU_SOURCE_DIR "/assets"));
  bool shown = false;
  QTimer::singleShot(0, [&] {
    ASSERT_NE(kansu::Form1, nullptr);
    shown = kansu::Form1->isVisible();
    kansu::Form1->close();  // as the close box does
  });
  EXPECT_EQ(kansu::RunProgram(), 0);
  EXPECT_TRUE(shown);
  EXPECT_EQ(kansu::Form1, nullptr) << "the window is gone with the program's end";
  EXPECT_TRUE(run.reporter.reports.isEmpty());
}

TEST(ProgramTest, FailedStartShowsOneBoxAndNoWindow) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  InProcess run(folder.path());
  // Should the window ever come up, close it so the loop cannot hang the suite.
  QTimer::singleShot(0, [] {
    if (kansu::Form1) kansu::Form1->close();
  });
  EXPECT_EQ(kansu::RunProgram(), 1);
  EXPECT_EQ(kansu::Form1, nullptr);
  const QString path = QDir(QDir(folder.path()).canonicalPath()).filePath("Pai16.bmp");
  EXPECT_EQ(run.reporter.reports,
            QStringList{"window_tests|ファイル " + path + " は開けません。 " +
                        QString::fromLocal8Bit(std::strerror(ENOENT)) + " "});
  for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_FALSE(w->isVisible()) << w->metaObject()->className();
  QApplication::processEvents();  // let the pending single shot run here, not in a later test
}

}  // namespace

namespace kansu {
namespace {

TEST(ProgramArgumentsTest, ScaleFromOneToFourFractionsAllowed) {
  const struct {
    std::vector<const char*> args;
    double scale;      // when accepted
    const char* error;  // when refused
  } cases[] = {
      {{}, 1.0, nullptr},
      {{"--scale", "2"}, 2.0, nullptr},
      {{"--scale=1.5"}, 1.5, nullptr},
      {{"--scale", "4"}, 4.0, nullptr},
      {{"--scale", "1"}, 1.0, nullptr},
      {{"-platform", "xcb", "--scale", "3.25"}, 3.25, nullptr},  // Qt's options are Qt's
      {{"--scale", "0.5"}, 0, "--scale must be a number from 1 to 4, or fit, not \"0.5\""},
      {{"--scale", "4.01"}, 0, "--scale must be a number from 1 to 4, or fit, not \"4.01\""},
      {{"--scale", "2x"}, 0, "--scale must be a number from 1 to 4, or fit, not \"2x\""},
      {{"--scale", "nan"}, 0, "--scale must be a number from 1 to 4, or fit, not \"nan\""},
      {{"--scale", "Fit"}, 0, "--scale must be a number from 1 to 4, or fit, not \"Fit\""},
      {{"--scale="}, 0, "--scale must be a number from 1 to 4, or fit, not \"\""},
      {{"--scale"}, 0, "--scale needs a number from 1 to 4, or fit"},
  };
  for (const auto& c : cases) {
    std::vector<const char*> argv{"kansu"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    ProgramOptions options;
    const auto error = ParseProgramArguments(static_cast<int>(argv.size()), argv.data(), options);
    if (c.error) {
      ASSERT_TRUE(error.has_value()) << c.error;
      EXPECT_EQ(*error, c.error);
    } else {
      ASSERT_FALSE(error.has_value()) << *error;
      EXPECT_EQ(options.scale, c.scale);
    }
  }
}

TEST(ProgramArgumentsTest, FitHelpAndVersion) {
  const struct {
    std::vector<const char*> args;
    double scale;
    bool fit, help, version;
  } cases[] = {
      {{"--scale", "fit"}, 1.0, true, false, false},
      {{"--scale=fit"}, 1.0, true, false, false},
      {{"--scale", "fit", "--scale", "3"}, 3.0, false, false, false},  // the last one holds
      {{"--scale", "3", "--scale=fit"}, 1.0, true, false, false},
      {{"--help"}, 1.0, false, true, false},
      {{"-h"}, 1.0, false, true, false},
      {{"--version"}, 1.0, false, false, true},
  };
  for (const auto& c : cases) {
    std::vector<const char*> argv{"kansu"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    ProgramOptions options;
    ASSERT_FALSE(ParseProgramArguments(static_cast<int>(argv.size()), argv.data(), options));
    EXPECT_EQ(options.scale, c.scale) << argv[1];
    EXPECT_EQ(options.fit, c.fit) << argv[1];
    EXPECT_EQ(options.help, c.help) << argv[1];
    EXPECT_EQ(options.version, c.version) << argv[1];
  }
}

// The window at scale 1 is 746 x 652 with a 20-pixel menu bar.
TEST(WindowSizeTest, FitTakesTheLargestSizeThatFitsWholeWhereThatLosesAtMostAQuarter) {
  const QSize window(746, 652);
  const struct {
    QSize available;
    QMargins frame;
    double fit;     // --scale fit
    double capped;  // --scale 2
  } cases[] = {
      {{1366, 768}, {}, 1.0, 1.1},           // 1.17 at most: 1 loses less than a quarter
      {{1366, 728}, {}, 1.0, 1.1},           // a task bar of 40 pixels
      {{1920, 1080}, {}, 1.6, 1.6},          // 1.656: 1 would lose 40%
      {{1920, 1040}, {0, 30, 0, 0}, 1.5, 1.5},  // a title bar of 30 and a task bar of 40
      {{1280, 800}, {}, 1.0, 1.2},           // 1.227
      {{1024, 768}, {}, 1.0, 1.1},
      {{2560, 1440}, {}, 2.0, 2.0},          // 2.208
      {{3840, 2160}, {}, 3.0, 2.0},          // 3.31: 3; a smaller request is kept
      {{7680, 4320}, {}, 4.0, 2.0},          // beyond the largest scale
      {{800, 600}, {}, 1.0, 1.0},            // not even 1 fits: 1, never a smaller picture
      {{1492, 1304}, {}, 2.0, 2.0},          // exactly twice
      {{1492, 1303}, {}, 1.9, 1.9},          // one pixel less
  };
  for (const auto& c : cases) {
    const double largest = LargestFittingScale(window, c.frame, c.available);
    SCOPED_TRACE(std::to_string(c.available.width()) + "x" + std::to_string(c.available.height()) +
                 ": largest " + std::to_string(largest));
    EXPECT_DOUBLE_EQ(FitScale(largest), c.fit);
    EXPECT_DOUBLE_EQ(CappedScale(2.0, largest), c.capped);
    // What is chosen fits, unless nothing does.
    if (largest >= 1) {
      EXPECT_LE(FitScale(largest) * window.height() + c.frame.top() + c.frame.bottom(),
                c.available.height());
    }
  }
  EXPECT_DOUBLE_EQ(CappedScale(1.5, 1.5), 1.5);
  EXPECT_DOUBLE_EQ(CappedScale(1.6, 1.6), 1.6) << "a tenth read from text stays itself";
}

TEST(WindowSizeTest, TheFrameIsCentredNotTheClientArea) {
  // The offscreen platform's screen is 800 x 600.
  QWidget window;
  window.resize(400, 300);
  const QRect available = window.screen()->availableGeometry();
  CentreFrame(window, QMargins(2, 24, 2, 2));
  // The frame is 404 x 326; a top-level window's position is its frame's.
  EXPECT_EQ(window.pos(), available.center() - QPoint(404 / 2, 326 / 2) + QPoint(1, 1));
  // A window taller than the screen keeps its title bar on it.
  window.resize(400, 900);
  CentreFrame(window, QMargins(2, 24, 2, 2));
  EXPECT_EQ(window.pos().y(), available.top());
}

TEST(WindowSizeTest, OnceTheNativeWindowExistsTheClientGoesInsideTheCentredFrame) {
  // The frame is asked of the window manager through the native window, which then exists: the
  // toolkit places the client area where it is told and the window manager puts the frame
  // around it, so the client goes where the centred frame's inside begins (placed at the frame's
  // corner, the title bar stood above the centre, over a panel at the top).
  QWidget window;
  window.resize(400, 300);
  window.winId();
  ASSERT_TRUE(window.testAttribute(Qt::WA_WState_Created));
  const QRect available = window.screen()->availableGeometry();
  CentreFrame(window, QMargins(2, 24, 2, 2));
  const QPoint frame = available.center() - QPoint(404 / 2, 326 / 2) + QPoint(1, 1);
  // Where the toolkit puts a created window told to go to the frame's inside corner.
  QWidget client;
  client.resize(400, 300);
  client.winId();
  client.move(frame + QPoint(2, 24));
  EXPECT_EQ(window.geometry(), client.geometry());
}

TEST(ProgramTest, ItsDialogsSpeakJapaneseAndItsIconIsTheInstalledOne) {
  InProcess run(QString::fromUtf8(KANSU_SOURCE_DIR "/assets"));
  QString lookIn, save, icon;
  bool sameIcon = false;
  QTimer::singleShot(0, [&] {
    lookIn = QCoreApplication::translate("QFileDialog", "Look in:");
    save = QCoreApplication::translate("QFileDialog", "&Save");
    const QImage shown = kansu::Form1->windowIcon().pixmap(48, 48).toImage();
    const QImage installed(QString::fromUtf8(KANSU_SOURCE_DIR "/packaging/icons/io.github.kansu.Kansu-48.png"));
    // Compared as the toolkit keeps pixmaps, premultiplied.
    sameIcon = !installed.isNull() &&
               shown.convertToFormat(QImage::Format_ARGB32_Premultiplied) ==
                   installed.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    icon = QGuiApplication::desktopFileName();
    kansu::Form1->close();
  });
  EXPECT_EQ(kansu::RunProgram(), 0);
  EXPECT_NE(lookIn, "Look in:") << "Qt's Japanese translations (qt6-translations-l10n) are not loaded";
  EXPECT_TRUE(save.contains(QString::fromUtf8("保存"))) << save.toStdString();
  EXPECT_TRUE(sameIcon) << "the title bar's icon differs from packaging/icons";
  EXPECT_EQ(icon, "io.github.kansu.Kansu");
}

struct Finished {
  int exitCode = -1;
  QString out, err;
};

Finished RunWith(const QStringList& args, const QProcessEnvironment& env) {
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(QString::fromUtf8(KANSU_PROGRAM_PATH), args);
  Finished f;
  if (!p.waitForFinished(30000)) {
    p.kill();
    p.waitForFinished(5000);
    return f;
  }
  f.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  f.out = QString::fromUtf8(p.readAllStandardOutput());
  f.err = QString::fromUtf8(p.readAllStandardError());
  return f;
}

// No display and no platform of Qt's: what opened a window would fail.
QProcessEnvironment Displayless() {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove("DISPLAY");
  env.remove("WAYLAND_DISPLAY");
  env.remove("QT_QPA_PLATFORM");
  return env;
}

TEST(ProgramArgumentsTest, HelpAndVersionPrintAndEndWithoutAWindow) {
  const Finished help = RunWith({"--help"}, Displayless());
  EXPECT_EQ(help.exitCode, 0) << help.err.toStdString();
  EXPECT_TRUE(help.out.startsWith("usage: kansu [--scale N | --scale fit]")) << help.out.toStdString();
  EXPECT_TRUE(help.out.contains("--scale fit")) << help.out.toStdString();
  EXPECT_EQ(help.err, "");
  const Finished version = RunWith({"--version"}, Displayless());
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, "kansu " KANSU_VERSION_FOR_TESTS "\n");
}

TEST(ProgramArgumentsTest, WithoutADisplayOneLineAndAFailureInsteadOfAnAbort) {
  const Finished none = RunWith({}, Displayless());
  EXPECT_EQ(none.exitCode, 1) << "not Qt's abort (134)";
  EXPECT_EQ(none.err,
            "kansu: no display to open the window on (DISPLAY is not set): start it in a desktop "
            "session, or under xvfb-run\n");
  QProcessEnvironment env = Displayless();
  env.insert("DISPLAY", ":9999");
  const Finished unreachable = RunWith({"--scale", "fit"}, env);
  EXPECT_EQ(unreachable.exitCode, 1);
  EXPECT_EQ(unreachable.err, "kansu: cannot connect to the display \":9999\"\n");
}

// A Wayland session's name for its compositor, left in the environment after the session ended:
// one line and a failure, as for a missing X display; a compositor that answers is left to Qt.
TEST(ProgramArgumentsTest, AStaleWaylandDisplayIsNoDisplay) {
  QTemporaryDir runtime;
  ASSERT_TRUE(runtime.isValid());
  // A socket file nobody listens on any more, as an ended compositor leaves it.
  const QByteArray stale = QFile::encodeName(runtime.path() + "/wayland-0");
  {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, stale.constData(), std::size_t(stale.size()) + 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
  }
  QProcessEnvironment env = Displayless();
  env.insert("XDG_RUNTIME_DIR", runtime.path());
  for (const char* name : {"wayland-0", "wayland-9"}) {
    env.insert("WAYLAND_DISPLAY", QString::fromUtf8(name));
    const Finished run = RunWith({}, env);
    EXPECT_EQ(run.exitCode, 1) << name << ": not Qt's abort (134)";
    EXPECT_EQ(run.err,
              "kansu: no display to open the window on (DISPLAY is not set): start it in a desktop "
              "session, or under xvfb-run\n")
        << name;
  }
  env.insert("QT_QPA_PLATFORM", "wayland");
  const Finished asked = RunWith({}, env);
  EXPECT_EQ(asked.exitCode, 1);
  EXPECT_EQ(asked.err, "kansu: cannot connect to the Wayland display \"wayland-9\"\n");

  // A compositor that answers: the choice is Qt's.
  const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listening, 0);
  const QByteArray live = QFile::encodeName(runtime.path() + "/wayland-1");
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, live.constData(), std::size_t(live.size()) + 1);
  ASSERT_EQ(::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
  ASSERT_EQ(::listen(listening, 1), 0);
  const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
  const QByteArray oldWayland = qgetenv("WAYLAND_DISPLAY");
  const QByteArray oldDisplay = qgetenv("DISPLAY");
  const QByteArray oldPlatform = qgetenv("QT_QPA_PLATFORM");
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
  qputenv("WAYLAND_DISPLAY", "wayland-1");
  qunsetenv("DISPLAY");
  qunsetenv("QT_QPA_PLATFORM");
  kansu::DisplayHold hold;
  const char* const argv[] = {"kansu", nullptr};
  EXPECT_EQ(kansu::DisplayProblem(1, argv, hold), std::nullopt);
  qputenv("WAYLAND_DISPLAY", "wayland-0");
  EXPECT_NE(kansu::DisplayProblem(1, argv, hold), std::nullopt);
  ::close(listening);
  const auto restore = [](const char* name, const QByteArray& value) {
    if (value.isNull()) qunsetenv(name);
    else qputenv(name, value);
  };
  restore("XDG_RUNTIME_DIR", oldRuntime);
  restore("WAYLAND_DISPLAY", oldWayland);
  restore("DISPLAY", oldDisplay);
  restore("QT_QPA_PLATFORM", oldPlatform);
}

TEST(ProgramArgumentsTest, ABadScaleEndsTheProgramWithStatusTwoBeforeAnyWindow) {
  QProcess p;
  p.start(QString::fromUtf8(KANSU_PROGRAM_PATH), {"--scale", "9"});
  ASSERT_TRUE(p.waitForFinished(30000));
  EXPECT_EQ(p.exitCode(), 2);
  EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError()).startsWith("kansu: --scale must be"));
}

}  // namespace
}  // namespace kansu
