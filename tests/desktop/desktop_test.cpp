// The real window on a real X server (Xvfb), driven as a user drives it (xdotool) and seen as a
// user sees it (screenshots): what only a window system shows, such as a pointer that leaves the
// window and comes back, menus that close over the drawing area, and the projector size.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <QSet>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>

namespace {

QString Assets() { return QString::fromUtf8(KANSU_SOURCE_DIR "/assets"); }

struct Output {
  int exitCode = -1;
  QByteArray out;
  QString err;
};

Output Run(const QString& program, const QStringList& args, const QString& display = {}) {
  QProcess p;
  if (!display.isEmpty()) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display);
    p.setProcessEnvironment(env);
  }
  p.start(program, args);
  Output o;
  if (!p.waitForFinished(60000)) return o;
  o.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  o.out = p.readAllStandardOutput();
  o.err = QString::fromUtf8(p.readAllStandardError());
  return o;
}

// kansu-render's picture for a script (in colour scheme `colors` when one is given).
QImage Rendered(const QString& script, const QString& colors = QString()) {
  const QString file = QDir::temp().filePath(
      QStringLiteral("kansu-desktop-test-%1.png").arg(QCoreApplication::applicationPid()));
  QStringList args = {"--assets", Assets(), "-e", script, "--png", file};
  if (!colors.isEmpty()) args << "--colors" << colors;
  const Output o = Run(QString::fromUtf8(KANSU_RENDER_PATH), args);
  EXPECT_EQ(o.exitCode, 0) << o.err.toStdString();
  QImage image = QImage(file).convertToFormat(QImage::Format_RGB32);
  QFile::remove(file);
  return image;
}

