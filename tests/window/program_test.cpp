// The program itself, started as users start it, on Qt's offscreen platform: there nobody can
// answer an error box, so the program writes the box's text to standard error instead.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/window/failure_report.h"
#include "app/window/program.h"
#include "app/window/tform1.h"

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
      {{"--scale", "0.5"}, 0, "--scale must be a number from 1 to 4, not \"0.5\""},
      {{"--scale", "4.01"}, 0, "--scale must be a number from 1 to 4, not \"4.01\""},
      {{"--scale", "2x"}, 0, "--scale must be a number from 1 to 4, not \"2x\""},
      {{"--scale", "nan"}, 0, "--scale must be a number from 1 to 4, not \"nan\""},
      {{"--scale="}, 0, "--scale must be a number from 1 to 4, not \"\""},
      {{"--scale"}, 0, "--scale needs a number from 1 to 4"},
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

TEST(ProgramArgumentsTest, ABadScaleEndsTheProgramWithStatusTwoBeforeAnyWindow) {
  QProcess p;
  p.start(QString::fromUtf8(KANSU_PROGRAM_PATH), {"--scale", "9"});
  ASSERT_TRUE(p.waitForFinished(30000));
  EXPECT_EQ(p.exitCode(), 2);
  EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError()).startsWith("kansu: --scale must be"));
}

}  // namespace
}  // namespace kansu
