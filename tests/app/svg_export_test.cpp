// kansu-render --svg end to end: a valid SVG document, one element per visible drawing call of
// the last redraw, and a picture that a standard SVG renderer draws like the PNG.

#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/child_process.h"

namespace {

using kansu::testing::ChildResult;

// `program` (a full path) with these arguments.
ChildResult Start(const QString& program, const QStringList& args) {
  kansu::testing::ChildOptions o;
  for (const QString& arg : args) o.args.push_back(arg.toStdString());
  return kansu::testing::RunChild(o, program.toStdString());
}

QString Tool(const char* name) {
  const QString path = QStandardPaths::findExecutable(QString::fromUtf8(name));
  EXPECT_FALSE(path.isEmpty()) << name << " is not installed (scripts/setup installs it)";
  return path;
}

QString Assets() { return QString::fromUtf8(KANSU_SOURCE_DIR "/assets"); }

const char* const kScripts[] = {
    "menu D1; move 300 200",
    "menu U2; up 200 0; move 500 300",
    "menu D3; click 3; move 100 500",
    "menu S2; move 250 250",
    "menu C1; click 2; move 40 380",
    "menu T1; move 300 100",
    "menu T1; click 1; move 179 299",
};

// The drawing calls of the last redraw in a trace, by kind; lines wholly beyond one edge of the
// surface (by more than any pen's margin) cannot show and are not counted.
std::map<std::string, int> LastRedrawCalls(const std::string& trace) {
  std::vector<std::string> lines;
  std::istringstream in(trace);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("draw ", 0) == 0) lines.clear();
    else lines.push_back(line);
  }
  std::map<std::string, int> calls;
  long long x = 0, y = 0;
  for (const std::string& line : lines) {
    std::istringstream fields(line);
    std::string kind;
    fields >> kind;
    if (kind == "move_to") {
      fields >> x >> y;
    } else if (kind == "line_to") {
      long long x1, y1;
      fields >> x1 >> y1;
      const long long m = 8;
      const bool hidden = (x < -m && x1 < -m) || (y < -m && y1 < -m) ||
                          (x > 730 + m && x1 > 730 + m) || (y > 600 + m && y1 > 600 + m);
      if (!hidden) ++calls[kind];
      x = x1;
      y = y1;
    } else if (kind == "fill_rect" || kind == "set_pixel" || kind == "ellipse" ||
               kind == "copy_rect" || kind == "text_out") {
      ++calls[kind];
    }
  }
  return calls;
}

// The children of the picture group by element name (QXmlStreamReader also proves it
// well-formed).
std::map<std::string, int> PictureElements(const QByteArray& svg) {
  std::map<std::string, int> elements;
  QXmlStreamReader xml(svg);
  int depth = 0, pictureDepth = -1;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement()) {
      ++depth;
      if (xml.name() == QStringLiteral("g") &&
          xml.attributes().value(QStringLiteral("id")) == QStringLiteral("picture")) {
        pictureDepth = depth;
      } else if (pictureDepth > 0 && depth == pictureDepth + 1) {
        ++elements[xml.name().toString().toStdString()];
      }
    } else if (xml.isEndElement()) {
      if (depth == pictureDepth) pictureDepth = -1;
      --depth;
    }
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  return elements;
}

TEST(SvgExport, ValidAndOneElementPerVisibleCallOfTheLastRedraw) {
  const QString xmllint = Tool("xmllint");
  QTemporaryDir dir;
  for (const char* script : kScripts) {
    SCOPED_TRACE(script);
    const QString svg = dir.filePath("out.svg");
    const ChildResult r = Start(QString::fromUtf8(KANSU_RENDER_PATH),
                        {"--assets", Assets(), "-e", script, "--trace", "--svg", svg});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const ChildResult lint = Start(xmllint, {"--noout", svg});
    EXPECT_EQ(lint.exitCode, 0) << lint.err;

    QFile file(svg);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::map<std::string, int> elements = PictureElements(file.readAll());
    std::map<std::string, int> calls = LastRedrawCalls(r.out);
    // Every view's redraw begins with a whole-surface fill, which replaces the white start.
    ASSERT_GE(calls["fill_rect"], 1);
    std::map<std::string, int> expected = {
        {"rect", calls["fill_rect"] + calls["set_pixel"]},
        {"line", calls["line_to"]},
        {"ellipse", calls["ellipse"]},
        {"image", calls["copy_rect"]},
        {"g", calls["text_out"]},
    };
    std::erase_if(expected, [](const auto& kindCount) { return kindCount.second == 0; });
    EXPECT_EQ(elements, expected);
  }
}

