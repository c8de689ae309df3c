#include "tools/render_cli.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/color_scheme.h"
#include "app/audio_graph.h"
#include "app/form_logic.h"
#include "app/pi_picture_file.h"
#include "app/picture_description.h"
#include "canvas/png_encoder.h"
#include "canvas/raster_canvas.h"
#include "canvas/svg_canvas.h"
#include "canvas/tee_canvas.h"
#include "canvas/trace_canvas.h"
#include "io/output_file.h"
#include "io/system_error.h"
#include "tools/event_script.h"
#include "tools/script_runner.h"
#include "tools/shortest_double.h"

namespace kansu {

namespace {

constexpr const char* kUsage =
    "usage: kansu-render [--script FILE | -e SCRIPT] [--png OUT.png] [--svg OUT.svg] [--trace]\n"
    "                    [--state] [--describe] [--assets DIR]\n"
    "                    [--wav OUT.wav [--sweep SECONDS] [--cues]]\n"
    "                    [--colors white-on-black|yellow-on-black|green-on-black]\n"
    "  SCRIPT: commands separated by newlines or ';':\n"
    "    menu D1|U1|D2|U2|D3|U3|S2|C1|T1   a menu command\n"
    "    click 1|2|3                        a click on a choice button\n"
    "    move X Y                           a pointer movement over the drawing area\n"
    "    up X Y [left|right|middle]         a button release\n"
    "  --wav writes the sound of the final picture (16-bit PCM, 22050 Hz, stereo): a sweep\n"
    "  across the range, or the function over one turn, with cues; --sweep sets the sweep's\n"
    "  length (0.5 to 30 seconds, default 3); --cues prints the cues' times.\n";

struct Options {
  std::optional<std::string> scriptFile;
  std::optional<std::string> scriptText;
  std::optional<std::string> png;
  std::optional<std::string> svg;
  std::optional<std::string> wav;
  int sweepMilliseconds = audio::kDefaultSweepMilliseconds;
  bool cues = false;
  std::string assets;
  bool trace = false;
  bool state = false;
  bool describe = false;
  bool help = false;
  ColorScheme colors = ColorScheme::None;
};

// The longest script read: far more than any script a person writes, and an end to an endless
// one (a device, a pipe that never closes).
constexpr std::uint64_t kMaxScriptBytes = std::uint64_t{128} << 20;

// Ends the run with an exit status, its message already printed.
struct Exit {
  int status;
};

// One line on standard error; allocates nothing, so it can report running out of memory.
void PrintError(std::string_view message) {
  std::fputs("kansu-render: ", stderr);
  std::fwrite(message.data(), 1, message.size(), stderr);
  std::fputc('\n', stderr);
}

[[noreturn]] void UsageError(const std::string& message) {
  PrintError(message);
  std::fputs(kUsage, stderr);
  throw Exit{2};
}

// A length in seconds as milliseconds: digits with at most three decimals, read exactly (no
// floating-point reading, so both builds agree on every spelling), within the sweep's limits.
std::optional<int> SweepMilliseconds(const std::string& text) {
  long long whole = 0;
  long long thousandths = 0;
  int decimals = -1;  // -1: no point yet
  int digits = 0;
  for (char c : text) {
    if (c == '.' && decimals < 0) {
      decimals = 0;
      continue;
    }
    if (c < '0' || c > '9') return std::nullopt;
    ++digits;
    if (decimals < 0) {
      if (whole > 1000) return std::nullopt;
      whole = whole * 10 + (c - '0');
    } else {
      if (++decimals > 3) return std::nullopt;
      thousandths = thousandths * 10 + (c - '0');
    }
  }
  if (digits == 0) return std::nullopt;
  for (int d = decimals < 0 ? 0 : decimals; d < 3; ++d) thousandths *= 10;
  const long long ms = whole * 1000 + thousandths;
  if (ms < audio::kMinSweepMilliseconds || ms > audio::kMaxSweepMilliseconds) return std::nullopt;
  return static_cast<int>(ms);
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
    } else if (arg == "--wav") {
      o.wav = value("--wav");
    } else if (arg == "--sweep") {
      const std::string text = value("--sweep");
      const std::optional<int> ms = SweepMilliseconds(text);
      if (!ms) {
        UsageError("--sweep needs a length in seconds from 0.5 to 30 (at most three decimals), not " +
                   QuotedName(text));
      }
      o.sweepMilliseconds = *ms;
    } else if (arg == "--cues") {
      o.cues = true;
    } else if (arg == "--assets") {
      o.assets = value("--assets");
    } else if (arg == "--colors") {
      const std::string name = value("--colors");
      const std::optional<ColorScheme> scheme = ParseColorScheme(name);
      if (!scheme)
        UsageError("unknown colour scheme " + QuotedName(name) +
                   " (white-on-black, yellow-on-black or green-on-black)");
      o.colors = *scheme;
    } else if (arg == "--trace") {
      o.trace = true;
    } else if (arg == "--state") {
      o.state = true;
    } else if (arg == "--describe") {
      o.describe = true;
    } else if (arg == "-h" || arg == "--help") {
      o.help = true;
      return o;
    } else {
      UsageError("unknown argument " + QuotedName(arg));
    }
  }
  if (o.scriptFile && o.scriptText) UsageError("give the script with --script or -e, not both");
  if (!o.scriptFile && !o.scriptText) UsageError("no script: give --script FILE or -e SCRIPT");
  if (o.cues && !o.wav) UsageError("--cues prints the cues of the sound: give --wav FILE too");
  return o;
}

