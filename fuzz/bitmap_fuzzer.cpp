// libFuzzer target: arbitrary bytes as the pi picture's file, through the one bitmap decoder
// (DecodePiBitmap) that every program and build reads Pai16.bmp with.
//
// Besides what AddressSanitizer and UndefinedBehaviorSanitizer catch (a read outside the file's
// bytes, which libFuzzer hands over in a buffer of exactly their size; a shift or a sum that
// overflows), every input must keep these promises:
// - the decoder either returns a picture or throws BitmapError, nothing else;
// - a picture is 16 x 16;
// - the same bytes decode to the same picture again (nothing depends on memory the file does not
//   fill).
// A finding prints what was broken and aborts; the input is the reproducing file (copy it to
// Pai16.bmp and run kansu-render with --assets on its folder).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <span>
#include <string>

#include "app/bmp_decode.h"

namespace {

using namespace kansu;

[[noreturn]] void Finding(const std::string& what) {
  std::fprintf(stderr, "\nkansu bitmap fuzz finding: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

std::optional<PixelBuffer> Decode(std::span<const std::uint8_t> bytes) {
  try {
    return DecodePiBitmap(bytes);
  } catch (const BitmapError&) {
    return std::nullopt;
  } catch (const std::exception& e) {
    Finding(std::string("the decoder threw something else than BitmapError: ") + e.what());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const std::optional<PixelBuffer> picture = Decode(bytes);
  if (!picture) return 0;
  if (picture->Width() != 16 || picture->Height() != 16)
    Finding("a picture of " + std::to_string(picture->Width()) + " x " + std::to_string(picture->Height()));
  const std::optional<PixelBuffer> again = Decode(bytes);
  if (!again || !(*again == *picture)) Finding("the same bytes decoded to another picture");
  return 0;
}
