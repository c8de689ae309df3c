#include "app/pi_picture_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "app/bmp_decode.h"
#include "io/system_error.h"

namespace kansu {

namespace {

[[noreturn]] void ThrowCannotOpen(const std::string& path, int error) {
  // The path as a word of its own, kept on one line whatever bytes it holds.
  throw StartupError("ファイル " + EscapedName(path) + " は開けません。 " + SystemErrorText(error) +
                     " ");
}

}  // namespace

std::string PiPicturePath(const std::string& directory) {
  std::string path = directory.empty() ? std::string(kPiPictureName) : directory + "/" + kPiPictureName;
  if (path[0] != '/') {
    std::vector<char> cwd(4096);
    char* got;
    while ((got = getcwd(cwd.data(), cwd.size())) == nullptr && errno == ERANGE) {
      cwd.resize(cwd.size() * 2);
    }
    if (got != nullptr) path = std::string(got) + "/" + path;
  }
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string part = path.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string clean;
  for (const std::string& part : parts) clean += "/" + part;
  return clean.empty() ? "/" : clean;
}

std::optional<std::vector<std::uint8_t>> ReadPiPictureFile(const std::string& path) {
#ifdef __EMSCRIPTEN__
  // Node's files open without the non-blocking flag, and a FIFO would wait for a writer: read it
  // as the desktop does one with none, as empty.
  struct stat named {};
  if (::stat(path.c_str(), &named) == 0 && S_ISFIFO(named.st_mode)) {
    return std::vector<std::uint8_t>();
  }
#endif
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) ThrowCannotOpen(path, errno);
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};

  struct stat st {};
  if (::fstat(fd, &st) != 0) ThrowCannotOpen(path, errno);
  if (S_ISDIR(st.st_mode)) ThrowCannotOpen(path, EISDIR);
  // A FIFO is never a picture, whether or not something writes to it: read as empty, so that the
  // start neither waits nor takes whatever part of a picture had arrived (node's build cannot
  // open one without waiting, above).
  if (S_ISFIFO(st.st_mode)) return std::vector<std::uint8_t>();

  // A regular file says its size: one too large is refused unread. Anything else (a device, a
  // FIFO) is read up to the limit.
  if (S_ISREG(st.st_mode) && static_cast<std::uintmax_t>(st.st_size) > kMaxPiPictureFileBytes) {
    return std::nullopt;
  }
  std::vector<std::uint8_t> data(S_ISREG(st.st_mode) ? static_cast<std::size_t>(st.st_size) + 1
                                                     : 64 * 1024);
  std::size_t used = 0;
  for (;;) {
    if (used == data.size()) {
      if (used > kMaxPiPictureFileBytes) return std::nullopt;
      data.resize(std::min(used * 2, kMaxPiPictureFileBytes + 1));
    }
    const ssize_t n = ::read(fd, data.data() + used, data.size() - used);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowCannotOpen(path, errno);
    }
    used += static_cast<std::size_t>(n);
  }
  data.resize(used);
  return data;
}

PixelBuffer LoadPiPicture(const std::string& directory) {
  const std::optional<std::vector<std::uint8_t>> file = ReadPiPictureFile(PiPicturePath(directory));
  if (!file) throw StartupError(kInvalidBitmapText);
  try {
    return DecodePiBitmap(*file);
  } catch (const BitmapError&) {
    throw StartupError(kInvalidBitmapText);
  }
}

}  // namespace kansu
