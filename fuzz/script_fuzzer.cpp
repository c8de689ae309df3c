// libFuzzer target: arbitrary bytes as an event script (the renderer's script language), run
// through the form's handlers on a surface that is both traced and rastered.
//
// Besides what AddressSanitizer and UndefinedBehaviorSanitizer catch (an out-of-bounds write of
// the raster, a signed overflow in a coordinate sum), every input must keep these promises:
// - no redraw raises an invalid operation, a division by zero or an overflow: a view must never
//   let a silent infinity or NaN reach a picture. The flags are looked at around every canvas
//   call, so a finding names the call before which the view raised it (or the surface call that
//   raised it itself);
// - every redraw starts by setting the font size to 12 and paints a background of its family,
//   and every trigonometric picture ends with the green marker on the unit circle;
// - the surface keeps its 730 x 600 picture in place (no reallocation, no resize);
// - a picture depends on nothing the surface held before: the last redraw of each input, drawn
//   again on a fresh surface, gives the same trace and the same pixels (every view paints the
//   whole area and sets every pen and brush it uses);
// - the view state stays one of the states the handlers can make.
//
// A finding prints what was broken and aborts; the input is the reproducing script
// (kansu-render --trace --script <input> replays it).

#include <array>
#include <cstring>
#include <cfenv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/draw_view.h"
#include "app/form_logic.h"
#include "app/builtin_pi_picture.h"
#include "canvas/raster_canvas.h"
#include "canvas/tee_canvas.h"
#include "canvas/trace_canvas.h"
#include "tools/event_script.h"
#include "tools/script_runner.h"

namespace {

using namespace kansu;

// One input stays fast: a redraw costs up to a few milliseconds under the sanitizers.
constexpr std::size_t kMaxEvents = 64;

constexpr int kErrorFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

std::string FlagNames(int flags) {
  std::string s;
  auto add = [&](int f, const char* name) {
    if (flags & f) s += s.empty() ? name : std::string(" | ") + name;
  };
  add(FE_INVALID, "FE_INVALID (invalid operation)");
  add(FE_DIVBYZERO, "FE_DIVBYZERO (division by zero)");
  add(FE_OVERFLOW, "FE_OVERFLOW (overflow)");
  return s;
}

// What the current event is, for the message of a finding.
std::string g_event;

[[noreturn]] void Finding(const std::string& what) {
  std::fprintf(stderr, "\nkansu fuzz finding: %s\n  during: %s\n", what.c_str(), g_event.c_str());
  std::fflush(stderr);
  std::abort();
}

// Sits between the form and the traced raster: tests the floating-point flags before and after
// every call, so a flag is pinned to the view code that ran since the previous call (the trace
// names that call) or to the surface call that raised it.
class FlagProbe final : public Canvas {
 public:
  FlagProbe(Canvas& inner, const TraceCanvas& trace) : inner_(inner), trace_(trace) {}

  void SetPenColor(Color c) override { Call("pen_color", [&] { inner_.SetPenColor(c); }); }
  void SetPenWidth(int w) override { Call("pen_width", [&] { inner_.SetPenWidth(w); }); }
  void SetBrushColor(Color c) override { Call("brush_color", [&] { inner_.SetBrushColor(c); }); }
  void SetFontSize(int p) override { Call("font_size", [&] { inner_.SetFontSize(p); }); }
  void MoveTo(int x, int y) override { Call("move_to", [&] { inner_.MoveTo(x, y); }); }
  void LineTo(int x, int y) override { Call("line_to", [&] { inner_.LineTo(x, y); }); }
  void FillRect(const Rect& r) override { Call("fill_rect", [&] { inner_.FillRect(r); }); }
  void Ellipse(int x1, int y1, int x2, int y2) override {
    Call("ellipse", [&] { inner_.Ellipse(x1, y1, x2, y2); });
  }
  void SetPixel(int x, int y, Color c) override { Call("set_pixel", [&] { inner_.SetPixel(x, y, c); }); }
  void CopyRect(const Rect& to, const PixelBuffer& s, const Rect& from) override {
    Call("copy_rect", [&] { inner_.CopyRect(to, s, from); });
  }
  void TextOut(int x, int y, std::string_view t) override {
    Call("text_out", [&] { inner_.TextOut(x, y, t); });
  }

  // After the redraw: anything the view computed after its last call.
  void CheckEnd() const {
    if (const int f = std::fetestexcept(kErrorFlags))
      Finding(FlagNames(f) + " raised by the view after its last call (" + Last() + ")");
  }

