#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

#include <optional>
#include <string>

class QWidget;

namespace kansu {

// The window's size on a screen: how large it may be shown and where it opens.
//
// Sizes are in the toolkit's device-independent pixels at scale 1 (the screen's available area as
// the toolkit reports it); a window at scale s is s times its size at scale 1, while the window
// manager's frame around it is not scaled.

// The smallest and largest scales the program accepts.
inline constexpr double kMinScale = 1.0;
inline constexpr double kMaxScale = 4.0;

// The largest real scale at which `window` (without its frame) plus `frame` fits `available`.
// Below 0 when not even the frame fits.
double LargestFittingScale(QSize window, QMargins frame, QSize available);

// What `--scale fit` shows for the largest fitting scale `largest`: the largest whole number
// that fits, where that loses at most a quarter of the size (every picture pixel then the same
// number of device pixels); otherwise the largest tenth that fits (the 730 x 600 drawing area
// stays a whole number of device pixels: 73 x 60 per tenth). Never below kMinScale (a smaller
// picture would lose lines) nor above kMaxScale.
double FitScale(double largest);

// `requested` (from --scale N), or the largest tenth that fits when it does not (never below
// kMinScale).
double CappedScale(double requested, double largest);

// The window manager's frame around `window` (device pixels), asked of the window manager before
// the window is shown (X11's _NET_REQUEST_FRAME_EXTENTS on the window's native handle, which this
// creates). Empty margins where there is no window manager or it does not answer within a quarter
// of a second; nullopt on a platform other than X11.
std::optional<QMargins> RequestFrameMargins(QWidget& window);

// The pointer's place in the client area of `window`, in device pixels, asked of the X server (the
// toolkit keeps the window's place and, for some events, the pointer's only rounded to its own
// pixels); nullopt on another platform, when the pointer is on another screen or the server does
// not answer.
std::optional<QPoint> NativePointer(const QWidget& window);

// Places the top-level `window`, not yet shown, so that its frame (`frame`, device pixels) is
// centred on the available area of its screen; a frame taller or wider than that area keeps its
// top-left corner (the title bar and the menus) on the screen.
void CentreFrame(QWidget& window, QMargins frame);

// A connection to the X display held open from the check below until the application object has
// its own: a server with no other client (a bare Xvfb) resets when its last client leaves and
// refuses the next one for a moment.
class DisplayHold {
 public:
  DisplayHold() = default;
  ~DisplayHold() { Close(); }
  DisplayHold(const DisplayHold&) = delete;
  DisplayHold& operator=(const DisplayHold&) = delete;
  void Close();

 private:
  friend std::optional<std::string> DisplayProblem(int, const char* const*, DisplayHold&);
  void* connection_ = nullptr;  // xcb_connection_t
};

// Whether the window system the toolkit will use can be reached, checked before the application
// object exists (the toolkit aborts when it cannot connect). `argv` is the program's command line
// (for -platform and -display). Returns one line, without the program's name, when it cannot;
// when it can and the display is X11's, `hold` keeps the connection.
std::optional<std::string> DisplayProblem(int argc, const char* const* argv, DisplayHold& hold);

}  // namespace kansu
