#pragma once

#include <string>

namespace kansu {

// The shortest decimal that reads back as exactly `value` ("0.015", "-0.015", "1e+300"), as
// std::to_chars writes it. One function, so a toolchain without floating-point std::to_chars can
// supply its own.
std::string FormatShortestReal(double value);

}  // namespace kansu
