// kansu-scan: every view and choice at every pointer position of the drawing area, reduced to one
// digest of the drawing calls per row of positions. Two builds of the program (the desktop's and
// the WebAssembly one, or two versions) draw the same pictures exactly when their outputs are
// equal; `--detail` names the positions of the rows that differ.

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "app/form_logic.h"
#include "canvas/pixel_buffer.h"
#include "tools/hash_canvas.h"

namespace {

using namespace kansu;

constexpr const char* kUsage =
    "usage: kansu-scan [--step N] [--views D1,U1,...] [--rows FIRST-LAST] [--columns FIRST-LAST]\n"
    "                  [--detail]\n"
    "  prints, for every view (menu command), choice (1 to 3) and row Y of the drawing area, a\n"
    "  digest of the drawing calls of the movements to (X, Y) for every X (every N-th X and Y with\n"
    "  --step); --detail prints one digest per position instead. --rows and --columns scan other\n"
    "  positions, off the drawing area too (any 32-bit range).\n";

// A FormHost whose drawing-area surface is a HashCanvas, so every drawing call of a redraw goes
// into the digest. The other callbacks draw nothing and are ignored. HashCanvas::CopyRect hashes
// only the rectangles, so this picture's pixels never enter a digest.
class ScanHost final : public FormHost {
 public:
  Canvas& Image1Canvas() override { return canvas_; }
  const PixelBuffer& Image2Picture() const override { return picture_; }
  void ShowChoiceCaption(int, std::string_view) override {}
  void ShowChoiceChecked(int) override {}
  void ShowImage1Hint(bool) override {}
  void Image1Redrawn(int, int) override {}

  HashCanvas& Surface() { return canvas_; }

 private:
  HashCanvas canvas_;
  PixelBuffer picture_{16, 16};
};

// Prints the message and the usage on standard error and exits with status 2.
[[noreturn]] void Usage(const char* message) {
  std::fprintf(stderr, "kansu-scan: %s\n%s", message, kUsage);
  std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
  int step = 1;
  int firstRow = 0;
  // The default rows 0 to 599 and columns 0 to 729 include both ends.
  int lastRow = 599;
  int firstColumn = 0;
  int lastColumn = 729;
  bool detail = false;
  std::string views = "D1,U1,D2,U2,D3,U3,S2,C1,T1";
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Moves i past the option's value, so the loop never reads that value as an argument of its
    // own.
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) Usage("an option needs a value");
      return argv[++i];
    };
    if (arg == "--step") {
      // Text that is not a number gives 0 and is rejected by the check below.
      step = std::atoi(value());
      if (step < 1) Usage("--step takes a positive number");
    } else if (arg == "--views") {
      views = value();
    } else if (arg == "--rows" || arg == "--columns") {
      int& first = arg == "--rows" ? firstRow : firstColumn;
      int& last = arg == "--rows" ? lastRow : lastColumn;
      // FIRST-LAST, either number negative: "-300--100".
      if (std::sscanf(value(), "%d-%d", &first, &last) != 2 || first > last) {
        Usage("--rows and --columns take FIRST-LAST");
      }
    } else if (arg == "--detail") {
      detail = true;
    } else if (arg == "-h" || arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    } else {
      Usage("unknown argument");
    }
  }

  long long positions = 0;
  for (const MenuCommand& view : kMenuCommands) {
    const std::string name(view.name);
    // Wrapping the list and the name in commas makes only whole entries match. A name that is not
    // a menu command never matches, so it is skipped without a word.
    if (("," + views + ",").find("," + name + ",") == std::string::npos) continue;
    for (int choice = 0; choice < 3; ++choice) {
      // Each view and choice gets a fresh host and form, so no state carries from one pass into
      // the next. Within a pass, each move follows all the earlier moves in row order.
      ScanHost host;
      FormLogic form(host);
      form.Start();
      (form.*view.handler)();
      form.CheckChoice(choice);
      // 64-bit counters: a range may end at INT_MAX.
      for (std::int64_t y = firstRow; y <= lastRow; y += step) {
        std::uint64_t row = 0;
        for (std::int64_t x = firstColumn; x <= lastColumn; x += step) {
          // The digest is reset before each move so that it covers only that move's calls.
          host.Surface().Reset();
          form.Image1MouseMove(static_cast<int>(x), static_cast<int>(y));
          const std::uint64_t digest = host.Surface().Digest();
          if (detail) {
            std::printf("%s %d %" PRId64 " %" PRId64 " %016" PRIx64 "\n", name.c_str(), choice + 1, x, y, digest);
          }
          // Folds the digests in column order from 0, not from the FNV offset, and adds x after
          // each multiply.
          row = (row ^ digest) * 0x100000001b3ULL + static_cast<std::uint64_t>(x);
          ++positions;
        }
        if (!detail) std::printf("%s %d %" PRId64 " %016" PRIx64 "\n", name.c_str(), choice + 1, y, row);
      }
    }
  }
  // The count goes to standard error, so standard output holds only the digests that are compared.
  std::fprintf(stderr, "kansu-scan: %lld positions\n", positions);
  // Returns 1 when the flush or any earlier write to standard output failed, so a cut-off output
  // is not taken as complete.
  return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}
