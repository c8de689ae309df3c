/*
 * Runs a program in a forked child and collects how it ended, and reads a FIFO on a background
 * thread. RunChild builds the argument vector, forks, and in the child sets up an optional
 * read-only mount, the working folder, the standard streams and resource limits before exec. Any
 * step that fails sends its errno back through a close-on-exec pipe. The parent then polls until
 * the child ends, kills it once its deadline passes, and reads the two temporary files that
 * captured its output. FifoReader keeps draining its FIFO until Finish raises the flag and joins
 * the thread.
 */
#include "app/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <signal.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace kansu::testing {

namespace {

std::string ReadAll(std::FILE* f) {
  std::string s;
  // The child wrote through a descriptor that shares this file's offset, so reading must start
  // again from the beginning.
  std::rewind(f);
  char buf[65536];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
  return s;
}

// In the child, between fork and exec: only async-signal-safe calls. A failed step writes its
// errno to the report pipe and ends the child.
[[noreturn]] void Fail(int reportFd) {
  const int error = errno;
  [[maybe_unused]] const ssize_t n = ::write(reportFd, &error, sizeof error);
  ::_exit(127);
}

}  // namespace

ChildResult RunChild(const ChildOptions& options, const std::string& program) {
  ChildResult result;
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  int report[2];
  if (!out || !err || ::pipe2(report, O_CLOEXEC) != 0) {
    // A failure that left errno at zero is still reported as non-zero, so callers can test
    // setupError alone.
    result.setupError = errno ? errno : EIO;
    if (out) std::fclose(out);
    if (err) std::fclose(err);
    return result;
  }

  // The strings and the argv pointers into them are built before fork, so the child only has to
  // call exec with them.
  std::vector<std::string> argStrings;
  argStrings.push_back(program);
  argStrings.insert(argStrings.end(), options.args.begin(), options.args.end());
  std::vector<char*> argv;
  for (std::string& a : argStrings) argv.push_back(a.data());
  argv.push_back(nullptr);

  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(report[0]);
    if (!options.readOnlyDir.empty()) {
      const char* dir = options.readOnlyDir.c_str();
      if (::unshare(CLONE_NEWNS) != 0) Fail(report[1]);
      // Mounts are made private first, so the bind mount below stays inside the child's new
      // namespace.
      if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) Fail(report[1]);
      // Binding the folder onto itself makes it a mount point of its own, and only then can the
      // remount make it read-only.
      if (::mount(dir, dir, nullptr, MS_BIND, nullptr) != 0) Fail(report[1]);
      if (::mount(nullptr, dir, nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
        Fail(report[1]);
    }
    if (!options.workingDir.empty() && ::chdir(options.workingDir.c_str()) != 0) Fail(report[1]);
    const int in = ::open(options.stdinPath.c_str(), O_RDONLY);
    if (in < 0 || ::dup2(in, 0) < 0) Fail(report[1]);
    if (!options.stdoutPath.empty()) {
      // Without O_CREAT the file must already exist; a missing path becomes a setupError.
      const int o = ::open(options.stdoutPath.c_str(), O_WRONLY);
      if (o < 0 || ::dup2(o, 1) < 0) Fail(report[1]);
    } else if (::dup2(::fileno(out), 1) < 0) {
      Fail(report[1]);
    }
    if (::dup2(::fileno(err), 2) < 0) Fail(report[1]);
    if (options.fileSizeLimit) {
      // Soft and hard limits are equal, so the child cannot raise the limit again.
      const rlimit limit{*options.fileSizeLimit, *options.fileSizeLimit};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) Fail(report[1]);
    }
    if (options.addressSpaceLimit) {
      const rlimit limit{*options.addressSpaceLimit, *options.addressSpaceLimit};
      if (::setrlimit(RLIMIT_AS, &limit) != 0) Fail(report[1]);
    }
    ::execv(argv[0], argv.data());
    // execv returns only when it fails.
    Fail(report[1]);
  }
  ::close(report[1]);
  if (pid < 0) {
    result.setupError = errno;
  } else {
    int error = 0;
    // The read returns end of file when a successful exec closes the close-on-exec pipe, and
    // returns a full errno when Fail wrote one.
    if (::read(report[0], &error, sizeof error) == sizeof error) result.setupError = error;
    int status = 0;
    rusage usage{};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeoutSeconds);
    for (;;) {
      const pid_t done = ::wait4(pid, &status, WNOHANG, &usage);
      // EINTR is retried; any other error from wait4 ends the wait.
      if (done == pid || (done < 0 && errno != EINTR)) break;
      // SIGKILL is sent only once, and the loop goes on until wait4 reaps the child.
      if (!result.timedOut && std::chrono::steady_clock::now() > deadline) {
        result.timedOut = true;
        ::kill(pid, SIGKILL);
      }
      ::usleep(2000);
    }
    // exitCode stays -1 for a child killed by a signal.
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    result.maxRssKiB = usage.ru_maxrss;
  }
  ::close(report[0]);
  result.out = ReadAll(out);
  result.err = ReadAll(err);
  std::fclose(out);
  std::fclose(err);
  return result;
}

FifoReader::FifoReader(const std::string& path) {
  // Non-blocking: opening a FIFO for reading does not wait for a writer then.
  fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) return;
  // Until Finish joins this thread, only the thread touches received_.
  thread_ = std::thread([this] {
    char buf[65536];
    for (;;) {
      // Read what is there; with no writer (yet, or any more) read says end of file at once.
      const bool done = writerDone_.load();
      const ssize_t n = ::read(fd_, buf, sizeof buf);
      if (n > 0) {
        received_.append(buf, static_cast<std::size_t>(n));
        continue;
      }
      if (done) return;  // everything the finished writer wrote has been read
      pollfd p{fd_, POLLIN, 0};
      ::poll(&p, 1, 10);
      if (p.revents & POLLHUP) ::usleep(1000);  // a writer came and went: poll returns at once
    }
  });
}

// Finish can be called more than once: after the first join, the thread is no longer joinable and
// the text read so far is returned again.
std::string FifoReader::Finish() {
  writerDone_ = true;
  if (thread_.joinable()) thread_.join();
  return received_;
}

// Finish runs first, so the thread has stopped reading fd_ before it is closed.
FifoReader::~FifoReader() {
  Finish();
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace kansu::testing
