// kansu-render end to end: the program as teachers and the other tests use it.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/child_process.h"

namespace {

using kansu::testing::ChildOptions;
using kansu::testing::ChildResult;
using kansu::testing::RunChild;

// kansu-render with these arguments, in `workingDir` (empty: the test's own).
ChildResult Render(const QStringList& args, const QString& workingDir = {}) {
  ChildOptions o;
  // Each QString is converted with toStdString, which yields UTF-8, so scripts holding Japanese
  // text reach the child as UTF-8 bytes.
  for (const QString& arg : args) o.args.push_back(arg.toStdString());
  o.workingDir = workingDir.toStdString();
  return RunChild(o);
}

// KANSU_SOURCE_DIR is a string literal joined with "/assets" at compile time; fromUtf8 keeps any
// non-ASCII bytes of the path intact.
QString Assets() { return QString::fromUtf8(KANSU_SOURCE_DIR "/assets"); }

// Splits on '\n' and drops the separators; a trailing newline adds no empty last line, because
// start then equals the size. For example "a\n\nb" gives "a", "", "b", "a\n" gives just "a", and
// empty text gives no lines at all.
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

// With both --trace and --state, the trace lines come first and the state line is last, so the
// head and the back of the output are checked separately.
TEST(RenderCliTest, FirstQuadraticFrameTraceAndState) {
  const ChildResult r = Render({"--assets", Assets(), "-e", "menu D1", "--trace", "--state"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_GE(lines.size(), 6u);
  // The ASSERT_GE of six above guarantees that at least one line follows these five, so
  // lines.back() is the state line and not part of the head.
  const std::vector<std::string> head(lines.begin(), lines.begin() + 5);
  EXPECT_EQ(head, (std::vector<std::string>{"draw 100 10", "font_size 12", "brush_color #000080",
                                            "fill_rect 0 0 730 600", "brush_color #00FFFF"}));
  EXPECT_EQ(lines.back(),
            "ViewMode=11 ShowChoice=0 CurveA=0.015 BaseA=0.015 VertexY=550 RangeParam=280");
}

TEST(RenderCliTest, TraceHasOneDrawLinePerRedraw) {
  // Only the two moves produce a "draw X Y" line; the click and the release add nothing to the
  // trace, and the negative X of the last move is printed as given.
  const ChildResult r = Render({"--assets", Assets(), "-e", "move 5 6; click 2; up 1 1; move -7 8", "--trace"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // No view yet: each redraw only sets the font size.
  EXPECT_EQ(Lines(r.out),
            (std::vector<std::string>{"draw 5 6", "font_size 12", "draw -7 8", "font_size 12"}));
}

// A script and the exact line --state prints after running it, without the newline.
struct StateCase {
  const char* script;
  const char* state;
};

TEST(RenderCliTest, StateAfterCommandsClicksAndReleases) {
  // The table pins edge cases by their printed results: a menu command brings ShowChoice back to
  // 0, the U views print a negative CurveA, "up 729 0" in U1 leaves RangeParam=1, and the smallest
  // int as X gives RangeParam=2147483647.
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
  // Each case runs a fresh process, so no state carries from one script to the next; SCOPED_TRACE
  // names the failing script.
  for (const StateCase& c : cases) {
    SCOPED_TRACE(c.script);
    const ChildResult r = Render({"--assets", Assets(), "-e", c.script, "--state"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // With --state alone, standard output is exactly one line ending in a newline and nothing
    // more.
    EXPECT_EQ(r.out, std::string(c.state) + "\n");
  }
}

TEST(RenderCliTest, WritesTheFinalSurfaceAsPng) {
  QTemporaryDir dir;
  const QString png = dir.filePath("d1.png");
  const ChildResult r = Render({"--assets", Assets(), "-e", "menu D1; move 365 10", "--png", png});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // With only --png, nothing goes to standard output.
  EXPECT_TRUE(r.out.empty());
  QImage image(png);
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), QSize(730, 600));
  // QImage::pixel returns ARGB, so masking with 0xFFFFFF drops alpha and leaves only the RGB
  // compared with the #000080 brush seen in the trace test.
  EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFF, 0x000080u) << "the navy background";
}

// Takes variables out of this process's environment (and so the child's) for one test.
class UnsetEnvironment {
 public:
  // Each name's current value, or nullopt when it was not set, is saved before it is removed, so
  // the destructor can put back exactly what was there.
  explicit UnsetEnvironment(std::vector<std::string> names) {
    for (std::string& name : names) {
      const char* value = std::getenv(name.c_str());
      saved_.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
      ::unsetenv(name.c_str());
    }
  }
  // Only variables that had a value are set again, with overwrite; those that were absent stay
  // absent.
  ~UnsetEnvironment() {
    for (const auto& [name, value] : saved_)
      if (value) ::setenv(name.c_str(), value->c_str(), 1);
  }

 private:
  // Name and prior value of each removed variable, in the order given.
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(RenderCliTest, SaysNothingOnSuccessWithoutARuntimeFolderOrADisplay) {
  // kansu-render runs no toolkit: no runtime folder, no display and no platform chosen, and
  // standard error stays empty with every output written.
  const UnsetEnvironment unset({"XDG_RUNTIME_DIR", "QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"});
  QTemporaryDir dir;
  const QString png = dir.filePath("t1.png"), svg = dir.filePath("t1.svg");
  // --png, --svg and --state together: the state is the single line on standard output, and
  // neither file may add anything to standard error.
  const ChildResult r = Render({"--assets", Assets(), "-e", "menu T1; move 200 200", "--png", png,
                                "--svg", svg, "--state"});
  // EXPECT rather than ASSERT, so a failure still reports the error text and the state of the
  // output files.
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(Lines(r.out).size(), 1u) << r.out;
  EXPECT_FALSE(QImage(png).isNull());
  EXPECT_GT(QFileInfo(svg).size(), 0);
}

// --describe prints what the picture shows in words, after the state; the PNG carries the same
// text in an iTXt chunk "Description" (read back by the toolkit's own PNG reader, which checks
// the chunk), the SVG as its <title> (the view) and <desc>.
TEST(RenderCliTest, DescribesThePictureAndItsFilesCarryTheDescription) {
  // Adjacent literals concatenate at compile time into one description, which must come out byte
  // for byte the same on standard output, in the PNG and in the SVG.
  const char* const kD2 =
      "２次関数の最大・最小、グラフ固定・範囲の幅が変化、下に凸の図です。「最大値のみ」を表示しています。"
      "下に凸なので、軸から遠いほど値は大きくなります。軸は定義域の中の、左端から約41パーセントのところにあり、"
      "中央より左です。軸から左端までは365画素、右端までは535画素で、右端のほうが遠いです。"
      "最大値は定義域の右端（図の外）でとります。図の中では定義域の左端（図の左の縁）が最も高く、"
      "「最大値」の印はそこに付いています。ただし、その点は図の上の外にあり、印は見えません。"
      "図での位置（左の縁からの画素数）は、頂点が365、定義域が0から900（図の外）までです。";
  // The description printed before any view has been chosen.
  const char* const kNone = "図はまだありません。メニューから表示を選ぶと、ここに図が描かれます。";
  struct DescribeCase {
    const char* script;
    const char* title;
    const char* text;
  };
  // Each case lists the script, the expected SVG <title>, and the description expected in all
  // three outputs.
  const DescribeCase cases[] = {
      {"menu D2; click 2; up 900 0; move 0 0", "２次関数の最大・最小、グラフ固定・範囲の幅が変化、下に凸", kD2},
      // A choice made after the last movement is not in the picture yet, nor in its words.
      {"menu D2; up 900 0; move 0 0; click 2; menu D2; click 2; up 900 0; move 0 0; click 3",
       "２次関数の最大・最小、グラフ固定・範囲の幅が変化、下に凸", kD2},
      {"click 2", "関数のグラフ", kNone},
  };
  // A fresh temporary folder per case, so files left by one case cannot satisfy the next.
  for (const DescribeCase& c : cases) {
    QTemporaryDir dir;
    const QString png = dir.filePath("p.png");
    const QString svg = dir.filePath("p.svg");
    const ChildResult r =
        Render({"--assets", Assets(), "-e", c.script, "--state", "--describe", "--png", png, "--svg", svg});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    // --state and --describe give exactly two lines, state first; only the description line is
    // compared here.
    ASSERT_EQ(lines.size(), 2u) << r.out;
    EXPECT_EQ(lines[1], c.text) << c.script;

    QImage image(png);
    ASSERT_FALSE(image.isNull()) << c.script;
    // QImage::text looks up the PNG text entry by its key.
    EXPECT_EQ(image.text("Description").toStdString(), c.text) << c.script;

    QFile file(svg);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    std::string title, desc;
    // Counts open elements: the root is at depth 1, its direct children at depth 2.
    int depth = 0;
    while (!xml.atEnd()) {
      const auto token = xml.readNext();
      if (token == QXmlStreamReader::StartElement) {
        // readElementText reads through the element's end tag, so no EndElement token comes for
        // it; the comma expressions after it decrement depth at once to keep the count balanced.
        ++depth;
        // Direct children of the root, as screen readers look for them.
        if (depth == 2 && xml.name() == QLatin1String("title")) title = xml.readElementText().toStdString(), --depth;
        else if (depth == 2 && xml.name() == QLatin1String("desc")) desc = xml.readElementText().toStdString(), --depth;
      } else if (token == QXmlStreamReader::EndElement) {
        --depth;
      }
    }
    // A malformed SVG stops the loop early and is reported here.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(title, c.title) << c.script;
    EXPECT_EQ(desc, c.text) << c.script;
  }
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
  // With -e the source is called "script"; with --script it is the path. In the first case "menu
  // D1; move 5" is 15 characters, so the missing Y is reported at column 16; in the third,
  // 2147483648 is one above the largest int.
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
    // Every output option is given, so each case also shows that nothing at all is written when
    // the script is rejected.
    const ChildResult r = Render(QStringList{"--assets", Assets(), "--png", png, "--state", "--trace"} + c.args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, c.error);
    EXPECT_TRUE(r.out.empty()) << "nothing runs before the whole script is checked";
    // The PNG must not exist at all, not even partly written.
    EXPECT_FALSE(QFile::exists(png));
  }
}

TEST(RenderCliTest, BadArgumentsExitTwo) {
  // Every list is rejected with exit 2: an unknown option, --png without a path, no script at all,
  // both -e and --script, a missing script file, the --sweep values 0.2, 1.2345, -3, 31 and ".",
  // and --cues without --wav.
  const QStringList cases[] = {
      {"-e", "menu D1", "--frobnicate"},
      {"--png"},
      {},
      {"-e", "menu D1", "--script", "x.txt"},
      {"--script", "no/such/script.txt"},
      {"-e", "menu D1", "--wav", "x.wav", "--sweep", "0.2"},
      {"-e", "menu D1", "--wav", "x.wav", "--sweep", "1.2345"},
      {"-e", "menu D1", "--wav", "x.wav", "--sweep", "-3"},
      {"-e", "menu D1", "--wav", "x.wav", "--sweep", "31"},
      {"-e", "menu D1", "--wav", "x.wav", "--sweep", "."},
      {"-e", "menu D1", "--cues"},
  };
  for (const QStringList& args : cases) {
    const ChildResult r = Render(QStringList{"--assets", Assets()} + args);
    EXPECT_EQ(r.exitCode, 2) << args.join(' ').toStdString();
    EXPECT_FALSE(r.err.empty());
  }
}

// The sound's file: its length follows --sweep (lead-in, sweep and tail at 22050 frames a second,
// four bytes a frame), and the cue table is printed.
TEST(RenderCliTest, WritesTheSoundAsWav) {
  QTemporaryDir dir;
  struct Case {
    const char* sweep;
    int sweepFrames;
  };
  // sweepFrames is the sweep in seconds times 22050: 0.5 gives 11025, 2.25 gives 49612.5 and is
  // counted as 49612, and 30 gives 661500.
  for (const Case c : {Case{"0.5", 11025}, Case{"2.25", 49612}, Case{"30", 661500}}) {
    const QString out = dir.filePath("sound.wav");
    const ChildResult r = Render({"--assets", Assets(), "-e", "menu D1; move 300 10", "--wav", out,
                                  "--sweep", c.sweep, "--cues"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A 44-byte header plus four bytes for each frame of lead-in (2205), sweep and tail (8820);
    // for "0.5" that is 44 + 22050 * 4 = 88244 bytes.
    EXPECT_EQ(file.size(), 44 + (2205 + c.sweepFrames + 8820) * 4) << c.sweep;
    const std::vector<std::string> lines = Lines(r.out);
    // Five cue lines; the first is fixed, and for the last only the part from its first space on
    // is compared.
    ASSERT_EQ(lines.size(), 5u) << r.out;
    EXPECT_EQ(lines.front(), "100.0 range-left 280");
    EXPECT_EQ(lines.back().substr(lines.back().find(' ')), " maximum 450");
  }
}

TEST(RenderCliTest, ReadsThePictureFromTheCurrentDirectoryByDefault) {
  QTemporaryDir empty;
  // Without --assets the picture is looked for in the working directory, so an empty folder makes
  // the S2 view fail to find Pai16.bmp.
  const ChildResult missing = Render({"-e", "menu S2", "--state"}, empty.path());
  EXPECT_NE(missing.exitCode, 0);
  // Cutting at the first "kansu-render: " ignores anything printed before the message; the message
  // ends with the system's error text and a space.
  EXPECT_EQ(missing.err.substr(missing.err.find("kansu-render: ")),
            "kansu-render: ファイル " + QDir(empty.path()).filePath("Pai16.bmp").toStdString() +
                " は開けません。 No such file or directory \n");
  EXPECT_TRUE(missing.out.empty());

  // The same script run inside the assets folder finds the picture.
  const ChildResult found = Render({"-e", "menu S2", "--state"}, Assets());
  EXPECT_EQ(found.exitCode, 0) << found.err;
}

// ---- Outputs that fail ----

std::string ReadFile(const std::string& path) {
  // Reads the whole file as bytes; a file that cannot be opened gives an empty string.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The last line of standard error (Qt may warn before it).
std::string LastLine(const std::string& err) {
  // Lines already drops a final newline, so this is the last line with text, or empty when nothing
  // was printed.
  const std::vector<std::string> lines = Lines(err);
  return lines.empty() ? std::string() : lines.back();
}

QStringList Entries(const QString& folder) {
  // Every entry, hidden and system ones included, minus . and .., in QDir's default name order;
  // the tests use it to show that nothing else was created.
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                QDir::NoDotAndDotDot);
}

// The D1 picture every output test renders; each test appends its own --png target.
const std::vector<std::string> kPictureArgs = {"--assets", KANSU_SOURCE_DIR "/assets", "-e",
                                               "menu D1; move 300 10"};

TEST(RenderCliTest, FailedPictureWriteKeepsTheOldPictureAndSaysWhy) {
  QTemporaryDir dir;
  const std::string png = dir.filePath("p.png").toStdString();
  struct Case {
    const char* name;
    ChildOptions options;
    std::string reason;
  };
  ChildOptions full;  // the file-size limit stands in for a full disk
  full.fileSizeLimit = 4000;  // the new picture takes about 5,300 bytes
  ChildOptions readOnly;
  readOnly.readOnlyDir = dir.path().toStdString();
  // Each case pairs the setup with the system error text the message must end with.
  const Case cases[] = {
      {"file-size limit", full, std::strerror(EFBIG)},
      {"read-only folder", readOnly, std::strerror(EROFS)},
  };
  // Copied by value so that options can be changed inside the loop.
  for (Case c : cases) {
    SCOPED_TRACE(c.name);
    // A good picture of another view first.
    ChildOptions first;
    // A good S2 picture at the same path first gives the old file that the failed write must leave
    // byte for byte unchanged.
    first.args = {"--assets", KANSU_SOURCE_DIR "/assets", "-e", "menu S2", "--png", png};
    ASSERT_EQ(RunChild(first).exitCode, 0);
    const std::string old = ReadFile(png);
    ASSERT_FALSE(old.empty());

    c.options.args = kPictureArgs;
    c.options.args.insert(c.options.args.end(), {"--png", png});
    const ChildResult r = RunChild(c.options);
    // A setup error while making the read-only folder means the helper could not mount it; the
    // test then falls back to permission bits.
    if (r.setupError && !c.options.readOnlyDir.empty()) {
      // Permission bits do not stop root; a read-only mount does, but needs the privilege.
      if (::geteuid() == 0) {
        GTEST_SKIP() << "no read-only mount possible here (" << std::strerror(r.setupError)
                     << ") and root ignores permission bits";
      }
      // Mode 0555 stops new entries in the folder, so the expected reason becomes EACCES instead
      // of EROFS; 0755 is restored at once so the temporary folder can be removed.
      ASSERT_EQ(::chmod(dir.path().toLocal8Bit().constData(), 0555), 0);
      c.options.readOnlyDir.clear();
      const ChildResult again = RunChild(c.options);
      ::chmod(dir.path().toLocal8Bit().constData(), 0755);
      EXPECT_EQ(again.exitCode, 1);
      EXPECT_EQ(LastLine(again.err), "kansu-render: cannot write \"" + png + "\": " +
                                          std::strerror(EACCES));
      EXPECT_EQ(ReadFile(png), old);
      // The fallback has made its own checks, so the common checks below are skipped for it.
      continue;
    }
    ASSERT_EQ(r.setupError, 0) << std::strerror(r.setupError);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(LastLine(r.err), "kansu-render: cannot write \"" + png + "\": " + c.reason);
    EXPECT_EQ(ReadFile(png), old) << "the old picture is untouched";
    // Whatever the program writes before it fails, the folder must hold only the old picture
    // afterwards.
    EXPECT_EQ(Entries(dir.path()), QStringList{"p.png"}) << "no temporary file is left";
  }
}

TEST(RenderCliTest, SpecialFilesAreWrittenInPlaceOrRefused) {
  QTemporaryDir dir;
  const std::string regular = dir.filePath("regular.png").toStdString();
  ChildOptions o;
  o.args = kPictureArgs;
  o.args.insert(o.args.end(), {"--png", regular});
  ASSERT_EQ(RunChild(o).exitCode, 0);
  const std::string picture = ReadFile(regular);
  // A PNG begins with byte 0x89 followed by "PNG"; these bytes are what the FIFO must later
  // deliver.
  ASSERT_EQ(picture.substr(0, 4), "\x89PNG");

  auto render = [&](const std::string& target) {
    ChildOptions c;
    c.args = kPictureArgs;
    c.args.insert(c.args.end(), {"--png", target});
    return RunChild(c);
  };
  // lstat does not follow links, so the mode is that of the node itself; after each render it
  // shows the node was not replaced by a regular file.
  auto mode = [](const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0);
    return st.st_mode;
  };

  {
    SCOPED_TRACE("a FIFO (a pipe, /dev/stdout)");
    const std::string fifo = dir.filePath("fifo").toStdString();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening a FIFO for writing blocks until a reader exists, so the reader is set up and checked
    // before the child runs; Finish returns the bytes it received.
    kansu::testing::FifoReader reader(fifo);
    ASSERT_TRUE(reader.Opened());
    const ChildResult r = render(fifo);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::string received = reader.Finish();
    // EXPECT_TRUE rather than EXPECT_EQ, so a mismatch prints two sizes instead of binary data.
    EXPECT_TRUE(received == picture) << received.size() << " bytes received, not the picture's "
                                     << picture.size();
    EXPECT_TRUE(S_ISFIFO(mode(fifo)));
  }
  {
    SCOPED_TRACE("a directory");
    const std::string folder = dir.filePath("folder").toStdString();
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    const ChildResult r = render(folder);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(LastLine(r.err),
              "kansu-render: cannot write \"" + folder + "\": " + std::strerror(EISDIR));
    EXPECT_TRUE(S_ISDIR(mode(folder)));
  }
  // Device nodes of our own, never the machine's: a regression must not replace /dev/null.
  const std::string null = dir.filePath("null").toStdString();
  const std::string full = dir.filePath("full").toStdString();
  // Character devices 1,3 and 1,7 are the Linux null and full devices; making them usually needs
  // privilege, hence the skip.
  if (::mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0 ||
      ::mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) {
    GTEST_SKIP() << "cannot make device nodes here (" << std::strerror(errno) << ")";
  }
  {
    SCOPED_TRACE("a null device");
    const ChildResult r = render(null);
    // Writing into the null device succeeds, and the node is still a character device afterwards.
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(S_ISCHR(mode(null)));
  }
  {
    SCOPED_TRACE("a full device");
    const ChildResult r = render(full);
    // The full device refuses every write with ENOSPC, which must give exit 1 and that reason.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(LastLine(r.err),
              "kansu-render: cannot write \"" + full + "\": " + std::strerror(ENOSPC));
    EXPECT_TRUE(S_ISCHR(mode(full)));
  }
  // Exactly the five entries made by this test, so no target was renamed over and nothing was left
  // beside them.
  EXPECT_EQ(Entries(dir.path()),
            (QStringList{"fifo", "folder", "full", "null", "regular.png"}));
}

// Standard output goes to a full device, so every option that prints, --help included, must end
// with exit 1 and ENOSPC in the message.
TEST(RenderCliTest, FullStandardOutputIsAnErrorForEveryOption) {
  QTemporaryDir dir;
  const std::string full = dir.filePath("full").toStdString();
  if (::mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0)
    GTEST_SKIP() << "cannot make a device node here (" << std::strerror(errno) << ")";
  const std::vector<std::string> cases[] = {
      {"-e", "menu D1", "--trace"},
      {"-e", "menu D1", "--state"},
      {"-e", "menu D1; move 1 2; menu T1", "--trace", "--state"},
      {"--help"},
  };
  for (const std::vector<std::string>& args : cases) {
    // The last argument names the case in failure output.
    SCOPED_TRACE(args.back());
    ChildOptions o;
    o.args = {"--assets", KANSU_SOURCE_DIR "/assets"};
    o.args.insert(o.args.end(), args.begin(), args.end());
    o.stdoutPath = full;
    const ChildResult r = RunChild(o);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(LastLine(r.err), std::string("kansu-render: cannot write the standard output: ") +
                                   std::strerror(ENOSPC));
  }
}

}  // namespace

// ---- Scripts that cannot be read, endless ones, huge ones ----

namespace {

// Writes a script file of `lines` copies of `line` followed by `last`.
std::string WriteScript(const QTemporaryDir& dir, const char* name, const std::string& line,
                        std::size_t lines, const std::string& last) {
  const std::string path = dir.filePath(name).toStdString();
  std::ofstream out(path, std::ios::binary);
  std::string block;
  // Writing 4096 copies at a time keeps the number of writes small; for 24000000 / 7 = 3428571
  // lines that is 837 blocks and 219 single lines.
  for (int i = 0; i < 4096; ++i) block += line;
  for (std::size_t i = 0; i < lines / 4096; ++i) out << block;
  for (std::size_t i = 0; i < lines % 4096; ++i) out << line;
  // With lines at 0, only `last` is written, which makes an empty file when it is empty too.
  out << last;
  return path;
}

// By default only --state is added, so success shows as the single state line.
ChildResult RenderScript(const std::string& script, std::vector<std::string> extra = {"--state"}) {
  ChildOptions o;
  o.args = {"--assets", KANSU_SOURCE_DIR "/assets", "--script", script};
  o.args.insert(o.args.end(), extra.begin(), extra.end());
  return RunChild(o);
}

// The state after "menu U2", the last command of the long scripts below.
const char* const kU2State =
    "ViewMode=22 ShowChoice=0 CurveA=-0.015 BaseA=0.015 VertexY=50 RangeParam=280\n";

}  // namespace

TEST(RenderCliTest, ScriptThatCannotBeReadIsAnError) {
  QTemporaryDir dir;
  const std::string folder = dir.path().toStdString();
  // A folder given as the script fails with EISDIR, and a missing file with ENOENT; both exit 2
  // and print nothing to standard output.
  const ChildResult r = RenderScript(folder);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.err, "kansu-render: cannot read the script file \"" + folder + "\": " +
                       std::strerror(EISDIR) + "\n");
  EXPECT_TRUE(r.out.empty());
  const ChildResult missing = RenderScript(folder + "/none.txt");
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_EQ(missing.err, "kansu-render: cannot read the script file \"" + folder +
                             "/none.txt\": " + std::strerror(ENOENT) + "\n");
}

TEST(RenderCliTest, EndlessScriptIsRefusedAtOnce) {
  if (!QFile::exists("/dev/zero")) GTEST_SKIP() << "no /dev/zero here";
  ChildOptions o;
  o.args = {"--assets", KANSU_SOURCE_DIR "/assets", "--script", "/dev/zero", "--state"};
  // /dev/zero never ends, so the run must stop at the first bad command; the timeout catches a
  // program that keeps reading.
  o.timeoutSeconds = 20;
  const ChildResult r = RunChild(o);
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 2);
  std::string zeros;
  // The message shows the first 40 bytes of the bad command, each NUL written as \x00, then "...".
  for (int i = 0; i < 40; ++i) zeros += "\\x00";
  EXPECT_EQ(r.err, "kansu-render: /dev/zero: line 1, column 1: unknown command \"" + zeros +
                       "...\"; expected menu, click, move or up\n");
  // Next to what the same program takes for an empty script (the sanitizers' own memory makes a
  // fixed bound meaningless there).
  ChildOptions empty;
  empty.args = {"--assets", KANSU_SOURCE_DIR "/assets", "-e", "", "--state"};
  const ChildResult baseline = RunChild(empty);
  ASSERT_EQ(baseline.exitCode, 0) << baseline.err;
  // The endless input may cost at most 16 MiB more peak memory than the empty script.
  EXPECT_LT(r.maxRssKiB, baseline.maxRssKiB + 16 * 1024);
}

TEST(RenderCliTest, ScriptOverTheSizeLimitIsRefused) {
  QTemporaryDir dir;
  // Valid all through (empty commands), one byte over 128 MiB.
  const std::string path =
      WriteScript(dir, "long.txt", std::string(1024, ';'), 128 * 1024, ";");
  const ChildResult r = RenderScript(path);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.err, "kansu-render: " + path +
                       ": the script is larger than 128 MiB, the most kansu-render reads\n");
  EXPECT_TRUE(r.out.empty());
  // At the limit it runs.
  ASSERT_EQ(::truncate(path.c_str(), 128 << 20), 0);
  const ChildResult ok = RenderScript(path);
  EXPECT_EQ(ok.exitCode, 0) << ok.err;
}

