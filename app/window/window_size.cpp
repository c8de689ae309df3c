#include "app/window/window_size.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <xcb/xcb.h>

namespace kansu {

double LargestFittingScale(QSize window, QMargins frame, QSize available) {
  const double width = double(available.width() - frame.left() - frame.right()) / window.width();
  const double height =
      double(available.height() - frame.top() - frame.bottom()) / window.height();
  return std::min(width, height);
}

namespace {

// The largest tenth not above `scale`; a scale that is a tenth already (as 1.6 read from the
// command line) stays itself despite its binary representation.
double TenthsBelow(double scale) { return std::floor(scale * 10 + 1e-9) / 10; }

}  // namespace

double FitScale(double largest) {
  if (!(largest > kMinScale)) return kMinScale;
  if (largest >= kMaxScale) return kMaxScale;
  const double whole = std::floor(largest);
  if (whole >= 0.75 * largest) return whole;
  return TenthsBelow(largest);
}

double CappedScale(double requested, double largest) {
  if (requested <= largest) return requested;
  return std::clamp(TenthsBelow(largest), kMinScale, requested);
}

namespace {

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr));
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The 32-bit values of a window's property of `type`; empty when it is not set.
std::vector<std::uint32_t> Property32(xcb_connection_t* connection, xcb_window_t window,
                                      xcb_atom_t property, xcb_atom_t type) {
  const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, window, property, type, 0, 1024), nullptr));
  if (!reply || reply->format != 32 || reply->type != type) return {};
  const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
  return std::vector<std::uint32_t>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}

}  // namespace

std::optional<QMargins> RequestFrameMargins(QWidget& window) {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (x11 == nullptr || x11->connection() == nullptr) return std::nullopt;
  xcb_connection_t* connection = x11->connection();
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  if (screen == nullptr) return QMargins();
  const xcb_window_t root = screen->root;

  // Only a window manager that says it answers is asked; with none (a bare X server) the window
  // has no frame, and no native window is made for the question.
  const xcb_atom_t request = Atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
  const xcb_atom_t extents = Atom(connection, "_NET_FRAME_EXTENTS");
  const auto supported =
      Property32(connection, root, Atom(connection, "_NET_SUPPORTED"), XCB_ATOM_ATOM);
  if (request == XCB_ATOM_NONE ||
      std::find(supported.begin(), supported.end(), request) == supported.end()) {
    return QMargins();
  }
  const auto handle = static_cast<xcb_window_t>(window.winId());

  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = handle;
  event.type = request;
  xcb_send_event(connection, 0, root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&event));
  xcb_flush(connection);
  // The toolkit reads this connection's events itself: the answer (a property on the window) is
  // looked for rather than waited for.
  QElapsedTimer clock;
  clock.start();
  do {
    const auto values = Property32(connection, handle, extents, XCB_ATOM_CARDINAL);
    if (values.size() == 4) {  // left, right, top, bottom
      return QMargins(int(values[0]), int(values[2]), int(values[1]), int(values[3]));
    }
    QThread::msleep(10);
  } while (clock.elapsed() < 250);
  return QMargins();
}

std::optional<QPoint> NativePointer(const QWidget& window) {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (x11 == nullptr || x11->connection() == nullptr) return std::nullopt;
  if (!window.testAttribute(Qt::WA_WState_Created)) return std::nullopt;
  xcb_connection_t* connection = x11->connection();
  const Reply<xcb_query_pointer_reply_t> reply(xcb_query_pointer_reply(
      connection, xcb_query_pointer(connection, static_cast<xcb_window_t>(window.winId())),
      nullptr));
  if (!reply || !reply->same_screen) return std::nullopt;
  return QPoint(reply->win_x, reply->win_y);
}

void CentreFrame(QWidget& window, QMargins frame) {
  QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect available = screen->availableGeometry();
  // The frame is the window manager's, in device pixels; the window's position is in the
  // toolkit's pixels.
  const double ratio = window.devicePixelRatioF();
  const auto toolkit = [ratio](int device) { return int(std::ceil(device / ratio)); };
  const QMargins margins(toolkit(frame.left()), toolkit(frame.top()), toolkit(frame.right()),
                         toolkit(frame.bottom()));
  QRect outer(QPoint(0, 0), window.size().grownBy(margins));
  outer.moveCenter(available.center());
  if (outer.width() > available.width()) outer.moveLeft(available.left());
  if (outer.height() > available.height()) outer.moveTop(available.top());
  // A top-level window's position is its frame's until its native window exists. Once it does
  // (the frame was asked of the window manager through it) the toolkit places the client area
  // there and the window manager puts the frame around it: the client goes inside the frame.
  if (window.testAttribute(Qt::WA_WState_Created)) {
    window.move(outer.topLeft() + QPoint(margins.left(), margins.top()));
  } else {
    window.move(outer.topLeft());
  }
}

namespace {

// Whether a Wayland compositor listens at `display` (WAYLAND_DISPLAY: a name in
// XDG_RUNTIME_DIR, or an absolute path). A name left over from an ended session names no socket
// that accepts.
bool WaylandReachable(const std::string& display) {
  std::string path = display;
  if (path.empty()) return false;
  if (path.front() != '/') {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || *runtime == '\0') return false;
    path = std::string(runtime) + "/" + path;
  }
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof(address.sun_path)) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool reached = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
  ::close(fd);
  return reached;
}

}  // namespace

void DisplayHold::Close() {
  if (connection_ != nullptr) xcb_disconnect(static_cast<xcb_connection_t*>(connection_));
  connection_ = nullptr;
}

std::optional<std::string> DisplayProblem(int argc, const char* const* argv, DisplayHold& hold) {
  std::string platform;
  std::string display;
  bool displayGiven = false;
  for (int i = 1; i + 1 < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "-platform" || arg == "--platform") platform = argv[i + 1];
    if (arg == "-display" || arg == "--display") {
      display = argv[i + 1];
      displayGiven = true;
    }
  }
  if (platform.empty()) {
    if (const char* p = std::getenv("QT_QPA_PLATFORM")) platform = p;
  }
  // The first platform of a list, without its options.
  platform = platform.substr(0, platform.find_first_of(";:"));
  const char* waylandVariable = std::getenv("WAYLAND_DISPLAY");
  const std::string wayland = waylandVariable ? waylandVariable : "";
  if (platform == "wayland") {
    if (WaylandReachable(wayland)) return std::nullopt;
    return wayland.empty() ? "no Wayland display to open the window on (WAYLAND_DISPLAY is not set)"
                           : "cannot connect to the Wayland display \"" + wayland + "\"";
  }
  if (!platform.empty() && platform != "xcb") return std::nullopt;
  // A Wayland session's compositor, when it answers; a WAYLAND_DISPLAY left over from a session
  // that ended leaves the choice to X11's display.
  if (platform.empty() && WaylandReachable(wayland)) return std::nullopt;
  if (!displayGiven) {
    const char* d = std::getenv("DISPLAY");
    display = d ? d : "";
  }
  if (display.empty()) {
    return "no display to open the window on (DISPLAY is not set): start it in a desktop "
           "session, or under xvfb-run";
  }
  xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
  if (xcb_connection_has_error(connection) != 0) {
    xcb_disconnect(connection);
    return "cannot connect to the display \"" + display + "\"";
  }
  hold.Close();
  hold.connection_ = connection;
  return std::nullopt;
}

}  // namespace kansu