// An X server of our own with the program in it. The server picks a free display itself and
// names it once it takes connections; the window is the program's own one with the caption, found
// by the program's process (its legacy name property depends on the locale, its caption does not).
class Desktop {
 public:
  Desktop(int width, int height, const QStringList& programArgs) {
    xvfb_.start(QStandardPaths::findExecutable("Xvfb"),
                {"-displayfd", "1", "-screen", "0",
                 QStringLiteral("%1x%2x24").arg(width).arg(height), "-nolisten", "tcp"});
    QByteArray number;
    QElapsedTimer clock;
    clock.start();
    while (!number.contains('\n') && clock.elapsed() < kStartTimeoutMs &&
           xvfb_.state() != QProcess::NotRunning) {
      xvfb_.waitForReadyRead(500);
      number += xvfb_.readAllStandardOutput();
    }
    if (!number.contains('\n')) {
      problem_ = "the X server did not start: " + QString::fromUtf8(xvfb_.readAllStandardError());
      return;
    }
    display_ = ":" + QString::fromLatin1(number.trimmed());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display_);
    env.remove("QT_QPA_PLATFORM");
    program_.setProcessEnvironment(env);
    program_.setWorkingDirectory(Assets());
    static int programs = 0;
    errors_ = QDir::temp().filePath(QStringLiteral("kansu-desktop-test-%1-%2.err")
                                        .arg(QCoreApplication::applicationPid())
                                        .arg(++programs));
    program_.setStandardErrorFile(errors_);
    program_.start(QString::fromUtf8(KANSU_PROGRAM_PATH), programArgs);
    // The wait follows the program: it goes on while the program works (uses processor time),
    // however slow a loaded machine or a sanitizer makes its start, and ends when it has done
    // nothing for kIdleTimeoutMs, or after kStartCeilingMs whatever it does.
    clock.restart();
    QElapsedTimer sinceProgress;
    sinceProgress.start();
    const qint64 pid = program_.processId();
    long long ticks = ProcessorTicks(pid);
    while (window_.isEmpty() && sinceProgress.elapsed() < kIdleTimeoutMs &&
           clock.elapsed() < kStartCeilingMs && program_.state() != QProcess::NotRunning) {
      QThread::msleep(100);
      const QStringList ids =
          QString::fromUtf8(Xdotool({"search", "--onlyvisible", "--pid", QString::number(pid)}).out)
              .split('\n', Qt::SkipEmptyParts);
      for (const QString& id : ids) {
        if (QString::fromUtf8(Xdotool({"getwindowname", id}).out).contains("関数のグラフ")) {
          window_ = id;
          break;
        }
      }
      if (const long long now = ProcessorTicks(pid); now > ticks) {
        ticks = now;
        sinceProgress.restart();
      }
    }
    if (window_.isEmpty()) {
      problem_ = program_.state() == QProcess::NotRunning
                     ? QStringLiteral("the program ended (exit %1): ").arg(program_.exitCode()) +
                           ProgramErrors()
                     : QStringLiteral("no window after %1 s, the last %2 s without any work; "
                                      "where the program is: %3; the program said: ")
                               .arg(clock.elapsed() / 1000)
                               .arg(sinceProgress.elapsed() / 1000)
                               .arg(WhereIs(pid)) +
                           ProgramErrors();
      return;
    }
    Xdotool({"windowfocus", "--sync", window_});
    Settle();
  }
  ~Desktop() {
    for (QProcess* p : {&program_, &xvfb_}) {
      if (p->state() == QProcess::NotRunning) continue;
      p->terminate();  // the server removes its lock and socket
      if (!p->waitForFinished(5000)) {
        p->kill();
        p->waitForFinished(5000);
      }
    }
    if (!errors_.isEmpty()) QFile::remove(errors_);
  }

  // Whether the window is up, or why not.
  ::testing::AssertionResult HasWindow() const {
    if (!window_.isEmpty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << problem_.toStdString();
  }


  Output Xdotool(const QStringList& args) {
    return Run(QStandardPaths::findExecutable("xdotool"), args, display_);
  }
  // Keys as xdotool names them, one after another, as a user types them.
  void Keys(const QStringList& keys) {
    for (const QString& k : keys) {
      Xdotool({"key", k});
      Settle();
    }
  }
  void MoveTo(int x, int y) {
    Xdotool({"mousemove", QString::number(x), QString::number(y)});
    Settle();
  }
  // Button 1 left, 2 middle, 3 right, pressed or released where the pointer is.
  void Button(int button, bool down) {
    Xdotool({down ? "mousedown" : "mouseup", QString::number(button)});
    Settle();
  }

  // The window's client rectangle on the screen (menu bar included).
  QRect Geometry() { return Geometry(window_); }
  QRect Geometry(const QString& window) {
    QRect r;
    const QStringList lines =
        QString::fromUtf8(Xdotool({"getwindowgeometry", "--shell", window}).out).split('\n');
    for (const QString& line : lines) {
      const QString value = line.section('=', 1);
      if (line.startsWith("X=")) r.moveLeft(value.toInt());
      if (line.startsWith("Y=")) r.moveTop(value.toInt());
      if (line.startsWith("WIDTH=")) r.setWidth(value.toInt());
      if (line.startsWith("HEIGHT=")) r.setHeight(value.toInt());
    }
    return r;
  }
  // The drawing area's top-left corner on the screen, at `scale` device pixels per pixel: the
  // client area is 746 x 632 below the menu bar, the area at (8, 24) in it.
  QPoint AreaOrigin(double scale) {
    const QRect g = Geometry();
    const double menuBar = g.height() / scale - 632;
    return g.topLeft() + QPoint(qRound(8 * scale), qRound((24 + menuBar) * scale));
  }

  // The screen's rectangle `r`, shrunk by `factor` (its top-left pixel of each block), once it
  // equals `expected` or after three seconds: the window repaints when the X server has passed
  // it the events, which a loaded machine may delay.
  // The program's other windows (the hint's tooltip over a resting pointer) are no part of
  // the drawing area: under them the expected picture is taken as shown.
  // With `full`, the screen's pixels of `r` (masked the same way) are kept there too.
  QImage Shown(const QRect& r, const QImage& expected, int factor = 1, QImage* fullOut = nullptr) {
    QImage shown;
    for (int attempt = 0; attempt < 8; ++attempt) {
      const QImage screen = Screenshot();
      QImage full = screen.copy(r);
      for (const QRect& other : OtherWindows()) {
        const QRect covered = other.intersected(r).translated(-r.topLeft());
        for (int y = covered.top(); y <= covered.bottom(); ++y) {
          for (int x = covered.left(); x <= covered.right(); ++x) {
            full.setPixel(x, y, expected.pixel(x / factor, y / factor));
          }
        }
      }
      shown = factor == 1 ? full : full.scaled(r.width() / factor, r.height() / factor);
      if (fullOut) *fullOut = full;
      if (shown == expected) break;
      QThread::msleep(250);
    }
    return shown;
  }

  // The screen rectangles of the program's visible windows other than the main window.
  QList<QRect> OtherWindows() {
    QList<QRect> rects;
    const QStringList ids = QString::fromUtf8(
        Xdotool({"search", "--onlyvisible", "--pid", QString::number(program_.processId())}).out)
        .split('\n', Qt::SkipEmptyParts);
    for (const QString& id : ids) {
      if (id != window_) rects.append(Geometry(id));
    }
    return rects;
  }

  // What the program has written to standard error so far.
  QString ProgramErrors() const {
    QFile f(errors_);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }

  QImage Screenshot() {
    const Output o = Run(QStandardPaths::findExecutable("import"),
                         {"-window", "root", "ppm:-"}, display_);
    return QImage::fromData(o.out, "PPM").convertToFormat(QImage::Format_RGB32);
  }

 private:
  static void Settle() { QThread::msleep(250); }

  // The processor time a process has used (user and system, in clock ticks), or -1.
  static long long ProcessorTicks(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return -1;
    const QByteArray line = stat.readAll();
    // After the command's name in parentheses: state is field 3, utime 14, stime 15.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13) return -1;
    return fields[11].toLongLong() + fields[12].toLongLong();
  }

  // Where a program that shows no window is: its state and what it waits in, its threads'
  // stacks (with gdb), and the windows it has on the X server.
  QString WhereIs(qint64 pid) {
    QStringList where;
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (status.open(QIODevice::ReadOnly)) {
      for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("State:")) where << QString::fromUtf8(line.simplified());
      }
    }
    QFile wchan(QStringLiteral("/proc/%1/wchan").arg(pid));
    if (wchan.open(QIODevice::ReadOnly)) where << "waiting in " + QString::fromUtf8(wchan.readAll());
    QStringList windows;
    for (const QString& id : QString::fromUtf8(Xdotool({"search", "--pid", QString::number(pid)}).out)
                                 .split('\n', Qt::SkipEmptyParts)) {
      const QString info = QString::fromUtf8(
          Run(QStandardPaths::findExecutable("xwininfo"), {"-id", id}, display_).out);
      const QString map = info.section("Map State: ", 1).section('\n', 0, 0);
      windows << id + " \"" + QString::fromUtf8(Xdotool({"getwindowname", id}).out).trimmed() +
                     "\" " + map;
    }
    where << QStringLiteral("%1 windows on the X server [%2]").arg(windows.size()).arg(windows.join(", "));
    const QString gdb = QStandardPaths::findExecutable("gdb");
    if (!gdb.isEmpty()) {
      const Output stacks = Run(gdb, {"-batch", "-nx", "-p", QString::number(pid), "-ex",
                                      "thread apply all bt 20"});
      QStringList frames;
      for (const QString& line : QString::fromUtf8(stacks.out).split('\n')) {
        if (line.startsWith("Thread ") || line.startsWith('#')) frames << line.left(160);
      }
      where << "stacks:\n" + frames.join('\n');
    }
    return where.join("; ");
  }

  // A loaded machine or a sanitizer may make the start slow; a healthy one takes well under a
  // second. The wait gives up when the program has done nothing for this long...
  static constexpr int kIdleTimeoutMs = 30000;
  // ... or when it has worked this long without a window (far less than the suite's time limit).
  static constexpr int kStartCeilingMs = 240000;
  // The X server's start.
  static constexpr int kStartTimeoutMs = 30000;

  QString display_;
  QString problem_;
  QString errors_;  // the program's standard error
  QProcess xvfb_;
  QProcess program_;
  QString window_;
};

