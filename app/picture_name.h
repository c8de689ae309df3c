#pragma once

#include <string>

namespace kansu {

// The file name stem of the picture of a view (the suggested name when the picture is saved):
// "sin", "cos", "tan" for 100, 200, 300; "quadratic<mode>-down" / "-up" for the convex-down /
// convex-up views 11 and 12, 21 and 22, 31 and 32; "kansu" before any view (0) and for any
// other value.
std::string PictureName(int ViewMode);

}  // namespace kansu
