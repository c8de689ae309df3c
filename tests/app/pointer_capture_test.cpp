#include "app/pointer_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kansu {
namespace {

constexpr unsigned kLeft = PointerCapture::ButtonBit(MouseButton::Left);
constexpr unsigned kRight = PointerCapture::ButtonBit(MouseButton::Right);
constexpr unsigned kMiddle = PointerCapture::ButtonBit(MouseButton::Middle);

// One event a front end sees: 'p' press, 'm' movement, 'r' release, 'l' capture lost.
struct Step {
  char kind;
  MouseButton button;
  bool overArea;
  unsigned buttonsDown;  // for movements
};

struct CaptureCase {
  const char* name;
  std::vector<Step> steps;
  std::string delivered;  // one letter per step: 'y' passed on, 'n' dropped, '-' not a question
};

void PrintTo(const CaptureCase& c, std::ostream* os) { *os << c.name; }

class PointerCaptureTest : public ::testing::TestWithParam<CaptureCase> {};

TEST_P(PointerCaptureTest, PassesOnExactlyTheEventsTheRuleAllows) {
  PointerCapture capture;
  std::string delivered;
  for (const Step& s : GetParam().steps) {
    switch (s.kind) {
      case 'p':
        capture.Press(s.button, s.overArea);
        delivered += '-';
        break;
      case 'm':
        delivered += capture.Move(s.overArea, s.buttonsDown) ? 'y' : 'n';
        break;
      case 'r':
        delivered += capture.Release(s.button, s.overArea) ? 'y' : 'n';
        break;
      case 'l':
        capture.Lose();
        delivered += '-';
        break;
    }
  }
  EXPECT_EQ(delivered, GetParam().delivered);
}

constexpr auto L = MouseButton::Left;
constexpr auto R = MouseButton::Right;
constexpr auto M = MouseButton::Middle;

INSTANTIATE_TEST_SUITE_P(
    Table, PointerCaptureTest,
    ::testing::Values(
        CaptureCase{
            "NoButtonMovesArriveOnlyOverTheArea", {{'m', L, true, 0}, {'m', L, false, 0}}, "yn"},
        CaptureCase{
            "LeftPressedOnTheAreaCapturesMovesAndRelease",
            {{'p', L, true, 0}, {'m', L, false, kLeft}, {'r', L, false, 0}, {'m', L, false, 0}},
            "-yyn"},
        // Dragged out of the window with the right button: neither the movement nor the release
        // outside arrives, and the next movement over the area draws as if nothing had happened.
        CaptureCase{
            "RightDraggedOutside",
            {{'p', R, true, 0}, {'m', L, false, kRight}, {'r', R, false, 0}, {'m', L, true, 0}},
            "-nny"},
        CaptureCase{"RightAndMiddleReleasedOverTheArea",
                    {{'p', R, true, 0}, {'r', R, true, 0}, {'p', M, true, 0}, {'r', M, true, 0}},
                    "-y-y"},
        // Pressed beside the choice buttons, released over the area.
        CaptureCase{"PressElsewhereNeverArrives",
                    {{'p', R, false, 0},
                     {'r', R, true, 0},
                     {'p', L, false, 0},
                     {'r', L, true, 0},
                     {'r', M, true, 0}},
                    "-n-nn"},
        CaptureCase{"ReleaseArrivesOnceOnly",
                    {{'p', L, true, 0}, {'r', L, true, 0}, {'r', L, true, 0}},
                    "-yn"},
        CaptureCase{"LostCaptureLeavesNothingBehind",
                    {{'p', L, true, 0},
                     {'l', L, false, 0},
                     {'m', L, false, 0},
                     {'r', L, false, 0},
                     {'p', R, true, 0},
                     {'l', L, false, 0},
                     {'r', R, true, 0}},
                    "--nn--n"},
        // The system's own button state says the left release happened unseen.
        CaptureCase{"AReleaseNeverDeliveredIsForgotten",
                    {{'p', L, true, 0}, {'m', L, false, 0}, {'r', L, true, 0}},
                    "-nn"},
        // The right pressed while the left holds the pointer outside the area: a press elsewhere.
        CaptureCase{"RightPressedOutsideDuringALeftDrag",
                    {{'p', L, true, 0},
                     {'m', L, false, kLeft},
                     {'p', R, false, 0},
                     {'m', L, true, kLeft | kRight},
                     {'r', R, true, 0},
                     {'r', L, false, 0}},
                    "-y-yny"},
        // Right held from the area while the left drags: the left release ends the capture, so the
        // right one arrives only over the area.
        CaptureCase{"CaptureEndsWithTheLeftRelease",
                    {{'p', R, true, 0},
                     {'p', L, true, 0},
                     {'m', L, false, kLeft | kRight},
                     {'r', L, false, 0},
                     {'m', L, false, kRight},
                     {'r', R, false, 0}},
                    "--yynn"},
        // A press off the area forgets an earlier one on it whose release was lost.
        CaptureCase{
            "APressElsewhereReplacesALostOne",
            {{'p', L, true, 0}, {'p', L, false, 0}, {'m', L, false, kLeft}, {'r', L, true, 0}},
            "--nn"}),
    [](const ::testing::TestParamInfo<CaptureCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kansu
