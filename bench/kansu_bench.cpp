// kansu-bench: the cost of one full redraw of every view on the real surface, against the
// floor of one full-surface fill.
//
//   kansu-bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//
// BM_Floor fills the whole 730 x 600 RasterCanvas once (every pixel written).
// BM_DrawView/<view>/<case> runs one DrawView, as a pointer movement does, with the view state each
// menu command sets, the pointer moving a pixel at a time near the case's position. BM_Present
// shows a finished picture as the window does: a QImage over the surface's buffer (no copy) drawn
// onto a picture of the backing store's format. Every benchmark reports `x_floor`: its time per
// redraw divided by the floor, which is measured once at start-up (thread CPU time, as the
// benchmarks' own times are).

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/draw_view.h"
#include "app/view_state.h"
#include "app/window/surface_image.h"
#include "canvas/color.h"
#include "canvas/pixel_buffer.h"
#include "canvas/raster_canvas.h"

namespace {

using kansu::DrawView;
using kansu::PixelBuffer;
using kansu::RasterCanvas;
using kansu::ViewState;

double floorSeconds = 0;  // one full-surface fill, measured at start-up

double ThreadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// With --kansu_iterations=N every benchmark runs exactly N iterations, once, and the floor is not
// measured (no x_floor): the mode bench/redraw_instructions.sh counts instructions in.
std::int64_t fixedIterations = 0;

// One full-surface fill, written out: the surface defers a whole-surface fill until the next
// drawing call or the next look at its picture. Not inlined, so that an instruction counter can
// find it by name.
// One fill of the whole surface, every pixel written: the surface does not write a background
// again where it already lies, so the fills alternate between two colours.
[[gnu::noinline]] void FullFill(RasterCanvas& canvas) {
  static bool navy = false;
  navy = !navy;
  canvas.SetBrushColor(navy ? kansu::colors::Navy : kansu::colors::White);
  canvas.FillRect({0, 0, RasterCanvas::kDefaultWidth, RasterCanvas::kDefaultHeight});
  benchmark::DoNotOptimize(canvas.Pixels());
}

// The median of 31 batches of 200 fills.
double MeasureFloor() {
  RasterCanvas canvas;
  for (int i = 0; i < 200; ++i) FullFill(canvas);  // warm up
  std::vector<double> batches;
  for (int b = 0; b < 31; ++b) {
    const double start = ThreadSeconds();
    for (int i = 0; i < 200; ++i) {
      FullFill(canvas);
      benchmark::ClobberMemory();
    }
    batches.push_back((ThreadSeconds() - start) / 200);
  }
  std::nth_element(batches.begin(), batches.begin() + 15, batches.end());
  return batches[15];
}

// Reports x_floor, the thread CPU time per iteration since `start` over the floor.
void ReportFloorRatio(benchmark::State& state, double start) {
  if (floorSeconds <= 0) return;
  const double perIteration = (ThreadSeconds() - start) / static_cast<double>(state.iterations());
  state.counters["x_floor"] = perIteration / floorSeconds;
}

// A 16 x 16 white picture with a few black pixels, standing in for the pi picture.
PixelBuffer PiPicture() {
  PixelBuffer pi(16, 16);
  for (int x = 2; x < 14; ++x) pi.Set(x, 2, kansu::colors::Black);
  for (int y = 2; y < 11; ++y) pi.Set(5, y, kansu::colors::Black), pi.Set(10, y, kansu::colors::Black);
  return pi;
}

void BM_Floor(benchmark::State& state) {
  RasterCanvas canvas;
  const double start = ThreadSeconds();
  for (auto _ : state) {
    FullFill(canvas);
    benchmark::ClobberMemory();
  }
  ReportFloorRatio(state, start);
}

// One measured redraw (not inlined, like FullFill).
[[gnu::noinline]] void Redraw(const ViewState& view, int X, int Y, RasterCanvas& canvas, const PixelBuffer& pi) {
  DrawView(view, X, Y, canvas, pi);
  benchmark::DoNotOptimize(canvas.Pixels());  // the finished picture
}

// Redraws with the pointer moving a pixel at a time from (X, Y) by (stepX, stepY), back and forth
// over 16 positions, as a hand moves it (and as the page's figures move it): the surface rewrites
// only what changed from one picture to the next, so a pointer at rest would measure less.
void DrawViewBench(benchmark::State& state, ViewState view, int X, int Y, int stepX, int stepY) {
  RasterCanvas canvas;
  const PixelBuffer pi = PiPicture();
  DrawView(view, X, Y, canvas, pi);  // first redraw: fills the surface's caches (pen footprints, ellipses)
  const double start = ThreadSeconds();
  int k = 0;
  for (auto _ : state) {
    const int d = k < 15 ? k : 30 - k;
    k = (k + 1) % 30;
    Redraw(view, X + d * stepX, Y + d * stepY, canvas, pi);
  }
  ReportFloorRatio(state, start);
}

// Registers a benchmark, with the fixed iteration count when one was asked for.
template <typename... Args>
void Register(const std::string& name, Args&&... args) {
  benchmark::internal::Benchmark* b = benchmark::RegisterBenchmark(name.c_str(), std::forward<Args>(args)...);
  if (fixedIterations > 0) b->Iterations(fixedIterations)->Repetitions(1);
}

// The state each quadratic menu command leaves (ShowChoice 0).
ViewState Quadratic(int viewMode, int rangeParam) {
  ViewState s;
  s.ViewMode = viewMode;
  s.ShowChoice = 0;
  const bool convexDown = viewMode % 10 == 1;
  s.CurveA = convexDown ? s.BaseA : -s.BaseA;
  s.VertexY = convexDown ? 550 : 50;
  s.RangeParam = rangeParam;
  return s;
}

ViewState Trig(int viewMode, int showChoice) {
  ViewState s;
  s.ViewMode = viewMode;
  s.ShowChoice = showChoice;
  return s;
}

void BM_Present(benchmark::State& state) {
  RasterCanvas canvas;
  DrawView(Quadratic(11, 280), 365, 300, canvas, PiPicture());
  QImage backingStore(canvas.Width(), canvas.Height(), QImage::Format_RGB32);
  const double start = ThreadSeconds();
  for (auto _ : state) {
    QPainter painter(&backingStore);
    painter.drawImage(0, 0, SurfaceQImage(canvas));
    painter.end();
    benchmark::DoNotOptimize(backingStore.constBits());
    benchmark::ClobberMemory();
  }
  ReportFloorRatio(state, start);
}

void RegisterViews() {
  Register("BM_Floor", BM_Floor);
  Register("BM_Present", BM_Present);
  struct QuadraticCase {
    int viewMode;
    int rangeParam;  // the command's start value
  };
  for (const QuadraticCase q : {QuadraticCase{11, 280}, {12, 285}, {21, 285}, {22, 280}, {31, 130}, {32, 130}}) {
    const std::string view = std::to_string(q.viewMode);
    Register("BM_DrawView/" + view + "/x365", DrawViewBench, Quadratic(q.viewMode, q.rangeParam), 365, 300, 1, 0);
  }
  // The heaviest quadratic frames: range [0, 730], the whole curve red and the band full width.
  for (const int viewMode : {11, 12}) {
    Register("BM_DrawView/" + std::to_string(viewMode) + "/range0-730", DrawViewBench, Quadratic(viewMode, 0), 365, 300, 1,
             0);
  }

  struct TrigCase {
    int viewMode;
    const char* name;
  };
  for (const TrigCase t : {TrigCase{100, "sine"}, {200, "cosine"}, {300, "tangent"}}) {
    for (int choice = 0; choice <= 2; ++choice) {
      const std::string prefix = std::string("BM_DrawView/") + t.name + "/choice" + std::to_string(choice);
      // A typical pointer (first quadrant) and the longest picture (the angle just below 2 pi:
      // the longest arc and curve, and for the tangent all four curve pieces).
      Register(prefix + "_150_250", DrawViewBench, Trig(t.viewMode, choice), 150, 250, 0, 1);
      Register(prefix + "_729_301", DrawViewBench, Trig(t.viewMode, choice), 729, 301, 0, 1);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);  // for QPainter in BM_Present
  // Our own option, taken out before the library reads the rest.
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    constexpr std::string_view kIterations = "--kansu_iterations=";
    if (arg.substr(0, kIterations.size()) == kIterations) {
      const std::string value(arg.substr(kIterations.size()));
      char* end = nullptr;
      const long long n = std::strtoll(value.c_str(), &end, 10);
      if (value.empty() || *end != '\0' || n < 1) {
        std::fprintf(stderr, "kansu-bench: --kansu_iterations needs a whole number of at least 1, not '%s'\n",
                     value.c_str());
        return 1;
      }
      fixedIterations = n;
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (fixedIterations == 0) floorSeconds = MeasureFloor();
  RegisterViews();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