// Equal pictures, or the first differing pixels in the message.
::testing::AssertionResult SamePicture(const QImage& shown, const QImage& expected) {
  if (shown.size() != expected.size()) {
    return ::testing::AssertionFailure() << "shown " << shown.width() << "x" << shown.height()
                                         << ", expected " << expected.width() << "x"
                                         << expected.height();
  }
  int wrong = 0;
  auto failure = ::testing::AssertionFailure();
  for (int y = 0; y < shown.height(); ++y) {
    for (int x = 0; x < shown.width(); ++x) {
      if (shown.pixel(x, y) != expected.pixel(x, y)) {
        if (wrong < 5) failure << "(" << x << "," << y << ") ";
        ++wrong;
      }
    }
  }
  if (wrong == 0) return ::testing::AssertionSuccess();
  return failure << wrong << " pixels differ";
}

// The drawing area at `area` (scale 1) shows `expected`.
::testing::AssertionResult Same(Desktop& desktop, QPoint area, const QImage& expected) {
  return SamePicture(desktop.Shown(QRect(area, QSize(730, 600)), expected), expected);
}

class DesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "import"}) {
      ASSERT_FALSE(QStandardPaths::findExecutable(tool).isEmpty())
          << tool << " is not installed (scripts/setup installs it)";
    }
  }
};

