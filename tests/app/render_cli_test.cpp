// kansu-render end to end: the program as teachers and the other tests use it.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct Result {
  int exitCode = -1;
  std::string out;
  std::string err;
};

Result Render(const QStringList& args, const QString& workingDir = {}) {
  QProcess p;
  if (!workingDir.isEmpty()) p.setWorkingDirectory(workingDir);
  p.start(QString::fromUtf8(KANSU_RENDER_PATH), args);
  EXPECT_TRUE(p.waitForFinished(30000));
  Result r;
  r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.out = p.readAllStandardOutput().toStdString();
  r.err = p.readAllStandardError().toStdString();
  return r;
}

QString Assets() { return QString::fromUtf8(KANSU_SOURCE_DIR "/assets"); }

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

TEST(RenderCliTest, FirstQuadraticFrameTraceAndState) {
  const Result r = Render({"--assets", Assets(), "-e", "menu D1", "--trace", "--state"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_GE(lines.size(), 6u);
  const std::vector<std::string> head(lines.begin(), lines.begin() + 5);
  EXPECT_EQ(head, (std::vector<std::string>{"draw 100 10", "font_size 12", "brush_color #000080",
                                            "fill_rect 0 0 730 600", "brush_color #00FFFF"}));
  EXPECT_EQ(lines.back(),
            "ViewMode=11 ShowChoice=0 CurveA=0.015 BaseA=0.015 VertexY=550 RangeParam=280");
}

TEST(RenderCliTest, TraceHasOneDrawLinePerRedraw) {
  const Result r = Render({"--assets", Assets(), "-e", "move 5 6; click 2; up 1 1; move -7 8", "--trace"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // No view yet: each redraw only sets the font size.
  EXPECT_EQ(Lines(r.out),
            (std::vector<std::string>{"draw 5 6", "font_size 12", "draw -7 8", "font_size 12"}));
}

struct StateCase {
  const char* script;
  const char* state;
};

TEST(RenderCliTest, StateAfterCommandsClicksAndReleases) {
  const StateCase cases[] = {
      {"", "ViewMode=0 ShowChoice=0 CurveA=0.015 BaseA=0.015 VertexY=0 RangeParam=0"},
      {"click 2; up 10 10", "ViewMode=0 ShowChoice=1 CurveA=0.015 BaseA=0.015 VertexY=0 RangeParam=0"},
      {"click 2; menu D1", "ViewMode=11 ShowChoice=0 CurveA=0.015 BaseA=0.015 VertexY=550 RangeParam=280"},
      {"menu U2", "ViewMode=22 ShowChoice=0 CurveA=-0.015 BaseA=0.015 VertexY=50 RangeParam=280"},
      {"menu S2; click 1; menu C1", "ViewMode=200 ShowChoice=2 CurveA=0.015 BaseA=0.015 VertexY=0 RangeParam=0"},
      {"menu T1; click 2; click 2", "ViewMode=300 ShowChoice=1 CurveA=0.015 BaseA=0.015 VertexY=0 RangeParam=0"},
      {"menu U1; up 100 0; menu U1", "ViewMode=12 ShowChoice=0 CurveA=-0.015 BaseA=0.015 VertexY=50 RangeParam=285"},
      {"menu U1; up 729 0", "ViewMode=12 ShowChoice=0 CurveA=-0.015 BaseA=0.015 VertexY=50 RangeParam=1"},
      {"menu D2; up 500 3 right", "ViewMode=21 ShowChoice=0 CurveA=0.015 BaseA=0.015 VertexY=550 RangeParam=500"},
      {"menu D3; up -20 0", "ViewMode=31 ShowChoice=0 CurveA=0.015 BaseA=0.015 VertexY=550 RangeParam=385"},
      {"menu U3; up -2147483648 0 middle", "ViewMode=32 ShowChoice=0 CurveA=-0.015 BaseA=0.015 VertexY=50 RangeParam=2147483647"},
      {"menu D3; menu T1; up 0 0", "ViewMode=300 ShowChoice=2 CurveA=0.015 BaseA=0.015 VertexY=550 RangeParam=130"},
  };
  for (const StateCase& c : cases) {
    SCOPED_TRACE(c.script);
    const Result r = Render({"--assets", Assets(), "-e", c.script, "--state"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, std::string(c.state) + "\n");
  }
}

TEST(RenderCliTest, WritesTheFinalSurfaceAsPng) {
  QTemporaryDir dir;
  const QString png = dir.filePath("d1.png");
  const Result r = Render({"--assets", Assets(), "-e", "menu D1; move 365 10", "--png", png});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(r.out.empty());
  QImage image(png);
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), QSize(730, 600));
  EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFF, 0x000080u) << "the navy background";
}

TEST(RenderCliTest, BadScriptGetsOneErrorLineExitTwoAndNoFile) {
  QTemporaryDir dir;
  const QString png = dir.filePath("out.png");
  const QString scriptPath = dir.filePath("moves.txt");
  {
    QFile f(scriptPath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("menu D1\nmove 10 20\nmove 10 2x\n");
  }
  struct Case {
    QStringList args;
    std::string error;
  };
  const Case cases[] = {
      {{"-e", "menu D1; move 5"}, "kansu-render: script: line 1, column 16: move: missing the number Y\n"},
      {{"--script", scriptPath},
       "kansu-render: " + scriptPath.toStdString() +
           ": line 3, column 9: Y must be a whole number, not \"2x\"\n"},
      {{"-e", "menu D1\nmove 1 2147483648"},
       "kansu-render: script: line 2, column 8: Y \"2147483648\" is out of range; it must lie in "
       "-2147483648..2147483647\n"},
  };
  for (const Case& c : cases) {
    const Result r = Render(QStringList{"--assets", Assets(), "--png", png, "--state", "--trace"} + c.args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, c.error);
    EXPECT_TRUE(r.out.empty()) << "nothing runs before the whole script is checked";
    EXPECT_FALSE(QFile::exists(png));
  }
}

TEST(RenderCliTest, BadArgumentsExitTwo) {
  const QStringList cases[] = {
      {"-e", "menu D1", "--frobnicate"},
      {"--png"},
      {},
      {"-e", "menu D1", "--script", "x.txt"},
      {"--script", "no/such/script.txt"},
  };
  for (const QStringList& args : cases) {
    const Result r = Render(QStringList{"--assets", Assets()} + args);
    EXPECT_EQ(r.exitCode, 2) << args.join(' ').toStdString();
    EXPECT_FALSE(r.err.empty());
  }
}

TEST(RenderCliTest, ReadsThePictureFromTheCurrentDirectoryByDefault) {
  QTemporaryDir empty;
  const Result missing = Render({"-e", "menu S2", "--state"}, empty.path());
  EXPECT_NE(missing.exitCode, 0);
  EXPECT_EQ(missing.err.substr(missing.err.find("kansu-render: ")),
            "kansu-render: ファイル " + QDir(empty.path()).filePath("Pai16.bmp").toStdString() +
                " は開けません。 No such file or directory \n");
  EXPECT_TRUE(missing.out.empty());

  const Result found = Render({"-e", "menu S2", "--state"}, Assets());
  EXPECT_EQ(found.exitCode, 0) << found.err;
}

}  // namespace
