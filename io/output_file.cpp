#include "io/output_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace kansu {

namespace {

std::string Reason(int error) { return std::strerror(error); }

// Over a file-size limit the kernel sends SIGXFSZ, whose default action ends the process before
// the failed write can be reported; ignored, the write fails with EFBIG instead.
class FileSizeSignalIgnored {
 public:
  FileSizeSignalIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    saved_ = ::sigaction(SIGXFSZ, &ignore, &previous_) == 0;
  }
  ~FileSizeSignalIgnored() {
    if (saved_) ::sigaction(SIGXFSZ, &previous_, nullptr);
  }
  FileSizeSignalIgnored(const FileSizeSignalIgnored&) = delete;
  FileSizeSignalIgnored& operator=(const FileSizeSignalIgnored&) = delete;

 private:
  struct sigaction previous_ {};
  bool saved_ = false;
};

// Writes everything, retrying short writes; returns 0 or the errno of the failed write.
int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t chunk = std::min<std::size_t>(bytes.size(), 1 << 30);
    const ssize_t n = ::write(fd, bytes.data(), chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return EIO;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

// Linux releases the descriptor even when close reports EINTR; only real errors count.
int Close(int fd) { return ::close(fd) == 0 || errno == EINTR ? 0 : errno; }

// A character device or a FIFO: written where it is, never replaced.
std::optional<std::string> WriteInPlace(const std::string& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return Reason(errno);
  struct stat st {};
  int error = ::fstat(fd, &st) != 0 ? errno : 0;
  if (!error && !S_ISCHR(st.st_mode) && !S_ISFIFO(st.st_mode)) {
    ::close(fd);
    return "Replaced by another kind of file while being opened";
  }
  if (!error) error = WriteAll(fd, bytes);
  const int closeError = Close(fd);
  if (!error) error = closeError;
  if (error) return Reason(error);
  return std::nullopt;
}

// The folder and the name of a path ("a/b.png" -> "a", "b.png"; "b.png" -> ".", "b.png").
std::pair<std::string, std::string> SplitPath(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// A new, empty temporary file beside `target`; returns its descriptor (or -1 with errno set)
// and its name.
int CreateTemporary(const std::string& target, std::string& name) {
  static std::atomic<unsigned> counter{0};
  const auto [folder, base] = SplitPath(target);
  // Keep the name within the file system's limit of 255 bytes.
  const std::string stem = folder + "/." + base.substr(0, 200) + ".tmp-" +
                           std::to_string(::getpid()) + "-";
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = stem + std::to_string(counter++);
    // 0666 less the umask, as a new file would get.
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// A regular file (or a new one): a complete temporary file renamed over it.
std::optional<std::string> Replace(const std::string& target, const struct stat* existing,
                                   std::string_view bytes) {
  std::string temporary;
  const int fd = CreateTemporary(target, temporary);
  if (fd < 0) return Reason(errno);

  int error = 0;
  if (existing) {
    // The replacement keeps the old file's permissions (and, for root, its owner).
    if (::fchmod(fd, existing->st_mode & 07777) != 0) error = errno;
    if (!error && ::geteuid() == 0 && ::fchown(fd, existing->st_uid, existing->st_gid) != 0)
      error = errno;
  }
  if (!error) error = WriteAll(fd, bytes);
  if (!error && ::fsync(fd) != 0) error = errno;
  const int closeError = Close(fd);
  if (!error) error = closeError;
  if (!error && ::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
  if (error) {
    ::unlink(temporary.c_str());
    return Reason(error);
  }
  // The rename itself reaches the disk with the folder. It is done and cannot be undone, so a
  // folder that cannot be flushed (some file systems refuse) is not a failure of the write.
  const int folder = ::open(SplitPath(target).first.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> WriteOutputFile(const std::string& path, std::string_view bytes) {
  const FileSizeSignalIgnored ignored;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    if (errno != ENOENT) return Reason(errno);
    struct stat link {};
    if (::lstat(path.c_str(), &link) == 0) return "Symbolic link to a file that does not exist";
    return Replace(path, nullptr, bytes);
  }
  if (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)) return WriteInPlace(path, bytes);
  if (S_ISDIR(st.st_mode)) return Reason(EISDIR);
  if (!S_ISREG(st.st_mode)) return "Not a regular file, a character device or a FIFO";
  // A file its owner made read-only is not replaced behind their back (as a shell's > would not
  // write it either).
  if (::access(path.c_str(), W_OK) != 0) return Reason(errno);
  // Through a symbolic link, the file it names is replaced and the link stays.
  struct stat link {};
  if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                         &std::free);
    if (!resolved) return Reason(errno);
    return Replace(resolved.get(), &st, bytes);
  }
  return Replace(path, &st, bytes);
}

}  // namespace kansu