// How far a 1x rendering of the SVG is from the PNG. An antialiased renderer shades the pixels
// along edges, and its outline text covers other pixels than the bitmap glyphs, so a pixel is
// compared with the 3 x 3 pixels around it in the other picture: it is a miss when none of them
// is within 96 of it in every channel. Misses are counted both ways.
struct Difference {
  double meanChannel = 0;   // mean absolute channel difference at the same pixel, 0..255
  double missFraction = 0;  // misses over the number of pixels
};

bool Near(QRgb p, QRgb q) {
  return std::abs(qRed(p) - qRed(q)) <= 96 && std::abs(qGreen(p) - qGreen(q)) <= 96 &&
         std::abs(qBlue(p) - qBlue(q)) <= 96;
}

long long Misses(const QImage& a, const QImage& b) {
  long long misses = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      bool found = false;
      for (int j = std::max(y - 1, 0); j <= std::min(y + 1, b.height() - 1) && !found; ++j) {
        for (int i = std::max(x - 1, 0); i <= std::min(x + 1, b.width() - 1) && !found; ++i) {
          found = Near(a.pixel(x, y), b.pixel(i, j));
        }
      }
      if (!found) ++misses;
    }
  }
  return misses;
}

Difference Compare(const QImage& a, const QImage& b) {
  Difference d;
  long long sum = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
             std::abs(qBlue(p) - qBlue(q));
    }
  }
  const double n = static_cast<double>(a.width()) * a.height();
  d.meanChannel = sum / (3 * n);
  d.missFraction = (Misses(a, b) + Misses(b, a)) / n;
  return d;
}

// The loose measure: the mean channel difference stays below 1 (of 255; measured 0.17 to 0.37)
// and fewer than 0.2% of the pixels (876) are misses (measured 0.07% to 0.17%, nearly all in the
// text, whose outlines the renderer draws instead of the bitmap glyphs). Moving the pointer so
// that a picture changes fails it (0.26% for a sine angle 20 pixels on, 2.7% for a quadratic).
bool LooksAlike(const Difference& d) { return d.meanChannel < 1.0 && d.missFraction < 0.002; }

// The SVG of a script, rendered at 1x by rsvg-convert.
QImage RenderedSvg(const QString& dir, const char* script) {
  const QString svg = dir + "/out.svg", rendered = dir + "/rendered.png";
  const ChildResult r = Start(QString::fromUtf8(KANSU_RENDER_PATH),
                                {"--assets", Assets(), "-e", script, "--svg", svg});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  const ChildResult convert = Start(Tool("rsvg-convert"), {svg, "-o", rendered});
  EXPECT_EQ(convert.exitCode, 0) << convert.err;
  return QImage(rendered).convertToFormat(QImage::Format_RGB32);
}

QImage Png(const QString& dir, const char* script) {
  const QString png = dir + "/out.png";
  const ChildResult r =
      Start(QString::fromUtf8(KANSU_RENDER_PATH), {"--assets", Assets(), "-e", script, "--png", png});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  return QImage(png).convertToFormat(QImage::Format_RGB32);
}

TEST(SvgExport, RenderedAtItsSizeItLooksLikeThePng) {
  QTemporaryDir dir;
  for (const char* script : kScripts) {
    SCOPED_TRACE(script);
    const QImage png = Png(dir.path(), script);
    const QImage rendered = RenderedSvg(dir.path(), script);
    ASSERT_EQ(rendered.size(), QSize(730, 600));
    const Difference d = Compare(png, rendered);
    EXPECT_TRUE(LooksAlike(d)) << "mean " << d.meanChannel << ", misses " << d.missFraction;
  }
}

TEST(SvgExport, TheMeasureTellsADifferentPictureApart) {
  QTemporaryDir dir;
  const std::pair<const char*, const char*> cases[] = {
      {"menu D1; move 300 200", "menu D1; move 320 200"},
      {"menu S2; move 250 250", "menu S2; move 250 270"},
      {"menu T1; move 300 100", "menu T1; move 200 100"},
  };
  for (const auto& [script, other] : cases) {
    SCOPED_TRACE(script);
    const Difference d = Compare(Png(dir.path(), script), RenderedSvg(dir.path(), other));
    EXPECT_FALSE(LooksAlike(d)) << "mean " << d.meanChannel << ", misses " << d.missFraction;
  }
}

}  // namespace
