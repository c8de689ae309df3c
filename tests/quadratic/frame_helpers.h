#pragma once

// Helpers that take a quadratic picture's trace apart: the six lines before the curve, the
// 730 columns of the curve, and the label lines after it.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "canvas/trace_canvas.h"
#include "quadratic/quadratic_view.h"

namespace kansu::quadratic::test {

// The start values of the six quadratic commands.
inline QuadraticParams D1() { return {11, 0, 0.015, 550, 280}; }
inline QuadraticParams U1() { return {12, 0, -0.015, 50, 285}; }
inline QuadraticParams D2() { return {21, 0, 0.015, 550, 285}; }
inline QuadraticParams U2() { return {22, 0, -0.015, 50, 280}; }
inline QuadraticParams D3() { return {31, 0, 0.015, 550, 130}; }
inline QuadraticParams U3() { return {32, 0, -0.015, 50, 130}; }

inline QuadraticParams With(QuadraticParams p, int rangeParam, int showChoice = 0) {
  p.RangeParam = rangeParam;
  p.ShowChoice = showChoice;
  return p;
}

inline std::vector<std::string> Frame(const QuadraticParams& params, int X) {
  TraceCanvas trace;
  DrawQuadraticView(trace, params, X);
  return trace.TakeLines();
}

struct Column {
  std::string pen;  // "#RRGGBB/width"
  int x = 0;
  int y = 0;
};

// A picture split into its parts. The curve part must be exactly: pen colour, pen width and a
// line to (x, y) for x = 0..729; `ok` is false (and a failure is reported) otherwise.
struct SplitFrame {
  bool ok = false;
  std::vector<std::string> head;  // band, axis pen, axis, the curve's move
  std::vector<Column> columns;    // index = column
  std::vector<std::string> labels;
};

inline SplitFrame Split(const std::vector<std::string>& lines) {
  SplitFrame f;
  constexpr std::size_t kHead = 6;
  if (lines.size() < kHead + 3 * 730) {
    ADD_FAILURE() << "a quadratic picture has at least " << kHead + 3 * 730 << " lines, got "
                  << lines.size();
    return f;
  }
  f.head.assign(lines.begin(), lines.begin() + kHead);
  for (int x = 0; x < 730; ++x) {
    const std::string& color = lines[kHead + 3 * x];
    const std::string& width = lines[kHead + 3 * x + 1];
    const std::string& line = lines[kHead + 3 * x + 2];
    Column c;
    int lineX = 0;
    if (color.rfind("pen_color ", 0) != 0 || width.rfind("pen_width ", 0) != 0 ||
        std::sscanf(line.c_str(), "line_to %d %d", &lineX, &c.y) != 2 || lineX != x) {
      ADD_FAILURE() << "column " << x << " is not pen colour, pen width, line to (" << x
                    << ", y): " << color << " | " << width << " | " << line;
      return f;
    }
    c.pen = color.substr(10) + "/" + width.substr(10);
    c.x = x;
    f.columns.push_back(c);
  }
  f.labels.assign(lines.begin() + kHead + 3 * 730, lines.end());
  f.ok = true;
  return f;
}

inline constexpr const char* kRedPen = "#FF0000/4";
inline constexpr const char* kWhitePen = "#FFFFFF/2";

// The columns drawn with the red pen, as [first, last] runs.
inline std::vector<std::pair<int, int>> RedRuns(const SplitFrame& f) {
  std::vector<std::pair<int, int>> runs;
  for (const Column& c : f.columns) {
    if (c.pen != kRedPen) continue;
    if (!runs.empty() && runs.back().second == c.x - 1) {
      runs.back().second = c.x;
    } else {
      runs.push_back({c.x, c.x});
    }
  }
  return runs;
}

// Only the label lines that draw text.
inline std::vector<std::string> Texts(const SplitFrame& f) {
  std::vector<std::string> texts;
  for (const std::string& l : f.labels) {
    if (l.rfind("text_out ", 0) == 0) texts.push_back(l);
  }
  return texts;
}

}  // namespace kansu::quadratic::test
