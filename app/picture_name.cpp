/*
 * Maps a view mode number to the file name stem of its picture, giving the program's name for 0
 * and any unlisted value.
 */
#include "app/picture_name.h"

namespace kansu {

std::string PictureName(int ViewMode) {
  switch (ViewMode) {
    case 100: return "sin";
    case 200: return "cos";
    case 300: return "tan";
    case 11: return "quadratic1-down";
    case 12: return "quadratic1-up";
    case 21: return "quadratic2-down";
    case 22: return "quadratic2-up";
    case 31: return "quadratic3-down";
    case 32: return "quadratic3-up";
    default: return "kansu";
  }
}

}  // namespace kansu