TEST_F(DesktopTest, APointerComingBackOntoItsLastPixelRedrawsTheChangedView) {
  Desktop desktop(1024, 768, {});
  ASSERT_TRUE(desktop.HasWindow());
  const QPoint area = desktop.AreaOrigin(1);
  desktop.Keys({"alt+p", "1", "d"});
  desktop.MoveTo(area.x() + 250, area.y() + 250);
  EXPECT_TRUE(Same(desktop, area, Rendered("menu D1; move 250 250")));
  desktop.MoveTo(2, 2);  // out of the window
  desktop.Keys({"alt+p", "1", "u"});
  EXPECT_TRUE(Same(desktop, area, Rendered("menu U1")))
      << "the command's first picture, for (100, 10)";
  desktop.MoveTo(area.x() + 250, area.y() + 250);
  EXPECT_TRUE(Same(desktop, area, Rendered("menu U1; move 250 250")))
      << "back on the pixel of its last movement, the pointer draws the new view";
}

// The window system hands the window every event while any button is held; only the left button
// pressed on the area keeps the pointer there.
TEST_F(DesktopTest, OnlyTheLeftButtonPressedOnTheAreaKeepsThePointerOutsideTheWindow) {
  Desktop desktop(1024, 768, {});
  ASSERT_TRUE(desktop.HasWindow());
  const QPoint area = desktop.AreaOrigin(1);
  ASSERT_GT(desktop.Geometry().left(), area.x() - 20) << "X = -20 must lie outside the window";
  desktop.Keys({"alt+p", "2", "d"});
  desktop.MoveTo(area.x() + 20, area.y() + 300);
  desktop.Button(3, true);
  desktop.MoveTo(area.x() - 20, area.y() + 300);
  desktop.Button(3, false);
  desktop.MoveTo(area.x() + 100, area.y() + 300);
  EXPECT_TRUE(Same(desktop, area, Rendered("menu D2; move 100 300")))
      << "the right release outside the window set no range";
  desktop.Button(1, true);
  desktop.MoveTo(area.x() - 20, area.y() + 300);
  desktop.Button(1, false);
  desktop.MoveTo(area.x() + 100, area.y() + 300);
  EXPECT_TRUE(Same(desktop, area, Rendered("menu D2; up -20 300; move 100 300")))
      << "the left release outside the window set the range";
}

// Ctrl+Shift+H on the real window: the area shows kansu-render --colors's picture of the same
// events in each scheme, the window around it turns black, and the fourth press gives the
// standard picture back. The settings go to a folder of the test's own.
TEST_F(DesktopTest, CtrlShiftHShowsEachColourSchemeOnTheScreen) {
  QTemporaryDir config;
  ASSERT_TRUE(config.isValid());
  const QByteArray before = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
  Desktop desktop(1024, 768, {});
  if (before.isNull()) qunsetenv("XDG_CONFIG_HOME");
  else qputenv("XDG_CONFIG_HOME", before);
  ASSERT_TRUE(desktop.HasWindow());
  const QPoint area = desktop.AreaOrigin(1);
  desktop.Keys({"alt+p", "2", "u"});
  desktop.MoveTo(area.x() + 300, area.y() + 200);
  const QString script = QStringLiteral("menu U2; move 300 200");
  EXPECT_TRUE(Same(desktop, area, Rendered(script)));
  // A point of the client area beside the choice buttons, outside the drawing area.
  const QPoint beside = area + QPoint(735, 300);
  const QRgb standardBeside = desktop.Screenshot().pixel(beside);
  for (const char* scheme : {"white-on-black", "yellow-on-black", "green-on-black", ""}) {
    SCOPED_TRACE(scheme);
    desktop.Keys({"ctrl+shift+h"});
    EXPECT_TRUE(Same(desktop, area, Rendered(script, QString::fromLatin1(scheme))));
    const QRgb shown = desktop.Screenshot().pixel(beside);
    if (*scheme) {
      EXPECT_EQ(shown, qRgb(0, 0, 0));
    } else {
      EXPECT_EQ(shown, standardBeside);
    }
  }
}