TEST(RenderCliTest, MarkAndCarriageReturnsInAScriptFile) {
  QTemporaryDir dir;
  // A byte order mark comes first, a lone \r ends "click 2", \r\n ends "menu D1", and the last
  // line ends in \r only; all count as line ends, so U2's state results.
  const std::string path = WriteScript(dir, "mac.txt", "\xEF\xBB\xBF" "click 2\rmenu D1\r\n", 1,
                                       "menu U2\r");
  const ChildResult r = RenderScript(path);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, kU2State);
}

TEST(RenderCliTest, LongScriptCostsLessMemoryThanItsText) {
  QTemporaryDir dir;
  const std::string empty = WriteScript(dir, "empty.txt", "", 0, "");
  // 24 MB of the shortest commands that carry numbers (the most events a byte), then a view.
  const std::string path = WriteScript(dir, "long.txt", "up 1 2\n", 24000000 / 7, "menu U2\n");
  const ChildResult base = RenderScript(empty);
  const ChildResult r = RenderScript(path);
  ASSERT_EQ(base.exitCode, 0) << base.err;
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, kU2State);
  // The extra peak memory must stay below 24000000 / 1024, about 23437 KiB, which is less than the
  // script's size.
  EXPECT_LT(r.maxRssKiB - base.maxRssKiB, 24000000 / 1024)
      << "peak " << r.maxRssKiB << " KiB against " << base.maxRssKiB << " KiB for an empty script";
}

