// The program itself, started as users start it, on Qt's offscreen platform: there nobody can
// answer an error box, so the program writes the box's text to standard error instead.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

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

}  // namespace
