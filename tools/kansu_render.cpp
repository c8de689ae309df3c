// kansu-render: the headless renderer. It runs an event script through the same view state,
// handlers and DrawView as the window, with no window, and writes the picture and/or the
// trace of every redraw.

#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QSaveFile>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <charconv>
#include <exception>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "app/form_logic.h"
#include "app/pi_picture.h"
#include "canvas/raster_canvas.h"
#include "canvas/svg_canvas.h"
#include "canvas/tee_canvas.h"
#include "canvas/trace_canvas.h"
#include "tools/event_script.h"
#include "tools/script_runner.h"

namespace {

using namespace kansu;

constexpr const char* kUsage =
    "usage: kansu-render [--script FILE | -e SCRIPT] [--png OUT.png] [--svg OUT.svg] [--trace]\n"
    "                    [--state] [--assets DIR]\n"
    "  SCRIPT: commands separated by newlines or ';':\n"
    "    menu D1|U1|D2|U2|D3|U3|S2|C1|T1   a menu command\n"
    "    click 1|2|3                        a click on a choice button\n"
    "    move X Y                           a pointer movement over the drawing area\n"
    "    up X Y [left|right|middle]         a button release\n";

struct Options {
  std::optional<std::string> scriptFile;
  std::optional<std::string> scriptText;
  std::optional<std::string> png;
  std::optional<std::string> svg;
  std::string assets;
  bool trace = false;
  bool state = false;
};

[[noreturn]] void UsageError(const std::string& message) {
  std::cerr << "kansu-render: " << message << "\n" << kUsage;
  std::exit(2);
}

Options ParseArguments(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](const char* name) -> std::string {
      if (i + 1 >= argc) UsageError(std::string(name) + " needs a value");
      return argv[++i];
    };
    if (arg == "--script") {
      o.scriptFile = value("--script");
    } else if (arg == "-e") {
      o.scriptText = value("-e");
    } else if (arg == "--png") {
      o.png = value("--png");
    } else if (arg == "--svg") {
      o.svg = value("--svg");
    } else if (arg == "--assets") {
      o.assets = value("--assets");
    } else if (arg == "--trace") {
      o.trace = true;
    } else if (arg == "--state") {
      o.state = true;
    } else if (arg == "-h" || arg == "--help") {
      std::cout << kUsage;
      std::exit(0);
    } else {
      UsageError("unknown argument \"" + arg + "\"");
    }
  }
  if (o.scriptFile && o.scriptText) UsageError("give the script with --script or -e, not both");
  if (!o.scriptFile && !o.scriptText) UsageError("no script: give --script FILE or -e SCRIPT");
  return o;
}

std::string FormatReal(double v) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::string("?");
}

// The renderer's stand-in for the window: the drawing area's surface, and a trace and a vector
// picture of it when asked for.
class RenderHost final : public FormHost {
 public:
  RenderHost(PixelBuffer piPicture, bool trace, bool svg)
      : image2_(std::move(piPicture)), trace_(trace), svg_(svg) {}

  Canvas& Image1Canvas() override {
    if (!raster_) {
      raster_ = std::make_unique<RasterCanvas>();
      Canvas* surface = raster_.get();
      if (svg_) {
        vector_ = std::make_unique<SvgCanvas>();
        vectorTee_ = std::make_unique<TeeCanvas>(*surface, *vector_);
        surface = vectorTee_.get();
      }
      if (trace_) {
        tee_ = std::make_unique<TeeCanvas>(tracer_, *surface);
        surface = tee_.get();
      }
      surface_ = surface;
    }
    return *surface_;
  }
  const PixelBuffer& Image2Picture() const override { return image2_; }
  void ShowChoiceCaption(int, std::string_view) override {}
  void ShowChoiceChecked(int) override {}
  void ShowImage1Hint(bool) override {}
  void Image1Redrawn(int X, int Y) override {
    if (!trace_) return;
    std::string out = "draw " + std::to_string(X) + " " + std::to_string(Y) + "\n";
    for (const std::string& line : tracer_.TakeLines()) {
      out += line;
      out += '\n';
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
  }

  RasterCanvas& Surface() {
    Image1Canvas();
    return *raster_;
  }
  // The vector picture of the same calls (only when made with svg).
  SvgCanvas& Vector() {
    Image1Canvas();
    return *vector_;
  }

 private:
  PixelBuffer image2_;
  bool trace_;
  bool svg_;
  TraceCanvas tracer_;
  std::unique_ptr<RasterCanvas> raster_;
  std::unique_ptr<SvgCanvas> vector_;
  std::unique_ptr<TeeCanvas> vectorTee_;
  std::unique_ptr<TeeCanvas> tee_;
  Canvas* surface_ = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  const Options options = ParseArguments(argc, argv);

  std::string text;
  if (options.scriptText) {
    text = *options.scriptText;
  } else {
    std::ifstream in(*options.scriptFile, std::ios::binary);
    std::ostringstream content;
    if (in) content << in.rdbuf();
    if (!in || in.bad()) {
      std::cerr << "kansu-render: cannot read the script file \"" << *options.scriptFile << "\"\n";
      return 2;
    }
    text = content.str();
  }
  const ParsedScript script = ParseEventScript(text);
  if (script.error) {
    std::cerr << "kansu-render: " << (options.scriptFile ? *options.scriptFile : "script") << ": "
              << script.error->ToString() << "\n";
    return 2;
  }

  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);

  try {
    RenderHost host(LoadPiPicture(options.assets), options.trace, options.svg.has_value());
    FormLogic form(host);
    form.Start();
    for (const ScriptEvent& e : script.events) RunScriptEvent(form, e);
    std::fflush(stdout);

    if (options.state) {
      const ViewState& s = form.State();
      std::cout << "ViewMode=" << s.ViewMode << " ShowChoice=" << s.ShowChoice
                << " CurveA=" << FormatReal(s.CurveA) << " BaseA=" << FormatReal(s.BaseA)
                << " VertexY=" << s.VertexY << " RangeParam=" << s.RangeParam << "\n";
    }
    if (options.png) {
      // Written beside the target and renamed into place: a failed write leaves no half file.
      QSaveFile file(QString::fromStdString(*options.png));
      QString error;
      if (file.open(QIODevice::WriteOnly)) {
        QImageWriter writer(&file, "png");
        if (!writer.write(host.Surface().Image())) error = writer.errorString();
        else if (!file.commit()) error = file.errorString();
      } else {
        error = file.errorString();
      }
      if (!error.isEmpty()) {
        std::cerr << "kansu-render: cannot write \"" << *options.png
                  << "\": " << error.toStdString() << "\n";
        return 1;
      }
    }
    if (options.svg) {
      const std::string document = host.Vector().Document();
      QSaveFile file(QString::fromStdString(*options.svg));
      QString error;
      if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString();
      } else if (file.write(document.data(), static_cast<qint64>(document.size())) !=
                     static_cast<qint64>(document.size()) ||
                 !file.commit()) {
        error = file.errorString();
      }
      if (!error.isEmpty()) {
        std::cerr << "kansu-render: cannot write \"" << *options.svg
                  << "\": " << error.toStdString() << "\n";
        return 1;
      }
    }
  } catch (const std::exception& e) {
    std::cerr << "kansu-render: " << e.what() << "\n";
    return 1;
  }
  std::cout.flush();
  return std::cout ? 0 : 1;
}