// Standard output, every write checked: a failed write (a full disk, a file-size limit) ends the
// run instead of drawing on for nobody. A reader that has gone (a closed pipe, as with `| head`)
// is no failure: nothing more is written there, and the run goes on only for the files it was
// asked to write.
struct StandardOutputError {
  int error;
};

// The reader of standard output has closed it.
bool g_readerGone = false;
// The run writes files, so it goes on when the reader of standard output has gone.
bool g_writesFiles = false;

void StandardOutputFailed() {
  const int error = errno ? errno : EIO;
  if (error != EPIPE) throw StandardOutputError{error};
  g_readerGone = true;
  std::clearerr(stdout);
  if (!g_writesFiles) throw Exit{0};
}

void WriteStandardOutput(const std::string& text) {
  if (g_readerGone) return;
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) StandardOutputFailed();
}

void FinishStandardOutput() {
  if (g_readerGone) return;
  errno = 0;
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) StandardOutputFailed();
}

// A standard stream the caller closed is taken as /dev/null (as node does for every program), so
// that no file the run opens takes its number and receives what was meant for the stream.
void OpenClosedStandardStreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) ::close(opened);
  }
}

// The renderer's stand-in for the window: the drawing area's surface, and a trace and a vector
// picture of it when asked for.
class RenderHost final : public FormHost {
 public:
  RenderHost(PixelBuffer piPicture, bool trace, bool svg, ColorScheme scheme)
      : image2_(std::move(piPicture)), trace_(trace), svg_(svg), scheme_(scheme) {}

