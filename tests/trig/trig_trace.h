#pragma once

// Helpers of the trigonometric tests: traces of one picture, split into the stage and the view,
// and the pieces of a view picked out by the pen that draws them.

#include <string>
#include <utility>
#include <vector>

#include "canvas/pixel_buffer.h"
#include "canvas/trace_canvas.h"
#include "trig/stage.h"
#include "trig/trig_view.h"

namespace kansu::trig::testing {

using Lines = std::vector<std::string>;

inline constexpr int kSine = 100;
inline constexpr int kCosine = 200;
inline constexpr int kTangent = 300;

inline PixelBuffer PiPicture() { return PixelBuffer(16, 16); }

// The whole picture for the pointer (X, Y).
inline Lines PictureTrace(int viewMode, int showChoice, int X, int Y) {
  TraceCanvas canvas;
  DrawTrigView(canvas, PiPicture(), viewMode, showChoice, X, Y);
  return canvas.TakeLines();
}

inline Lines StageTrace() {
  TraceCanvas canvas;
  DrawStage(canvas, PiPicture(), 0, 0);
  return canvas.TakeLines();
}

// What the view draws over the stage. The stage does not depend on the pointer, so it is the
// same leading run of lines in every picture (checked by the stage tests).
inline Lines ViewTrace(int viewMode, int showChoice, int X, int Y) {
  Lines all = PictureTrace(viewMode, showChoice, X, Y);
  const std::size_t stage = StageTrace().size();
  if (all.size() < stage) return {};
  return Lines(all.begin() + static_cast<std::ptrdiff_t>(stage), all.end());
}

inline std::string LineTo(int x, int y) {
  return "line_to " + std::to_string(x) + " " + std::to_string(y);
}
inline std::string MoveTo(int x, int y) {
  return "move_to " + std::to_string(x) + " " + std::to_string(y);
}
inline Lines LineTos(const std::vector<std::pair<int, int>>& points) {
  Lines out;
  for (auto [x, y] : points) out.push_back(LineTo(x, y));
  return out;
}

// The index just after the first run of `header` lines in `lines`, or lines.size().
inline std::size_t After(const Lines& lines, const Lines& header) {
  for (std::size_t i = 0; i + header.size() <= lines.size(); ++i) {
    bool match = true;
    for (std::size_t k = 0; k < header.size() && match; ++k) match = lines[i + k] == header[k];
    if (match) return i + header.size();
  }
  return lines.size();
}

// The lines between the first run of `header` and the next line equal to `end` (or the end).
inline Lines Between(const Lines& lines, const Lines& header, const std::string& end) {
  Lines out;
  for (std::size_t i = After(lines, header); i < lines.size() && lines[i] != end; ++i) {
    out.push_back(lines[i]);
  }
  return out;
}

// The run of line_to lines right after `header`.
inline Lines Polyline(const Lines& lines, const Lines& header) {
  Lines out;
  for (std::size_t i = After(lines, header); i < lines.size(); ++i) {
    if (lines[i].rfind("line_to ", 0) != 0) break;
    out.push_back(lines[i]);
  }
  return out;
}

inline const Lines kArcStart{"pen_color #00FFFF", "pen_width 3", "move_to 180 300"};
inline const Lines kCurvePen{"pen_width 3", "pen_color #008000"};
inline const Lines kAsymptotePen{"pen_width 1", "pen_color #0000FF"};

// The marker's three lines at the end of every picture.
inline Lines MarkerLines(int x1, int y1, int x2, int y2) {
  return {"pen_color #008000", "brush_color #008000",
          "ellipse " + std::to_string(x1) + " " + std::to_string(y1) + " " + std::to_string(x2) +
              " " + std::to_string(y2)};
}
inline Lines LastLines(const Lines& lines, std::size_t n) {
  if (lines.size() < n) return lines;
  return Lines(lines.end() - static_cast<std::ptrdiff_t>(n), lines.end());
}

// The pen width in force when the marker is drawn (the last pen_width before the ellipse).
inline std::string WidthAtMarker(const Lines& lines) {
  for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
    if (it->rfind("pen_width ", 0) == 0) return *it;
  }
  return "";
}

inline bool Contains(const Lines& lines, const std::string& line) {
  for (const auto& l : lines) {
    if (l == line) return true;
  }
  return false;
}

}  // namespace kansu::trig::testing
