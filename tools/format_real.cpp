#include "tools/format_real.h"

#include <charconv>
#include <system_error>

namespace kansu {

std::string FormatShortestReal(double value) {
  char buf[64];  // the longest shortest form of a double is 24 characters
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return ec == std::errc() ? std::string(buf, end) : std::string("?");
}

}  // namespace kansu
