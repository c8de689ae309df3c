#pragma once

// A stand-in for the window in tests that drive the form directly: nothing to mirror (the
// choice buttons and the hint are not shown anywhere), the drawing area's surface is a `Surface`,
// every redraw's position is kept and the views opened are counted.

#include <string_view>
#include <utility>
#include <vector>

#include "app/form_logic.h"
#include "canvas/pixel_buffer.h"

namespace kansu::testing {

template <class Surface>
class StandInHost final : public FormHost {
 public:
  Canvas& Image1Canvas() override { return canvas; }
  const PixelBuffer& Image2Picture() const override { return picture; }
  void ShowChoiceCaption(int, std::string_view) override {}
  void ShowChoiceChecked(int) override {}
  void ShowImage1Hint(bool) override {}
  void Image1Redrawn(int X, int Y) override { redraws.push_back({X, Y}); }
  void ViewOpened() override { ++viewsOpened; }

  Surface canvas;
  PixelBuffer picture{16, 16};
  std::vector<std::pair<int, int>> redraws;  // the (X, Y) of every DrawView, in order
  int viewsOpened = 0;                       // how many commands have opened their view
};

}  // namespace kansu::testing
