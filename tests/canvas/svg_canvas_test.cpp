// The vector surface: each drawing call as one SVG element with the surface's pixel geometry.

#include "canvas/svg_canvas.h"

#include <QByteArray>
#include <QImage>
#include <QXmlStreamReader>

#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "canvas/png_encoder.h"
#include "canvas/raster_text.h"

namespace kansu {
namespace {

// The elements inside the picture group, one line each (as Document() writes them).
std::vector<std::string> Elements(const SvgCanvas& canvas) {
  const std::string doc = canvas.Document();
  const std::string open = "<g id=\"picture\">\n";
  const std::size_t begin = doc.find(open) + open.size();
  const std::size_t end = doc.rfind("</g>\n</svg>");
  std::vector<std::string> lines;
  for (std::size_t pos = begin; pos < end;) {
    const std::size_t nl = doc.find('\n', pos);
    lines.push_back(doc.substr(pos, nl - pos));
    pos = nl + 1;
  }
  return lines;
}

// The elements after the white background.
std::vector<std::string> Drawn(const SvgCanvas& canvas) {
  std::vector<std::string> e = Elements(canvas);
  EXPECT_EQ(e.front(), "<rect x=\"0\" y=\"0\" width=\"730\" height=\"600\" fill=\"#FFFFFF\"/>");
  e.erase(e.begin());
  return e;
}

bool WellFormed(const std::string& doc) {
  QXmlStreamReader xml(QByteArray::fromStdString(doc));
  while (!xml.atEnd()) xml.readNext();
  return !xml.hasError();
}

struct LineCase {
  const char* name;
  int width;
  int x0, y0, x1, y1;
  const char* element;
};

TEST(SvgCanvas, LinesFollowTheRasterPensGeometry) {
  const LineCase cases[] = {
      // One pixel: through pixel centres, half a step back along the major axis, butt caps:
      // columns 10..19 of row 5 (the end pixel 20 left out).
      {"ThinRight", 1, 10, 5, 20, 5,
       R"(<line x1="10" y1="5.5" x2="20" y2="5.5" stroke="#0000FF" stroke-width="1" stroke-linecap="butt"/>)"},
      // Drawn leftward: columns 20 down to 11.
      {"ThinLeft", 1, 20, 5, 10, 5,
       R"(<line x1="21" y1="5.5" x2="11" y2="5.5" stroke="#0000FF" stroke-width="1" stroke-linecap="butt"/>)"},
      {"ThinDown", 1, 7, 0, 7, 600,
       R"(<line x1="7.5" y1="0" x2="7.5" y2="600" stroke="#0000FF" stroke-width="1" stroke-linecap="butt"/>)"},
      {"ThinDiagonal", 1, 0, 0, 4, 2,
       R"(<line x1="0" y1="0.25" x2="4" y2="2.25" stroke="#0000FF" stroke-width="1" stroke-linecap="butt"/>)"},
      {"ThinZeroLength", 1, 3, 3, 3, 3,
       R"(<line x1="3.5" y1="3.5" x2="3.5" y2="3.5" stroke="#0000FF" stroke-width="1" stroke-linecap="butt"/>)"},
      // Odd wide pens are centred on the pixel centres, even ones on the pixel corners.
      {"Width3", 3, 10, 5, 20, 9,
       R"(<line x1="10.5" y1="5.5" x2="20.5" y2="9.5" stroke="#0000FF" stroke-width="3" stroke-linecap="round"/>)"},
      {"Width2", 2, 10, 5, 20, 9,
       R"(<line x1="10" y1="5" x2="20" y2="9" stroke="#0000FF" stroke-width="2" stroke-linecap="round"/>)"},
      // Clipped to the surface grown by 8 pixels: no far coordinates.
      {"ClippedFar", 4, 100, 300, 100, INT_MIN,
       R"(<line x1="100" y1="300" x2="100" y2="-8" stroke="#0000FF" stroke-width="4" stroke-linecap="round"/>)"},
      {"ClippedBothEnds", 1, INT_MIN, 100, INT_MAX, 100,
       R"(<line x1="-8" y1="100.5" x2="738" y2="100.5" stroke="#0000FF" stroke-width="1" stroke-linecap="butt"/>)"},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    SvgCanvas canvas;
    canvas.SetPenColor(colors::Blue);
    canvas.SetPenWidth(c.width);
    canvas.MoveTo(c.x0, c.y0);
    canvas.LineTo(c.x1, c.y1);
    EXPECT_EQ(Drawn(canvas), std::vector<std::string>{c.element});
  }
}

TEST(SvgCanvas, WhatCannotShowIsLeftOut) {
  SvgCanvas canvas;
  canvas.SetPenWidth(4);
  canvas.MoveTo(-10, -10);
  canvas.LineTo(-2000000000, 5);          // beyond the left edge and its margin
  canvas.MoveTo(0, 700);
  canvas.LineTo(-500, 300);               // passes the corner outside the margin
  canvas.FillRect({10, 20, 10, 40});      // empty
  canvas.FillRect({730, 0, 800, 600});    // beyond the right edge
  canvas.Ellipse(5, 5, 5, 50);            // empty box
  canvas.Ellipse(-100, -100, 0, 0);       // right and bottom edges exclusive: nothing inside
  canvas.SetPixel(730, 0, colors::Red);
  canvas.SetPixel(0, -1, colors::Red);
  canvas.TextOut(730, 0, "最大値");
  canvas.TextOut(-48, 0, "最大値");       // its cell ends at column 0
  canvas.CopyRect({-16, 0, 0, 11}, PixelBuffer(16, 16), {0, 0, 16, 11});
  EXPECT_TRUE(Drawn(canvas).empty());
}

TEST(SvgCanvas, RectanglesPixelsAndEllipsesKeepTheCallsCoordinates) {
  SvgCanvas canvas;
  canvas.SetBrushColor(colors::Aqua);
  canvas.FillRect({285, 0, 300, 600});
  canvas.FillRect({-5, 595, 5, INT_MAX});
  canvas.SetPixel(100, 300, colors::Black);
  canvas.SetPenColor(colors::Navy);
  canvas.SetPenWidth(1);
  canvas.SetBrushColor(colors::White);
  canvas.Ellipse(20, 220, 180, 380);
  canvas.SetPenWidth(2);
  canvas.Ellipse(96, 296, 105, 305);
  EXPECT_EQ(Drawn(canvas), (std::vector<std::string>{
      R"(<rect x="285" y="0" width="15" height="600" fill="#00FFFF"/>)",
      R"(<rect x="0" y="595" width="5" height="5" fill="#00FFFF"/>)",
      R"(<rect x="100" y="300" width="1" height="1" fill="#000000"/>)",
      // The outline's outer edge on the box: radius (160 - 1) / 2 with a one-pixel stroke.
      R"(<ellipse cx="100" cy="300" rx="79.5" ry="79.5" fill="#FFFFFF" stroke="#000080" stroke-width="1"/>)",
      R"(<ellipse cx="100.5" cy="300.5" rx="3.5" ry="3.5" fill="#FFFFFF" stroke="#000080" stroke-width="2"/>)",
  }));
}

TEST(SvgCanvas, AWholeSurfaceFillHidesAndDropsWhatCameBefore) {
  SvgCanvas canvas;
  canvas.SetPixel(1, 1, colors::Red);
  canvas.SetBrushColor(colors::Navy);
  canvas.FillRect({-10, -10, 800, 700});
  canvas.SetPixel(2, 2, colors::Red);
  EXPECT_EQ(Elements(canvas), (std::vector<std::string>{
      R"(<rect x="0" y="0" width="730" height="600" fill="#000080"/>)",
      R"(<rect x="2" y="2" width="1" height="1" fill="#FF0000"/>)",
  }));
}

TEST(SvgCanvas, TextIsItsCellAndTheFixedPitchFace) {
  SvgCanvas canvas;
  canvas.SetFontSize(12);
  canvas.SetBrushColor(colors::Yellow);
  canvas.TextOut(290, 54, "最大値");
  canvas.SetBrushColor(colors::White);
  canvas.TextOut(565, 304, "３");
  canvas.TextOut(0, 0, "a<&>\x01\xFF");  // markup escaped, what XML cannot hold replaced
  const std::vector<std::string> e = Drawn(canvas);
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[0],
            R"(<g><rect x="290" y="54" width="48" height="17" fill="#FFFF00"/><text x="290" y="68" )"
            R"(font-family="IPAGothic, monospace" font-size="16px" fill="#000000" )"
            R"(xml:space="preserve">最大値</text></g>)");
  EXPECT_NE(e[1].find(R"(<rect x="565" y="304" width="16" height="17" fill="#FFFFFF"/>)"),
            std::string::npos);
  // Five ASCII characters of 8 pixels (the control among them) and a malformed byte of 16.
  EXPECT_NE(e[2].find(R"(width="56")"), std::string::npos);
  EXPECT_NE(e[2].find(">a&lt;&amp;&gt;\xEF\xBF\xBD\xEF\xBF\xBD</text>"), std::string::npos);
  EXPECT_TRUE(WellFormed(canvas.Document()));
}

// At any size the text's cell and baseline are the raster surface's, out to the ends of the int
// range.
TEST(SvgCanvas, TextCellsAreTheRasterSurfacesAtEverySize) {
  for (const int points : {12, 9, 13, 24, 1, 0, INT_MIN, 10000, INT_MAX}) {
    SCOPED_TRACE(points);
    SvgCanvas canvas;
    canvas.SetFontSize(points);
    canvas.TextOut(0, 0, "最大値");
    raster::TextRenderer renderer;
    const raster::GlyphRun& run = renderer.Render("最大値", TextPixelSize(points));
    const std::vector<std::string> e = Drawn(canvas);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_NE(e[0].find("<rect x=\"0\" y=\"0\" width=\"" + std::to_string(run.width) +
                        "\" height=\"" + std::to_string(run.height) + "\""),
              std::string::npos)
        << e[0];
    EXPECT_NE(e[0].find("<text x=\"0\" y=\"" + std::to_string(run.ascent) + "\""), std::string::npos)
        << e[0];
    EXPECT_NE(e[0].find("font-size=\"" + std::to_string(TextPixelSize(points)) + "px\""),
              std::string::npos)
        << e[0];
  }
}

TEST(SvgCanvas, TextAdvanceCountsHalfAndFullWidthCharacters) {
  EXPECT_EQ(SvgCanvas::TextAdvance("最小値", 16), 48);
  EXPECT_EQ(SvgCanvas::TextAdvance("１", 16), 16);
  EXPECT_EQ(SvgCanvas::TextAdvance("1", 16), 8);
  EXPECT_EQ(SvgCanvas::TextAdvance("ｱ", 16), 8);  // half-width katakana
  EXPECT_EQ(SvgCanvas::TextAdvance("", 16), 0);
}

TEST(SvgCanvas, CopiesAreEmbeddedPicturesOfTheExactPixels) {
  PixelBuffer pi(16, 16);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) pi.Set(x, y, Color{static_cast<std::uint8_t>(x * 16), static_cast<std::uint8_t>(y * 16), 7});
  }
  SvgCanvas canvas;
  canvas.CopyRect({318, 310, 334, 321}, pi, {0, 0, 16, 11});
  canvas.CopyRect({-4, 590, 12, 601}, pi, {0, 0, 16, 11});  // clipped on two sides
  const std::vector<std::string> e = Drawn(canvas);
  ASSERT_EQ(e.size(), 2u);
  const std::string prefix = "data:image/png;base64,";
  struct Expect {
    const char* geometry;
    int fromX, fromY, w, h;
  } expects[] = {{R"(<image x="318" y="310" width="16" height="11")", 0, 0, 16, 11},
                 {R"(<image x="0" y="590" width="12" height="10")", 4, 0, 12, 10}};
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(e[k].rfind(expects[k].geometry, 0), 0u) << e[k];
    const std::size_t at = e[k].find(prefix) + prefix.size();
    const std::string data = e[k].substr(at, e[k].find('"', at) - at);
    const QImage image = QImage::fromData(QByteArray::fromBase64(QByteArray::fromStdString(data)), "PNG");
    ASSERT_EQ(image.size(), QSize(expects[k].w, expects[k].h));
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const Color c = pi.At(expects[k].fromX + x, expects[k].fromY + y);
        ASSERT_EQ(image.pixel(x, y), qRgb(c.r, c.g, c.b)) << x << "," << y;
      }
    }
  }
}

TEST(SvgCanvas, Base64) {
  EXPECT_EQ(Base64(""), "");
  EXPECT_EQ(Base64("f"), "Zg==");
  EXPECT_EQ(Base64("fo"), "Zm8=");
  EXPECT_EQ(Base64("foo"), "Zm9v");
  EXPECT_EQ(Base64("foob"), "Zm9vYg==");
}

}  // namespace
}  // namespace kansu