 private:
  std::string Last() const {
    return trace_.Lines().empty() ? std::string("start of the redraw") : trace_.Lines().back();
  }

  template <class F>
  void Call(const char* name, F forward) {
    if (const int f = std::fetestexcept(kErrorFlags))
      Finding(FlagNames(f) + " raised by the view before its call " + name + ", after " + Last());
    forward();
    if (const int f = std::fetestexcept(kErrorFlags))
      Finding(FlagNames(f) + " raised inside the surface by " + Last());
  }

  Canvas& inner_;
  const TraceCanvas& trace_;
};

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// The green marker: an ellipse 9 x 9 around a point of the unit circle of radius 80 about
// (100, 300) (corners truncated, so each lies within a pixel of the exact place).
void CheckMarker(const std::vector<std::string>& lines) {
  const std::size_t n = lines.size();
  if (n < 3 || lines[n - 3] != "pen_color #008000" || lines[n - 2] != "brush_color #008000" ||
      !StartsWith(lines[n - 1], "ellipse "))
    Finding("a trigonometric picture does not end with the green marker; last line: " + lines[n - 1]);
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  if (std::sscanf(lines[n - 1].c_str(), "ellipse %d %d %d %d", &x1, &y1, &x2, &y2) != 4 ||
      x2 - x1 != 9 || y2 - y1 != 9 || x1 < 100 - 80 - 4 || x1 > 100 + 80 - 4 || y1 < 300 - 80 - 4 ||
      y1 > 300 + 80 - 4)
    Finding("the marker is not a 9 x 9 disc on the unit circle: " + lines[n - 1]);
}

class FuzzHost final : public FormHost {
 public:
  explicit FuzzHost(const PixelBuffer& image2) : image2_(image2) {}

  Canvas& Image1Canvas() override {
    if (!raster_) {
      raster_ = std::make_unique<RasterCanvas>();
      tee_ = std::make_unique<TeeCanvas>(trace_, *raster_);
      probe_ = std::make_unique<FlagProbe>(*tee_, trace_);
      pixels_ = raster_->Pixels();
    }
    return *probe_;
  }
  const PixelBuffer& Image2Picture() const override { return image2_; }
  void ShowChoiceCaption(int, std::string_view) override {}
  void ShowChoiceChecked(int) override {}
  void ShowImage1Hint(bool) override {}

  void Image1Redrawn(int, int) override {
    probe_->CheckEnd();
    const std::vector<std::string> lines = trace_.TakeLines();
    if (lines.empty() || lines[0] != "font_size 12")
      Finding("the redraw does not start with font_size 12 but with: " +
              (lines.empty() ? std::string("(nothing)") : lines[0]));
    const int mode = form_->State().ViewMode;
    if (IsQuadraticMode(mode) && (lines.size() < 4 || lines[1] != "brush_color #000080" ||
                                  lines[2] != "fill_rect 0 0 730 600" || lines[3] != "brush_color #00FFFF"))
      Finding("a quadratic redraw does not start on the navy background with the aqua brush");
    // The views are checked once they draw (the trace of an empty view is its font size alone).
    if (IsTrigMode(mode) && lines.size() > 1) {
      if (lines[1] != "brush_color #FFFFFF" || lines[2] != "fill_rect 0 0 730 600")
        Finding("a trigonometric redraw does not start by painting the stage white");
      CheckMarker(lines);
    }
    if (mode == 0 && lines.size() != 1) Finding("a redraw before any command drew more than the font size");
    lastLines_ = lines;
    redrawn_ = true;
    if (raster_->Pixels() != pixels_ || raster_->Width() != 730 || raster_->Height() != 600 ||
        raster_->Stride() != 730)
      Finding("the surface's picture was reallocated or changed its size or layout");
  }

  void SetForm(const FormLogic& form) { form_ = &form; }

