// Every character a view writes has a glyph in the atlas: the views and choices driven over a
// grid of pointer positions and releases, far-off ones included, on a canvas that collects the
// texts written.

#include <climits>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/form_logic.h"
#include "canvas/glyph_atlas.h"
#include "canvas/raster_text.h"
#include "support/stand_in_host.h"

namespace kansu {
namespace {

// A surface that draws nothing and keeps every text written to it.
class TextCollector final : public Canvas {
 public:
  void SetPenColor(Color) override {}
  void SetPenWidth(int) override {}
  void SetBrushColor(Color) override {}
  void SetFontSize(int points) override { sizes.insert(points); }
  void MoveTo(int, int) override {}
  void LineTo(int, int) override {}
  void FillRect(const Rect&) override {}
  void Ellipse(int, int, int, int) override {}
  void SetPixel(int, int, Color) override {}
  void CopyRect(const Rect&, const PixelBuffer&, const Rect&) override {}
  void TextOut(int, int, std::string_view utf8) override { texts.insert(std::string(utf8)); }

  std::set<std::string> texts;
  std::set<int> sizes;
};

TEST(GlyphCoverage, EveryCharacterTheViewsWriteIsInTheAtlas) {
  testing::StandInHost<TextCollector> host;
  FormLogic form(host);
  form.Start();
  const std::vector<void (FormLogic::*)()> commands = {
      &FormLogic::D1Click, &FormLogic::U1Click, &FormLogic::D2Click, &FormLogic::U2Click, &FormLogic::D3Click,
      &FormLogic::U3Click, &FormLogic::S2Click, &FormLogic::C1Click, &FormLogic::T1Click};
  const std::vector<int> coordinates = {INT_MIN, INT_MIN + 1, -1000000, -731, -1, 0, 1,
                                        50, 99, 100, 101, 200, 280, 299, 300, 301,
                                        365, 500, 599, 600, 729, 730, 1000000, INT_MAX - 1, INT_MAX};
  // Releases set the range of the quadratic views (none, then far off on both sides and inside).
  const std::vector<std::pair<int, int>> releases = {{INT_MIN, INT_MIN}, {0, 0}, {280, 300}, {729, 599}, {INT_MAX, INT_MAX}};
  for (const auto command : commands) {
    for (int choice = 0; choice < 3; ++choice) {
      (form.*command)();
      form.CheckChoice(choice);
      for (std::size_t r = 0; r <= releases.size(); ++r) {
        if (r > 0) form.Image1MouseUp(MouseButton::Left, releases[r - 1].first, releases[r - 1].second);
        for (const int x : coordinates)
          for (const int y : coordinates) form.Image1MouseMove(x, y);
      }
    }
  }
  EXPECT_EQ(host.redraws.size(), commands.size() * 3 * (1 + (releases.size() + 1) * coordinates.size() * coordinates.size()));
  EXPECT_EQ(host.canvas.sizes, std::set<int>{12}) << "the atlas holds the 12-point (16-pixel) glyphs";

  // The drive reached the labels of both families; every character written is in the atlas.
  for (const char* label : {"最大値", "最小値", "３"}) EXPECT_TRUE(host.canvas.texts.count(label)) << label;
  std::set<char32_t> written;
  for (const std::string& text : host.canvas.texts)
    for (const char32_t c : raster::DecodeUtf8(text)) written.insert(c);
  for (const char32_t c : written) {
    EXPECT_NE(raster::FindGlyph(c), nullptr) << "no glyph for U+" << std::hex << static_cast<unsigned>(c);
  }
}

}  // namespace
}  // namespace kansu
