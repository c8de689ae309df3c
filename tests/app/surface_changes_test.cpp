// The surface over the views' real redraws: whatever a pointer movement does in any view and
// choice, the picture is the one a new surface draws (the surface rewrites only what its
// background needs), every pixel that changed lies in what the surface records, and a small
// movement records only a part of the picture.

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/draw_view.h"
#include "app/form_logic.h"
#include "canvas/raster_canvas.h"
#include "support/stand_in_host.h"

namespace kansu {
namespace {

using Host = testing::StandInHost<RasterCanvas>;

// The pixels that changed since `before` and lie outside the record, and how many rows the
// record names.
struct Checked {
  int missed = 0;
  std::string firstMissed;
  int recordedRows = 0;
};

Checked Check(RasterCanvas& canvas, std::vector<std::uint32_t>& before) {
  Checked out;
  const std::vector<RasterCanvas::RowSpan>& spans = canvas.TakeChanges();
  const std::uint32_t* pixels = canvas.Pixels();
  for (int y = 0; y < canvas.Height(); ++y) {
    const RasterCanvas::RowSpan s = spans[static_cast<std::size_t>(y)];
    if (!s.Empty()) ++out.recordedRows;
    for (int x = 0; x < canvas.Width(); ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(canvas.Width()) +
                            static_cast<std::size_t>(x);
      const std::uint32_t now = pixels[y * canvas.Stride() + x];
      const bool inBlock =
          (canvas.TakenBlocks()[static_cast<std::size_t>(y)] >> (x >> canvas.BlockShift())) & 1;
      if (now != before[i] && (x < s.left || x > s.right || !inBlock)) {
        if (out.missed++ == 0) out.firstMissed = std::to_string(x) + "," + std::to_string(y);
      }
      before[i] = now;
    }
  }
  return out;
}

// The first pixel where the surface differs from a new one that drew only the last redraw.
std::string FirstDifferenceFromANewSurface(const Host& host, const FormLogic& logic) {
  const auto [X, Y] = host.redraws.back();
  RasterCanvas fresh;
  DrawView(logic.State(), X, Y, fresh, host.picture);
  const std::uint32_t* a = host.canvas.Pixels();
  const std::uint32_t* b = fresh.Pixels();
  for (int y = 0; y < fresh.Height(); ++y)
    for (int x = 0; x < fresh.Width(); ++x)
      if (a[y * host.canvas.Stride() + x] != b[y * fresh.Stride() + x])
        return std::to_string(x) + "," + std::to_string(y);
  return "";
}

TEST(SurfaceChanges, EveryChangedPixelIsRecordedInEveryViewAndChoice) {
  // Small steps, jumps across the area, the ends of the int range, back again.
  const std::vector<std::pair<int, int>> path = {
      {365, 300}, {366, 300}, {366, 301}, {150, 250}, {729, 301},         {0, 0},
      {729, 599}, {100, 300}, {101, 299}, {-5, 640},  {INT_MIN, INT_MAX}, {INT_MAX, INT_MIN},
      {360, 200}, {360, 200}};
  for (const MenuCommand& command : kMenuCommands) {
    for (int choice = 0; choice < 3; ++choice) {
      Host host;
      FormLogic logic(host);
      logic.Start();
      std::vector<std::uint32_t> before(
          static_cast<std::size_t>(host.canvas.Width() * host.canvas.Height()), 0xFFFFFFFFu);
      (logic.*command.handler)();
      logic.CheckChoice(choice);
      for (const auto& [x, y] : path) {
        logic.Image1MouseMove(x, y);
        const Checked c = Check(host.canvas, before);
        ASSERT_EQ(c.missed, 0) << command.name << " choice " << choice << " at " << x << "," << y
                               << ": first unrecorded change at " << c.firstMissed;
        ASSERT_EQ(FirstDifferenceFromANewSurface(host, logic), "")
            << command.name << " choice " << choice << " at " << x << "," << y;
      }
    }
  }
}

// One surface through every view in turn (backgrounds of other colours, bands that come and go),
// as one window shows them: each picture is the one a new surface draws.
TEST(SurfaceChanges, OneSurfaceThroughEveryViewDrawsWhatANewOneDraws) {
  Host host;
  FormLogic logic(host);
  logic.Start();
  const std::vector<std::pair<int, int>> path = {{365, 300}, {200, 310}, {729, 0}, {20, 599}};
  for (int round = 0; round < 2; ++round) {
    for (const MenuCommand& command : kMenuCommands) {
      (logic.*command.handler)();
      logic.CheckChoice((round + static_cast<int>(command.name.size())) % 3);
      for (const auto& [x, y] : path) {
        logic.Image1MouseMove(x + round, y);
        ASSERT_EQ(FirstDifferenceFromANewSurface(host, logic), "")
            << command.name << " at " << x << "," << y;
      }
    }
  }
}

// A movement of one pixel changes a small part of the sine and cosine pictures: the record must
// not simply name the whole surface. (The tangent's picture has lines over the full height.)
TEST(SurfaceChanges, AOnePixelMovementRecordsOnlyPartOfThePicture) {
  for (const char* name : {"S2", "C1"}) {
    Host host;
    FormLogic logic(host);
    logic.Start();
    for (const MenuCommand& command : kMenuCommands)
      if (command.name == name) (logic.*command.handler)();
    logic.CheckChoice(2);
    std::vector<std::uint32_t> before(
        static_cast<std::size_t>(host.canvas.Width() * host.canvas.Height()), 0);
    logic.Image1MouseMove(150, 250);
    Check(host.canvas, before);
    logic.Image1MouseMove(150, 251);
    const Checked c = Check(host.canvas, before);
    EXPECT_EQ(c.missed, 0) << name;
    EXPECT_GT(c.recordedRows, 0) << name;
    EXPECT_LT(c.recordedRows, host.canvas.Height() / 2) << name;
  }
}

}  // namespace
}  // namespace kansu
