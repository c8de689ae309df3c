#pragma once

// Runs kansu-render in a child process with faults injected the way a user's machine injects
// them: a file-size limit (a full disk), an address-space limit (too little memory), a folder
// that not even root may write to. Reports the exit, the two output streams and the child's
// peak memory.

#include <sys/resource.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kansu::testing {

struct ChildOptions {
  std::vector<std::string> args;  // after the program's name
  std::string workingDir;         // empty: the test's own
  std::string stdinPath = "/dev/null";
  std::string stdoutPath;  // empty: captured into ChildResult::out
  std::optional<rlim_t> fileSizeLimit;     // RLIMIT_FSIZE, bytes
  std::optional<rlim_t> addressSpaceLimit; // RLIMIT_AS, bytes
  // Made read-only for the child (a read-only bind mount in a mount namespace of its own), which
  // stops root as well. Needs the privilege to make mounts: see ChildResult::setupError.
  std::string readOnlyDir;
  // A child still running after this long is killed (ChildResult::timedOut): a program that
  // reads for ever fails its test instead of hanging the suite.
  int timeoutSeconds = 120;
};

struct ChildResult {
  int exitCode = -1;  // -1 when killed by a signal
  int signal = 0;     // the signal that killed it
  std::string out;
  std::string err;
  long maxRssKiB = 0;  // the child's peak resident memory
  // Set when the child could not be prepared (errno of the failed step, e.g. EPERM for mounts);
  // the program did not run.
  int setupError = 0;
  bool timedOut = false;
};

// Runs `program` (default: kansu-render) with the options; waits for it.
ChildResult RunChild(const ChildOptions& options, const std::string& program = KANSU_RENDER_PATH);

// Reads everything written into a FIFO, without ever blocking the test: the FIFO is opened at
// once (before any writer comes), and reading ends when Finish() is called after the writer is
// done, even if the writer never opened it (a program that replaced the FIFO instead).
class FifoReader {
 public:
  explicit FifoReader(const std::string& path);
  ~FifoReader();
  FifoReader(const FifoReader&) = delete;
  FifoReader& operator=(const FifoReader&) = delete;
  bool Opened() const { return fd_ >= 0; }
  // Call when the writer has ended: returns what it wrote.
  std::string Finish();

 private:
  int fd_ = -1;
  std::atomic<bool> writerDone_{false};
  std::string received_;
  std::thread thread_;
};

// True when built with AddressSanitizer, which reserves terabytes of address space at start-up:
// an address-space limit cannot be tested there.
constexpr bool kAddressSanitizer =
#if defined(__SANITIZE_ADDRESS__)
    true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    true;
#else
    false;
#endif
#else
    false;
#endif

}  // namespace kansu::testing