  Canvas& Image1Canvas() override {
    if (!raster_) {
      raster_ = std::make_unique<RasterCanvas>();
      Canvas* surface = raster_.get();
      if (svg_) {
        vector_ = std::make_unique<SvgCanvas>();
        vectorTee_ = std::make_unique<TeeCanvas>(*surface, *vector_);
        surface = vectorTee_.get();
      }
      if (const ColorMap* blank = ColorSchemeMap(scheme_, 0)) {
        // Made in the scheme's colours: the white of a new surface is the scheme's background.
        // Making the surface is no drawing call, so the trace shows nothing of it.
        surface->SetBrushColor(blank->Map(colors::White));
        surface->FillRect({0, 0, RasterCanvas::kDefaultWidth, RasterCanvas::kDefaultHeight});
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
    if (form_) drawn_ = Drawn{form_->State(), X, Y};
    lastX_ = X;
    lastY_ = Y;
    if (!trace_) return;
    std::string out = "draw " + std::to_string(X) + " " + std::to_string(Y) + "\n";
    for (const std::string& line : tracer_.TakeLines()) {
      out += line;
      out += '\n';
    }
    WriteStandardOutput(out);
  }

  // The form whose redraws this host shows: its state at each redraw is the picture's.
  void Attach(const FormLogic& form) { form_ = &form; }
  // What the picture shows in words (before any redraw: that there is none yet), and its title.
  std::string Description() const {
    return drawn_ ? DescribePicture(drawn_->state, drawn_->X, drawn_->Y) : DescribePicture({}, 0, 0);
  }
  std::string Title() const { return PictureTitle(drawn_ ? drawn_->state : ViewState{}); }

  RasterCanvas& Surface() {
    Image1Canvas();
    return *raster_;
  }
  // The pointer position of the last redraw (the one the final picture was drawn for).
  int LastX() const { return lastX_; }
  int LastY() const { return lastY_; }
  // The vector picture of the same calls (only when made with svg).
  SvgCanvas& Vector() {
    Image1Canvas();
    return *vector_;
  }

 private:
  PixelBuffer image2_;
  bool trace_;
  bool svg_;
  ColorScheme scheme_;
  TraceCanvas tracer_;
  std::unique_ptr<RasterCanvas> raster_;
  std::unique_ptr<SvgCanvas> vector_;
  std::unique_ptr<TeeCanvas> vectorTee_;
  std::unique_ptr<TeeCanvas> tee_;
  Canvas* surface_ = nullptr;
  struct Drawn {
    ViewState state;
    int X = 0;
    int Y = 0;
  };
  const FormLogic* form_ = nullptr;
  std::optional<Drawn> drawn_;
  int lastX_ = 0;
  int lastY_ = 0;
};

// Writes one output file; false (the error printed) when it cannot. `bytes` makes the content
// and may throw with the reason.
template <class MakeBytes>
bool WriteOutput(const std::string& path, MakeBytes bytes) {
  std::optional<std::string> error;
  try {
    error = WriteOutputFile(path, bytes());
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& e) {
    error = e.what();
  }
  if (error) PrintError("cannot write " + QuotedName(path) + ": " + *error);
  return !error;
}

std::string StateLine(const ViewState& s) {
  return "ViewMode=" + std::to_string(s.ViewMode) + " ShowChoice=" + std::to_string(s.ShowChoice) +
         " CurveA=" + ShortestDouble(s.CurveA) + " BaseA=" + ShortestDouble(s.BaseA) +
         " VertexY=" + std::to_string(s.VertexY) + " RangeParam=" + std::to_string(s.RangeParam) +
         "\n";
}

// Reads and checks the whole script into `events` before anything runs; the script file is read
// in blocks, and only the events are kept (a few bytes each). Returns 0, or the exit status
// with the error printed.
int ReadScript(const Options& options, CompactEventList& events) {
  EventScriptReader reader([&](const ScriptEvent& e) { events.Append(e); });
  // The script file's name leads its errors as a word of its own, escaped to stay on one line.
  const std::string name = options.scriptFile ? EscapedName(*options.scriptFile) : "script";
  if (options.scriptText) {
    reader.Feed(*options.scriptText);
  } else {
    const int fd = ::open(options.scriptFile->c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
      const int error = errno;
      PrintError("cannot read the script file " + QuotedName(*options.scriptFile) + ": " +
                 SystemErrorText(error));
      return 2;
    }
    struct Closer {
      int fd;
      ~Closer() { ::close(fd); }
    } closer{fd};
    std::vector<char> buffer(64 * 1024);
    std::uint64_t total = 0;
    for (;;) {
      const ssize_t n = ::read(fd, buffer.data(), buffer.size());
      if (n == 0) break;
      if (n < 0) {
        if (errno == EINTR) continue;
        const int error = errno;
        PrintError("cannot read the script file " + QuotedName(*options.scriptFile) + ": " +
                   SystemErrorText(error));
        return 2;
      }
      total += static_cast<std::uint64_t>(n);
      if (total > kMaxScriptBytes) {
        PrintError(name + ": the script is larger than " + std::to_string(kMaxScriptBytes >> 20) +
                   " MiB, the most kansu-render reads");
        return 2;
      }
      if (!reader.Feed(std::string_view(buffer.data(), static_cast<std::size_t>(n)))) break;
    }
  }
  if (!reader.Error()) reader.Finish();
  if (reader.Error()) {
    PrintError(name + ": " + reader.Error()->ToString());
    return 2;
  }
  return 0;
}

// The surface as the bytes of a PNG file, by the core's encoder.
std::string SurfacePng(const RasterCanvas& surface) {
  PixelBuffer picture(surface.Width(), surface.Height());
  for (int y = 0; y < surface.Height(); ++y) {
    for (int x = 0; x < surface.Width(); ++x) picture.Set(x, y, surface.PixelAt(x, y));
  }
  return EncodePng(picture, 0, 0, surface.Width(), surface.Height());
}

int Run(int argc, char** argv) {
  const Options options = ParseArguments(argc, argv);
  if (options.help) {
    WriteStandardOutput(kUsage);
    FinishStandardOutput();
    return 0;
  }

  g_writesFiles = options.png || options.svg || options.wav;
  CompactEventList events;
  if (const int status = ReadScript(options, events)) return status;

  try {
    RenderHost host(LoadPiPicture(options.assets), options.trace, options.svg.has_value(),
                    options.colors);
    FormLogic form(host);
    form.SetColorScheme(options.colors);
    host.Attach(form);
    form.Start();
    events.ForEach([&](const ScriptEvent& e) { RunScriptEvent(form, e); });

    if (options.state) WriteStandardOutput(StateLine(form.State()));
    if (options.describe) WriteStandardOutput(host.Description() + "\n");
    std::optional<audio::AudioGraph> sound;
    if (options.wav) {
      sound = audio::ComputeAudioGraph(form.State(), host.LastX(), host.LastY(),
                                       {options.sweepMilliseconds});
      if (options.cues) WriteStandardOutput(audio::CueTable(*sound));
    }
    FinishStandardOutput();
    // The pictures carry their description: a PNG in an iTXt chunk, an SVG in <title> and
    // <desc>, for alt text and for whoever opens the file with a screen reader.
    if (options.png && !WriteOutput(*options.png, [&] {
          return WithPngText(SurfacePng(host.Surface()), kPngDescriptionKeyword, host.Description());
        }))
      return 1;
    if (options.svg && !WriteOutput(*options.svg, [&] {
          SvgCanvas& svg = host.Vector();
          svg.SetTitle(host.Title(), host.Description());
          return svg.Document();
        }))
      return 1;
    if (sound && !WriteOutput(*options.wav, [&] { return audio::WavFile(*sound); })) return 1;
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const StandardOutputError&) {
    throw;
  } catch (const std::exception& e) {
    PrintError(e.what());
    return 1;
  }
  return 0;
}

}  // namespace

int RunKansuRender(int argc, char** argv) {
  // Memory can also run out inside library code that may not throw, where the exception ends the
  // process through std::terminate: that too is the one error line.
  std::set_terminate([] {
    if (const std::exception_ptr e = std::current_exception()) {
      try {
        std::rethrow_exception(e);
      } catch (const std::bad_alloc&) {
        std::fputs("kansu-render: not enough memory\n", stderr);
        std::_Exit(1);
      } catch (...) {
      }
    }
    std::abort();
  });
  OpenClosedStandardStreams();
  // A closed pipe and a file-size limit are errors of the write that met them (EPIPE, EFBIG),
  // not signals that end the process before it can say anything.
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGXFSZ, SIG_IGN);
  g_readerGone = false;
  try {
    return Run(argc, argv);
  } catch (const Exit& e) {
    return e.status;
  } catch (const StandardOutputError& e) {
    std::fputs("kansu-render: cannot write the standard output: ", stderr);
    std::fputs(SystemErrorText(e.error).c_str(), stderr);
    std::fputc('\n', stderr);
    return 1;
  } catch (const std::bad_alloc&) {
    PrintError("not enough memory");
    return 1;
  }
}

}  // namespace kansu