TEST(RenderCliTest, RunningOutOfMemoryWhileReadingIsAnError) {
  if (kansu::testing::kAddressSanitizer)
    GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space: no limit can be set";
  // The least address space the program starts in at all (shared libraries loaded, nothing read).
  rlim_t base = 0;
  // Raises the address-space limit 1 MiB at a time until --help exits 0; that first limit is taken
  // as the base.
  for (rlim_t mb = 1; mb <= 1024 && !base; mb += 1) {
    ChildOptions o;
    o.args = {"--help"};
    o.addressSpaceLimit = mb << 20;
    if (RunChild(o).exitCode == 0) base = mb << 20;
  }
  ASSERT_NE(base, 0u) << "the program did not start under 1 GiB";

  // 12 MB of releases keep about 5 MB of events: every limit up to 4 MB above the start runs
  // out while the script is read, and must say so rather than run what it has or abort. Above
  // that, memory runs out while the picture is loaded or the views draw, until the
  // whole script runs: each time one error line, or the right state.
  QTemporaryDir dir;
  const std::string path = WriteScript(dir, "long.txt", "up 1 2\n", 12000000 / 7, "menu U2\n");
  constexpr rlim_t kReading = 4 << 20;
  // Steps of 512 KiB up to 4 MiB above the base (eight runs), then 1 MiB steps from 5 to 14 MiB
  // (ten runs).
  for (rlim_t extra = 512 << 10; extra <= 14 << 20; extra += extra < kReading ? 512 << 10 : 1 << 20) {
    SCOPED_TRACE("limit " + std::to_string((base + extra) >> 10) + " KiB");
    ChildOptions o;
    o.args = {"--assets", KANSU_SOURCE_DIR "/assets", "--script", path, "--state"};
    o.addressSpaceLimit = base + extra;
    const ChildResult r = RunChild(o);
    // Signal 0 means no crash or abort at any limit.
    EXPECT_EQ(r.signal, 0);
    // At or below 4 MiB extra the run must fail; above it, failure is allowed, but only with exit
    // 1, a last line starting "kansu-render: " and nothing on standard output.
    if (extra <= kReading || r.exitCode != 0) {
      EXPECT_EQ(r.exitCode, 1);
      if (extra <= kReading) {
        EXPECT_EQ(LastLine(r.err), "kansu-render: not enough memory");
      }
      EXPECT_EQ(LastLine(r.err).rfind("kansu-render: ", 0), 0u) << r.err;
      EXPECT_TRUE(r.out.empty()) << r.out;
    } else {
      EXPECT_EQ(r.out, kU2State);
    }
  }
  // With no limit, the same script gives U2's state, so the failures above come from the limit
  // alone.
  const ChildResult free = RenderScript(path);
  EXPECT_EQ(free.exitCode, 0) << free.err;
  EXPECT_EQ(free.out, kU2State);
}
