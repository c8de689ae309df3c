#include "io/output_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>

#include "io/system_error.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// Under node no signal handler can run while the program runs, so the program that runs it is
// told which temporary file exists (its folder's descriptor and its name in it, or null for none),
// to remove it if the program ends while it exists (kansu-render.js: web/render_node_pre.js).
EM_JS(void, KansuTemporaryFileChanged, (int folder, const char* name), {
  if (Module['temporaryFileChanged']) Module['temporaryFileChanged'](folder, name);
});
#endif

namespace kansu {

namespace {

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

// The temporary file being written, for the signal handler: its folder's descriptor and its name
// in that folder. Set before the file is created and cleared after it is renamed or removed.
constexpr int kInterruptSignals[] = {SIGINT, SIGTERM, SIGHUP};
volatile sig_atomic_t g_temporaryFolder = -1;
char g_temporaryName[NAME_MAX + 1];

extern "C" void RemoveTemporaryAndEnd(int signal) {
  if (g_temporaryFolder >= 0) ::unlinkat(g_temporaryFolder, g_temporaryName, 0);
  // Ends the process as the signal would have.
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

// While a temporary file exists, an interrupt, a termination or a hang-up removes it before the
// process ends. Handlers the program installed itself (or an ignored signal) are left alone.
class InterruptsRemoveTemporary {
 public:
  InterruptsRemoveTemporary() {
    for (std::size_t i = 0; i < std::size(kInterruptSignals); ++i) {
      struct sigaction current {};
      if (::sigaction(kInterruptSignals[i], nullptr, &current) != 0 ||
          current.sa_handler != SIG_DFL || (current.sa_flags & SA_SIGINFO))
        continue;
      struct sigaction handler {};
      handler.sa_handler = RemoveTemporaryAndEnd;
      sigemptyset(&handler.sa_mask);
      for (int s : kInterruptSignals) sigaddset(&handler.sa_mask, s);
      installed_[i] = ::sigaction(kInterruptSignals[i], &handler, &previous_[i]) == 0;
    }
  }
  ~InterruptsRemoveTemporary() {
    Forget();
    for (std::size_t i = 0; i < std::size(kInterruptSignals); ++i) {
      if (installed_[i]) ::sigaction(kInterruptSignals[i], &previous_[i], nullptr);
    }
  }
  InterruptsRemoveTemporary(const InterruptsRemoveTemporary&) = delete;
  InterruptsRemoveTemporary& operator=(const InterruptsRemoveTemporary&) = delete;

  void Remember(int folder, const std::string& name) {
    g_temporaryFolder = -1;
    std::memcpy(g_temporaryName, name.c_str(), name.size() + 1);
    g_temporaryFolder = folder;
#ifdef __EMSCRIPTEN__
    KansuTemporaryFileChanged(folder, g_temporaryName);
#endif
  }
  static void Forget() {
    g_temporaryFolder = -1;
#ifdef __EMSCRIPTEN__
    KansuTemporaryFileChanged(-1, nullptr);
#endif
  }

 private:
  struct sigaction previous_[std::size(kInterruptSignals)]{};
  bool installed_[std::size(kInterruptSignals)] = {};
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

// The descriptor a name reaches when it names one the process already has open (/dev/stdout,
// /dev/stderr, /dev/stdin, /dev/fd/N, /proc/self/fd/N, /proc/PID/fd/N of this process); -1 for
// any other name.
int DescriptorOfName(const std::string& path) {
  if (path == "/dev/stdin") return 0;
  if (path == "/dev/stdout") return 1;
  if (path == "/dev/stderr") return 2;
  std::string_view rest = path;
  const std::string ownProcess = "/proc/" + std::to_string(::getpid()) + "/fd/";
  bool matched = false;
  for (std::string_view prefix :
       {std::string_view("/dev/fd/"), std::string_view("/proc/self/fd/"),
        std::string_view("/proc/thread-self/fd/"), std::string_view(ownProcess)}) {
    if (rest.substr(0, prefix.size()) == prefix) {
      rest.remove_prefix(prefix.size());
      matched = true;
      break;
    }
  }
  if (!matched || rest.empty() || rest.size() > 9) return -1;
  int fd = 0;
  for (char c : rest) {
    if (c < '0' || c > '9') return -1;
    fd = fd * 10 + (c - '0');
  }
  return fd;
}

// An open descriptor: written where it stands, appending when it was opened for appending, as any
// program writing to its standard output does. Never replaced, truncated or closed.
std::optional<std::string> WriteThroughDescriptor(int fd, std::string_view bytes) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0) return SystemErrorText(errno);
  if ((flags & O_ACCMODE) == O_RDONLY) return SystemErrorText(EBADF);
  if (const int error = WriteAll(fd, bytes)) return SystemErrorText(error);
  return std::nullopt;
}

// A character device or a FIFO: written where it is, never replaced.
std::optional<std::string> WriteInPlace(const std::string& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return SystemErrorText(errno);
  struct stat st {};
  int error = ::fstat(fd, &st) != 0 ? errno : 0;
  if (!error && !S_ISCHR(st.st_mode) && !S_ISFIFO(st.st_mode)) {
    ::close(fd);
    return "Replaced by another kind of file while being opened";
  }
  if (!error) error = WriteAll(fd, bytes);
  const int closeError = Close(fd);
  if (!error) error = closeError;
  if (error) return SystemErrorText(error);
  return std::nullopt;
}

// The folder and the name of a path ("a/b.png" -> "a", "b.png"; "b.png" -> ".", "b.png").
std::pair<std::string, std::string> SplitPath(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// A new, empty temporary file in `folder` beside `base`; returns its descriptor (or -1 with errno
// set) and its name. The names are random, so runs never collide, not even where every process
// has the same id (under node), and a name left by a killed run is never needed again.
int CreateTemporary(int folder, const std::string& base, std::string& name,
                    InterruptsRemoveTemporary& interrupts) {
  static std::mt19937_64 random{[] {
    std::random_device device;
    return (std::uint64_t{device()} << 32) ^ device();
  }()};
  static constexpr char kHex[] = "0123456789abcdef";
  for (int attempt = 0; attempt < 100; ++attempt) {
    // Kept within the file system's limit of 255 bytes.
    name = "." + base.substr(0, 200) + ".tmp-";
    std::uint64_t bits = random();
    for (int i = 0; i < 16; ++i, bits >>= 4) name += kHex[bits & 15];
    interrupts.Remember(folder, name);
    // 0666 less the umask, as a new file would get.
    const int fd =
        ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd >= 0) return fd;
    const int error = errno;
    interrupts.Forget();
    if (error != EEXIST) {
      errno = error;
      return -1;
    }
  }
  errno = EEXIST;
  return -1;
}

// A regular file (or a new one): a complete temporary file renamed over it. Everything happens
// relative to the opened folder, so a path the system accepts stays acceptable with the longer
// temporary name.
std::optional<std::string> Replace(const std::string& target, const struct stat* existing,
                                   std::string_view bytes) {
  const auto [folderPath, base] = SplitPath(target);
  const int folder = ::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return SystemErrorText(errno);
  struct FolderCloser {
    int fd;
    ~FolderCloser() { ::close(fd); }
  } folderCloser{folder};

  InterruptsRemoveTemporary interrupts;
  std::string temporary;
  const int fd = CreateTemporary(folder, base, temporary, interrupts);
  if (fd < 0) return SystemErrorText(errno);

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
  if (!error && ::renameat(folder, temporary.c_str(), folder, base.c_str()) != 0) error = errno;
  if (error) {
    ::unlinkat(folder, temporary.c_str(), 0);
    return SystemErrorText(error);
  }
  interrupts.Forget();
  // The rename itself reaches the disk with the folder. It is done and cannot be undone, so a
  // folder that cannot be flushed (some file systems refuse) is not a failure of the write.
  ::fsync(folder);
  return std::nullopt;
}

}  // namespace

std::optional<std::string> WriteOutputFile(const std::string& path, std::string_view bytes) {
  const FileSizeSignalIgnored ignored;
  if (const int fd = DescriptorOfName(path); fd >= 0) return WriteThroughDescriptor(fd, bytes);
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    if (errno != ENOENT) return SystemErrorText(errno);
    struct stat link {};
    if (::lstat(path.c_str(), &link) == 0) return "Symbolic link to a file that does not exist";
    return Replace(path, nullptr, bytes);
  }
  if (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)) return WriteInPlace(path, bytes);
  if (S_ISDIR(st.st_mode)) return SystemErrorText(EISDIR);
  if (!S_ISREG(st.st_mode)) return "Not a regular file, a character device or a FIFO";
  // A file its owner made read-only is not replaced behind their back (as a shell's > would not
  // write it either), not even by root, who may write anything.
  if ((st.st_mode & 0222) == 0) return SystemErrorText(EACCES);
  if (::access(path.c_str(), W_OK) != 0) return SystemErrorText(errno);
  // Through a symbolic link, the file it names is replaced and the link stays.
  struct stat link {};
  if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                         &std::free);
    if (!resolved) return SystemErrorText(errno);
    return Replace(resolved.get(), &st, bytes);
  }
  return Replace(path, &st, bytes);
}

}  // namespace kansu
