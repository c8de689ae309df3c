#include "io/output_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "app/child_process.h"

namespace kansu {
namespace {

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

mode_t Mode(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st.st_mode;
}

class OutputFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
  std::string Path(const char* name) const { return dir_.filePath(name).toStdString(); }
  // The folder's entries, to see that nothing was left behind.
  QStringList Entries() const {
    return QDir(dir_.path())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  }

  QTemporaryDir dir_;
};

TEST_F(OutputFileTest, NewFileGetsTheBytesAndTheUsualPermissions) {
  const mode_t old = ::umask(022);
  const auto error = WriteOutputFile(Path("new.png"), std::string("a\0b", 3));
  ::umask(old);
  ASSERT_FALSE(error) << *error;
  EXPECT_EQ(Read(Path("new.png")), std::string("a\0b", 3));
  EXPECT_EQ(Mode(Path("new.png")) & 07777, 0644u);
  EXPECT_EQ(Entries(), QStringList{"new.png"});
}

TEST_F(OutputFileTest, ReplacedFileKeepsItsPermissions) {
  ASSERT_FALSE(WriteOutputFile(Path("p.png"), "a long old picture"));
  ASSERT_EQ(::chmod(Path("p.png").c_str(), 0604), 0);
  ASSERT_FALSE(WriteOutputFile(Path("p.png"), "new"));
  EXPECT_EQ(Read(Path("p.png")), "new");
  EXPECT_EQ(Mode(Path("p.png")) & 07777, 0604u);
  EXPECT_EQ(Entries(), QStringList{"p.png"});
}

// Not even by root, who may write any file: its owner made it read-only.
TEST_F(OutputFileTest, ReadOnlyFileIsNotReplaced) {
  ASSERT_FALSE(WriteOutputFile(Path("p.png"), "old"));
  ASSERT_EQ(::chmod(Path("p.png").c_str(), 0444), 0);
  const auto error = WriteOutputFile(Path("p.png"), "new");
  ASSERT_TRUE(error);
  EXPECT_EQ(*error, std::strerror(EACCES));
  EXPECT_EQ(Read(Path("p.png")), "old");
  EXPECT_EQ(Entries(), QStringList{"p.png"});
}

TEST_F(OutputFileTest, SymbolicLinkStaysAndTheFileItNamesIsReplaced) {
  ASSERT_FALSE(WriteOutputFile(Path("real.png"), "old"));
  ASSERT_EQ(::symlink("real.png", Path("link.png").c_str()), 0);
  ASSERT_FALSE(WriteOutputFile(Path("link.png"), "new"));
  EXPECT_TRUE(S_ISLNK(Mode(Path("link.png"))));
  EXPECT_EQ(Read(Path("real.png")), "new");
  EXPECT_EQ(Entries(), (QStringList{"link.png", "real.png"}));
}

struct RefusedCase {
  const char* name;
  std::function<void(const std::string& folder)> make;  // makes "target" in the folder
  std::string target;
  std::string reason;
};

TEST_F(OutputFileTest, RefusesWhatItCannotReplaceAndLeavesNothingBehind) {
  const RefusedCase cases[] = {
      {"a directory", [](const std::string& f) { ::mkdir((f + "/target").c_str(), 0755); },
       "target", std::strerror(EISDIR)},
      {"a link to nothing",
       [](const std::string& f) { ::symlink("none", (f + "/target").c_str()); }, "target",
       "Symbolic link to a file that does not exist"},
      {"a folder that does not exist", [](const std::string&) {}, "no/such/target",
       std::strerror(ENOENT)},
      {"a path through a file", [](const std::string& f) { std::ofstream(f + "/file") << "x"; },
       "file/target", std::strerror(ENOTDIR)},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir folder;
    c.make(folder.path().toStdString());
    const QStringList before =
        QDir(folder.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    const auto error =
        WriteOutputFile(folder.filePath(QString::fromStdString(c.target)).toStdString(), "x");
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, c.reason);
    EXPECT_EQ(QDir(folder.path())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              before);
  }
}

// Device nodes made in the test's own folder: a test that went wrong must never replace the
// machine's /dev/null.
TEST_F(OutputFileTest, CharacterDevicesAreWrittenInPlace) {
  if (::mknod(Path("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0 ||
      ::mknod(Path("full").c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) {
    GTEST_SKIP() << "cannot make device nodes here (" << std::strerror(errno) << ")";
  }
  EXPECT_FALSE(WriteOutputFile(Path("null"), "picture"));
  const auto full = WriteOutputFile(Path("full"), "picture");
  ASSERT_TRUE(full);
  EXPECT_EQ(*full, std::strerror(ENOSPC));
  EXPECT_TRUE(S_ISCHR(Mode(Path("null"))));
  EXPECT_TRUE(S_ISCHR(Mode(Path("full"))));
  EXPECT_EQ(Entries(), (QStringList{"full", "null"}));
}

TEST_F(OutputFileTest, FifoIsWrittenInPlace) {
  ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
  const std::string bytes(300000, 'p');  // more than a pipe holds: the reader must drain it
  testing::FifoReader reader(Path("fifo"));
  ASSERT_TRUE(reader.Opened());
  const auto error = WriteOutputFile(Path("fifo"), bytes);
  EXPECT_EQ(reader.Finish(), bytes);
  EXPECT_FALSE(error) << *error;
  EXPECT_TRUE(S_ISFIFO(Mode(Path("fifo"))));
  EXPECT_EQ(Entries(), QStringList{"fifo"});
}

// Interrupted while it writes (a user's Ctrl-C, a shutdown, a closed terminal), the writer
// leaves no temporary file, and the process still ends by the signal.
class InterruptedWriteTest : public OutputFileTest, public ::testing::WithParamInterface<int> {};

TEST_P(InterruptedWriteTest, LeavesNoTemporaryFile) {
  const std::string target = Path("out.png");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Long enough to be caught in the middle.
    const std::string bytes(std::size_t{128} << 20, 'x');
    ::_exit(WriteOutputFile(target, bytes) ? 1 : 0);
  }
  // The signal comes once the temporary file exists.
  bool seen = false;
  for (int i = 0; i < 20000 && !seen; ++i) {
    for (const QString& entry : Entries()) seen = seen || entry.startsWith('.');
    if (!seen) ::usleep(500);
  }
  ::kill(child, GetParam());
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(seen) << "the temporary file never appeared";
  if (WIFSIGNALED(status)) {
    EXPECT_EQ(WTERMSIG(status), GetParam());
    EXPECT_EQ(Entries(), QStringList{});
  } else {
    // The write was over before the signal came: the picture is whole.
    EXPECT_EQ(Entries(), QStringList{"out.png"});
  }
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptedWriteTest, ::testing::Values(SIGINT, SIGTERM, SIGHUP));

// A name that reaches an open descriptor writes through it, where it stands: appended to a file
// opened for appending, never replacing it.
TEST_F(OutputFileTest, DescriptorNamesWriteThroughTheOpenDescriptor) {
  const std::string log = Path("log.txt");
  ASSERT_FALSE(WriteOutputFile(log, "first\n"));
  const int fd = ::open(log.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  struct stat before {};
  ASSERT_EQ(::stat(log.c_str(), &before), 0);
  for (const std::string& name :
       {"/dev/fd/" + std::to_string(fd), "/proc/self/fd/" + std::to_string(fd),
        "/proc/" + std::to_string(::getpid()) + "/fd/" + std::to_string(fd)}) {
    EXPECT_FALSE(WriteOutputFile(name, "x")) << name;
  }
  ::close(fd);
  EXPECT_EQ(Read(log), "first\nxxx");
  struct stat after {};
  ASSERT_EQ(::stat(log.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "the file was replaced";
  EXPECT_EQ(Entries(), QStringList{"log.txt"});
  // A descriptor that is not open, or open for reading only.
  EXPECT_EQ(WriteOutputFile("/dev/fd/" + std::to_string(fd), "x"), std::strerror(EBADF));
  const int reading = ::open(log.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(reading, 0);
  EXPECT_EQ(WriteOutputFile("/dev/fd/" + std::to_string(reading), "x"), std::strerror(EBADF));
  ::close(reading);
  EXPECT_EQ(Read(log), "first\nxxx");
}

}  // namespace
}  // namespace kansu