TEST_F(DesktopTest, AMenuClosingOverTheAreaLeavesTheFirstPicture) {
  Desktop desktop(1024, 768, {});
  ASSERT_TRUE(desktop.HasWindow());
  const QPoint area = desktop.AreaOrigin(1);
  desktop.MoveTo(area.x() + 300, area.y() + 200);
  desktop.Keys({"alt+s", "s"});
  EXPECT_TRUE(Same(desktop, area, Rendered("menu S2")));
  desktop.MoveTo(area.x() + 301, area.y() + 200);
  EXPECT_TRUE(Same(desktop, area, Rendered("menu S2; move 301 200")));
}

TEST_F(DesktopTest, AtTwiceTheSizeTheAreaIsSharpAndPointerPositionsMapExactly) {
  Desktop desktop(1800, 1500, {"--scale", "2"});
  ASSERT_TRUE(desktop.HasWindow());
  const QRect g = desktop.Geometry();
  EXPECT_EQ(g.width(), 2 * 746);
  EXPECT_GT(g.height(), 2 * 632);
  const QPoint area = desktop.AreaOrigin(2);
  // The toolkit rounds device positions half up, so surface pixel p is device pixels 2p - 1 and
  // 2p from the area's origin: shown there, and reported for a pointer there. Near the circle's
  // centre every pixel is another angle; in the second quadratic mode every column is another
  // range. The picture's first device row and column lie just outside the area's widget.
  const struct {
    const char* keys;
    int dx, dy;
    const char* script;
  } cases[] = {{"alt+s s", 179, 579, "menu S2; move 90 290"},
               {"", 180, 580, "menu S2; move 90 290"},
               {"", 181, 580, "menu S2; move 91 290"},
               {"", 180, 581, "menu S2; move 90 291"},
               {"alt+p 2 d", 1458, 1198, "menu D2; move 729 599"},
               {"", 1456, 1197, "menu D2; move 728 599"},
               {"", 1457, 1198, "menu D2; move 729 599"},
               {"", -1, -1, "menu D2; move 0 0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    if (*c.keys) desktop.Keys(QString::fromUtf8(c.keys).split(' '));
    desktop.MoveTo(area.x() + c.dx, area.y() + c.dy);
    const QRect device(area - QPoint(1, 1), QSize(1460, 1200));
    const QImage expected = Rendered(c.script);
    QImage shown;
    const QImage blocks = desktop.Shown(device, expected, 2, &shown);
    EXPECT_TRUE(SamePicture(blocks, expected));
    // Nearest neighbour: every 2 x 2 block of the screen is one pixel of the picture.
    for (int y = 0; y < 1200; ++y) {
      for (int x = 0; x < 1460; ++x) {
        if (shown.pixel(x, y) != shown.pixel(x & ~1, y & ~1)) {
          ADD_FAILURE() << "device pixel " << x << "," << y << " differs from its block";
          y = 1200;
          break;
        }
      }
    }
  }
}

// The window's size for a screen: the whole window (this server has no window manager, so no
// frame) fits the screen, centred; the next size would not; the drawing area is sharp (no
// colour the picture does not have) and, at a whole scale, the picture itself.
struct ScreenCase {
  int width, height;
  QStringList args;
  double scale;      // the scale the window must open at
  const char* note;  // what the program says on standard error (nullptr: nothing about the size)
};

void ExpectWindowFor(const ScreenCase& c) {
  Desktop desktop(c.width, c.height, c.args);
  ASSERT_TRUE(desktop.HasWindow());
  const QRect g = desktop.Geometry();
  const QRect screen(0, 0, c.width, c.height);
  EXPECT_TRUE(screen.contains(g)) << "window " << g.x() << "," << g.y() << " " << g.width() << "x"
                                  << g.height();
  EXPECT_EQ(g.width(), qRound(746 * c.scale));
  const double menuBar = g.height() / c.scale - 632;
  EXPECT_GT(menuBar, 10);
  EXPECT_LT(menuBar, 40);
  // The next size would not fit: a whole number more for a whole fit, else a tenth more.
  const bool whole = c.note == nullptr && c.scale == std::floor(c.scale);
  EXPECT_GT((c.scale + (whole ? 1 : 0.1)) * (632 + menuBar), c.height + 0.5);
  EXPECT_LE(std::abs(g.center().x() - screen.center().x()), 1);
  EXPECT_LE(std::abs(g.center().y() - screen.center().y()), 1);
  const QString errors = desktop.ProgramErrors();
  if (c.note) {
    EXPECT_TRUE(errors.contains(QString::fromUtf8(c.note))) << errors.toStdString();
  } else {
    EXPECT_FALSE(errors.contains("--scale")) << errors.toStdString();
  }

  desktop.Keys({"alt+s", "s"});
  const QPoint area = desktop.AreaOrigin(c.scale);
  desktop.MoveTo(area.x() + qRound(250 * c.scale), area.y() + qRound(150 * c.scale));
  const QImage expected = Rendered("menu S2; move 250 150");
  if (c.scale == std::floor(c.scale)) {
    const int factor = int(c.scale);
    const QRect device = factor == 1 ? QRect(area, QSize(730, 600))
                                     : QRect(area - QPoint(1, 1), QSize(730 * factor, 600 * factor));
    EXPECT_TRUE(SamePicture(desktop.Shown(device, expected, factor), expected));
    return;
  }
  QSet<QRgb> colours;
  for (int y = 0; y < expected.height(); ++y) {
    for (int x = 0; x < expected.width(); ++x) colours.insert(expected.pixel(x, y));
  }
  const QImage shown = desktop.Screenshot().copy(
      QRect(area, QSize(qFloor(730 * c.scale) - 2, qFloor(600 * c.scale) - 2)));
  int blended = 0;
  for (int y = 0; y < shown.height(); ++y) {
    for (int x = 0; x < shown.width(); ++x) blended += colours.contains(shown.pixel(x, y)) ? 0 : 1;
  }
  EXPECT_EQ(blended, 0) << "device pixels with a colour the picture does not have";
}

TEST_F(DesktopTest, TheProjectorSizeFitsTheScreenItOpensOn) {
  const ScreenCase cases[] = {
      {1366, 768, {"--scale", "fit"}, 1.0, nullptr},
      {1920, 1080, {"--scale", "fit"}, 1.6, nullptr},
      {1600, 1350, {"--scale", "fit"}, 2.0, nullptr},
      {1366, 768, {"--scale", "2"}, 1.1,
       "--scale 2 does not fit the screen's free area (1366 x 768); the window opens at --scale 1.1"},
      {1920, 1080, {"--scale=2"}, 1.6,
       "--scale 2 does not fit the screen's free area (1920 x 1080); the window opens at --scale 1.6"},
  };
  for (const ScreenCase& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1x%2 %3").arg(c.width).arg(c.height).arg(c.args.join(' ')).toStdString());
    ExpectWindowFor(c);
  }
}

// The picture pixel that device pixel `d` of the window shows at `scale`, for the drawing area
// `offset` logical pixels from the window's origin: the logical pixel under the device pixel's
// centre (halves rounded up, as the toolkit rounds a pointer's position), less the offset.
int ShownPixel(int d, double scale, int offset) {
  return static_cast<int>(std::floor(d / scale + 0.5)) - offset;
}

// The window's first device pixel that shows picture pixel `p`.
int FirstDevicePixel(int p, double scale, int offset) {
  int d = static_cast<int>(std::ceil((p + offset - 0.5) * scale)) - 2;
  while (ShownPixel(d, scale, offset) < p) ++d;
  return d;
}

// At any scale, fractional ones included, a pointer on a device pixel draws the picture for the
// picture pixel shown under it. In the second quadratic mode every column is another range, so
// a pointer one pixel off draws another picture. It prints the table of pointer positions off per
// scale. Some positions reach the area as the pointer entering it, not moving over it (the hint's
// tooltip leaves it as the pointer rests): the toolkit makes their place from the window's place
// rounded to its pixels, and at times from the cursor's rounded too, which drew a neighbouring
// pixel at 1.1, 1.5, 2.1 and 3.2.
TEST_F(DesktopTest, AtEveryScaleThePointerDrawsForThePixelShownUnderIt) {
  for (const double scale : {1.0, 1.1, 1.5, 2.0, 2.1, 3.2}) {
    SCOPED_TRACE(QStringLiteral("--scale %1").arg(scale).toStdString());
    Desktop desktop(int(std::ceil(760 * scale)) + 40, int(std::ceil(690 * scale)) + 40,
                    {"--scale", QString::number(scale)});
    ASSERT_TRUE(desktop.HasWindow());
    desktop.Keys({"alt+p", "2", "d"});
    const QRect g = desktop.Geometry();
    // The drawing area's place in the window: (8, 24) in the client area, below the menu bar.
    const int left = 8, top = 24 + qRound(g.height() / scale - 632);
    constexpr int kSamples = 24;
    int off = 0;
    QStringList misses;
    for (int k = 0; k < kSamples; ++k) {
      // Device pixels spread over the area at every phase against the scale.
      const int dx = FirstDevicePixel(0, scale, left) + k * int(std::floor(725 * scale / kSamples)) + k % 5;
      const int dy = FirstDevicePixel(120, scale, top) + 7 * k;
      const int X = ShownPixel(dx, scale, left), Y = ShownPixel(dy, scale, top);
      desktop.MoveTo(g.x() + dx, g.y() + dy);
      const QImage expected = Rendered(QStringLiteral("menu D2; move %1 %2").arg(X).arg(Y));
      // The screen read back by the display's rule: one device pixel for each picture pixel.
      QImage shown(expected.size(), QImage::Format_RGB32);
      for (int attempt = 0; attempt < 8; ++attempt) {
        const QImage screen = desktop.Screenshot();
        // The program's other windows (the hint's tooltip over a resting pointer) are no part of
        // the drawing area: under them the expected picture is taken as shown.
        const QList<QRect> others = desktop.OtherWindows();
        for (int y = 0; y < shown.height(); ++y) {
          const int sy = g.y() + FirstDevicePixel(y, scale, top);
          for (int x = 0; x < shown.width(); ++x) {
            const QPoint at(g.x() + FirstDevicePixel(x, scale, left), sy);
            const bool covered = std::any_of(others.begin(), others.end(),
                                             [&](const QRect& r) { return r.contains(at); });
            shown.setPixel(x, y, covered ? expected.pixel(x, y) : screen.pixel(at));
          }
        }
        if (shown == expected) break;
        QThread::msleep(250);
      }
      if (shown != expected) {
        ++off;
        QString drawn = QStringLiteral("?");
        for (int d : {-2, -1, 1, 2}) {
          if (shown == Rendered(QStringLiteral("menu D2; move %1 %2").arg(X + d).arg(Y))) drawn = QString::number(X + d);
        }
        misses << QStringLiteral("device %1 shows %2, drew %3").arg(dx).arg(X).arg(drawn);
      }
    }
    std::printf("# --scale %g: %d of %d sampled pointer positions drew another pixel\n", scale, off,
                kSamples);
    EXPECT_EQ(off, 0) << misses.join("; ").toStdString();
  }
}

TEST_F(DesktopTest, TheWindowBelongsToItsMenuEntry) {
  // Task bars match the window's class with the entry's StartupWMClass.
  Desktop desktop(1024, 768, {});
  ASSERT_TRUE(desktop.HasWindow());
  for (const char* kind : {"--class", "--classname"}) {
    const Output o = desktop.Xdotool({"search", "--onlyvisible", kind, "^kansu$"});
    EXPECT_FALSE(o.out.trimmed().isEmpty()) << kind;
  }
}

}  // namespace