  // Draws the last redraw again, for (X, Y), on a fresh white surface with the drawing state a
  // new surface has, and compares. Not for ViewMode 0 (it draws nothing, so the old picture
  // stays) nor for the circle's centre, where a trigonometric view may keep the previous angle.
  void CheckFreshReplay(int X, int Y) const {
    const ViewState& state = form_->State();
    if (!redrawn_ || state.ViewMode == 0 || (IsTrigMode(state.ViewMode) && X == 100 && Y == 300)) return;
    TraceCanvas trace;
    RasterCanvas raster;
    TeeCanvas tee(trace, raster);
    DrawView(state, X, Y, tee, image2_);
    if (trace.Lines() != lastLines_) {
      std::size_t i = 0;
      while (i < trace.Lines().size() && i < lastLines_.size() && trace.Lines()[i] == lastLines_[i]) ++i;
      Finding("the same redraw on a fresh surface gives another trace, from line " + std::to_string(i + 1) +
              ": \"" + (i < lastLines_.size() ? lastLines_[i] : std::string("(end)")) + "\" then, \"" +
              (i < trace.Lines().size() ? trace.Lines()[i] : std::string("(end)")) + "\" fresh");
    }
    const std::uint32_t* a = raster_->Pixels();
    const std::uint32_t* b = raster.Pixels();
    for (int y = 0; y < raster.Height(); ++y) {
      const std::ptrdiff_t row = y * raster.Stride();
      if (std::memcmp(a + row, b + row, static_cast<std::size_t>(raster.Width()) * sizeof(std::uint32_t)) != 0) {
        int x = 0;
        while (a[row + x] == b[row + x]) ++x;
        Finding("the same redraw on a fresh surface gives other pixels, first at (" + std::to_string(x) + ", " +
                std::to_string(y) + "): the picture depends on what the surface held before");
      }
    }
  }

 private:
  const PixelBuffer& image2_;
  const FormLogic* form_ = nullptr;
  TraceCanvas trace_;
  std::unique_ptr<RasterCanvas> raster_;
  std::unique_ptr<TeeCanvas> tee_;
  std::unique_ptr<FlagProbe> probe_;
  const std::uint32_t* pixels_ = nullptr;
  std::vector<std::string> lastLines_;
  bool redrawn_ = false;
};

void CheckState(const FormLogic& form) {
  const ViewState& s = form.State();
  static constexpr std::array<int, 10> kModes = {0, 11, 12, 21, 22, 31, 32, 100, 200, 300};
  bool known = false;
  for (int m : kModes) known = known || s.ViewMode == m;
  if (!known) Finding("ViewMode " + std::to_string(s.ViewMode) + " is no view");
  if (s.ShowChoice != form.CheckedChoice())
    Finding("ShowChoice " + std::to_string(s.ShowChoice) + " is not the checked button " +
            std::to_string(form.CheckedChoice()));
  if (s.BaseA != 0.015 || (s.CurveA != 0.015 && s.CurveA != -0.015))
    Finding("the curve's coefficient changed to something no command sets");
}

void Run(FormLogic& form, const ScriptEvent& e) {
  g_event = DescribeScriptEvent(e);
  if (!RunScriptEvent(form, e)) Finding("the parser let through \"" + g_event + "\"");
  g_event += " (in ViewMode " + std::to_string(form.State().ViewMode) + ")";
}

PixelBuffer g_piPicture;

void RunScript(const std::vector<ScriptEvent>& events) {
  FuzzHost host(g_piPicture);
  FormLogic form(host);
  host.SetForm(form);
  std::feclearexcept(FE_ALL_EXCEPT);
  g_event = "start-up";
  form.Start();
  CheckState(form);
  const std::size_t n = events.size() < kMaxEvents ? events.size() : kMaxEvents;
  int lastX = 100, lastY = 10;  // a command draws for (100, 10)
  for (std::size_t i = 0; i < n; ++i) {
    std::feclearexcept(FE_ALL_EXCEPT);
    Run(form, events[i]);
    CheckState(form);
    if (events[i].kind == ScriptEvent::Kind::Menu) lastX = 100, lastY = 10;
    if (events[i].kind == ScriptEvent::Kind::Move) lastX = events[i].x, lastY = events[i].y;
  }
  // Once per input, to keep the inputs quick: the last picture against a fresh surface. The
  // state may have changed since by clicks and releases, so only when the last event drew.
  if (n > 0 && (events[n - 1].kind == ScriptEvent::Kind::Move || events[n - 1].kind == ScriptEvent::Kind::Menu)) {
    g_event = "the last redraw again on a fresh surface, for (" + std::to_string(lastX) + ", " +
              std::to_string(lastY) + ")";
    host.CheckFreshReplay(lastX, lastY);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The pi picture built into the program: the same pixels as the asset file, and no toolkit in
  // the process (text comes from the surface's glyph atlas).
  try {
    g_piPicture = BuiltInPiPicture();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kansu fuzz: %s\n", e.what());
    std::exit(1);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ParsedScript script =
      ParseEventScript(std::string_view(reinterpret_cast<const char*>(data), size));
  if (script.error) {
    if (!script.events.empty()) Finding("a rejected script kept its events");
    if (script.error->line < 1 || script.error->column < 1 || script.error->message.empty())
      Finding("a rejected script has no line, column or message: " + script.error->ToString());
    return 0;
  }
  RunScript(script.events);
  return 0;
}
