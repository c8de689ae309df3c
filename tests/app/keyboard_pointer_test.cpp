/*
 * Tests KeyboardPointer, which moves a pointer over the drawing area from the keyboard. Its
 * position is kept within 0..729 by 0..599. An arrow press moves it by 1, or by 10 with shift, and
 * delivers a movement to FormLogic. The Release key delivers a left-button release at the current
 * position. Follow takes a real pointer's position, clamped, and delivers nothing. The tests read
 * the form's deliveries from the redraws logged by StandInHost. PictureName, which maps a ViewMode
 * to a name, is tested here too.
 */
#include "app/keyboard_pointer.h"

#include <climits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/picture_name.h"
#include "canvas/trace_canvas.h"
#include "support/stand_in_host.h"

namespace kansu {
namespace {

class KeyboardPointerTest : public ::testing::Test {
 protected:
  KeyboardPointerTest() { form.Start(); }
  testing::StandInHost<TraceCanvas> host;
  FormLogic form{host};
  KeyboardPointer pointer;
};

using Redraws = std::vector<std::pair<int, int>>;

TEST_F(KeyboardPointerTest, StartsWhereAViewsFirstPictureIsDrawn) {
  // The same position at which every menu command draws its first picture.
  EXPECT_EQ(pointer.X(), 100);
  EXPECT_EQ(pointer.Y(), 10);
}

struct KeyCase {
  const char* name;
  int startX, startY;
  PointerKey key;
  bool shift;
  int x, y;
};

// A step is 1, or 10 with shift; Up lowers Y and Down raises it.
const KeyCase kKeys[] = {
    {"Left", 100, 10, PointerKey::Left, false, 99, 10},
    {"Right", 100, 10, PointerKey::Right, false, 101, 10},
    {"Up", 100, 10, PointerKey::Up, false, 100, 9},
    {"Down", 100, 10, PointerKey::Down, false, 100, 11},
    {"ShiftLeft", 100, 10, PointerKey::Left, true, 90, 10},
    {"ShiftRight", 100, 10, PointerKey::Right, true, 110, 10},
    {"ShiftUp", 100, 10, PointerKey::Up, true, 100, 0},
    {"ShiftDown", 100, 10, PointerKey::Down, true, 100, 20},
    // Kept inside 0..729 x 0..599: a step that would leave stops at the edge ...
    {"ShiftLeftNearEdge", 4, 300, PointerKey::Left, true, 0, 300},
    {"ShiftRightNearEdge", 725, 300, PointerKey::Right, true, 729, 300},
    {"ShiftUpNearEdge", 300, 3, PointerKey::Up, true, 300, 0},
    {"ShiftDownNearEdge", 300, 595, PointerKey::Down, true, 300, 599},
    // ... and at the edge the pointer stays put.
    {"LeftAtEdge", 0, 0, PointerKey::Left, false, 0, 0},
    {"RightAtEdge", 729, 599, PointerKey::Right, false, 729, 599},
    {"UpAtEdge", 0, 0, PointerKey::Up, false, 0, 0},
    {"DownAtEdge", 729, 599, PointerKey::Down, true, 729, 599},
};

// S2Click shows a view first; every press redraws once at the resulting position, even at an edge
// where the pointer does not move, so DownAtEdge still logs (729, 599).
TEST_F(KeyboardPointerTest, ArrowsMoveInsideTheAreaAndEveryPressIsAMovement) {
  form.S2Click();
  for (const KeyCase& c : kKeys) {
    SCOPED_TRACE(c.name);
    pointer.Follow(c.startX, c.startY);
    host.redraws.clear();
    pointer.Press(form, c.key, c.shift);
    EXPECT_EQ(pointer.X(), c.x);
    EXPECT_EQ(pointer.Y(), c.y);
    EXPECT_EQ(host.redraws, (Redraws{{c.x, c.y}}));
  }
}

// Each coordinate is clamped on its own, and the extreme ints land on an edge without overflow.
TEST_F(KeyboardPointerTest, FollowClampsAnyPositionIntoTheArea) {
  const struct {
    int X, Y, x, y;
  } cases[] = {
      {250, 250, 250, 250}, {-20, 700, 0, 599},         {800, -1, 729, 0},
      {INT_MIN, INT_MAX, 0, 599}, {INT_MAX, INT_MIN, 729, 0}, {729, 599, 729, 599},
  };
  for (const auto& c : cases) {
    pointer.Follow(c.X, c.Y);
    EXPECT_EQ(pointer.X(), c.x) << c.X << "," << c.Y;
    EXPECT_EQ(pointer.Y(), c.y) << c.X << "," << c.Y;
  }
  EXPECT_TRUE(host.redraws.empty()) << "following a real pointer delivers nothing itself";
}

TEST_F(KeyboardPointerTest, ReleaseIsALeftButtonUpAtThePointerWithoutARedraw) {
  form.D3Click();  // mode 3: the range's width is the distance of X from column 365
  pointer.Follow(400, 300);
  host.redraws.clear();
  pointer.Press(form, PointerKey::Release, false);
  // In submenu 3 the range value is the distance from column 365: 400 - 365 = 35.
  EXPECT_EQ(form.State().RangeParam, 35);
  EXPECT_TRUE(host.redraws.empty());
  EXPECT_EQ(pointer.X(), 400);
  EXPECT_EQ(pointer.Y(), 300);
  // The new range shows at the next movement, as after a mouse release.
  pointer.Press(form, PointerKey::Left, true);
  // Shift-left from 400 gives 390 and one redraw, while the stored range stays 35.
  EXPECT_EQ(host.redraws, (Redraws{{390, 300}}));
  EXPECT_EQ(form.State().RangeParam, 35);
}

// Before any view, a press still reaches the form as a movement at (101, 10) but leaves its state
// at the default.
TEST_F(KeyboardPointerTest, MovesBeforeAnyViewOnlyCreateTheSurface) {
  pointer.Press(form, PointerKey::Right, false);
  EXPECT_EQ(host.redraws, (Redraws{{101, 10}}));
  EXPECT_EQ(form.State(), ViewState{});
}

TEST(PictureNameTest, NamesTheView) {
  const std::pair<int, const char*> cases[] = {
      {100, "sin"},
      {200, "cos"},
      {300, "tan"},
      {11, "quadratic1-down"},
      {12, "quadratic1-up"},
      {21, "quadratic2-down"},
      {22, "quadratic2-up"},
      {31, "quadratic3-down"},
      {32, "quadratic3-up"},
      {0, "kansu"},
      {-1, "kansu"},
  };
  // Modes 100, 200 and 300 name the trig views and 11 to 32 the quadratic ones by submenu and
  // direction; any other mode, 0 and -1 among them, gives "kansu".
  for (const auto& [mode, name] : cases) EXPECT_EQ(PictureName(mode), name) << mode;
}

}  // namespace
}  // namespace kansu
