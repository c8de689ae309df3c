#pragma once

#include <string>

namespace kansu {

// The shortest decimal that reads back as exactly v, written as std::to_chars(first, last, v)
// writes it: fixed or scientific notation, whichever is shorter (fixed on a tie), "inf", "nan".
// Written out here because not every toolchain the program is built with has the
// floating-point std::to_chars.
std::string ShortestDouble(double v);

}  // namespace kansu
