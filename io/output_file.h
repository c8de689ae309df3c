#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kansu {

// Writes `bytes` as the whole content of the file at `path` (no toolkit; every program that
// writes a file uses this).
//
// - A regular file, or a name that does not exist yet: the bytes go to a new temporary file
//   beside the target (same folder, a hidden name starting with the target's), every write is
//   checked, the file is flushed to the disk and closed, and only then renamed over the target.
//   A symbolic link is followed: the file it names is replaced, the link stays. A new file gets
//   the usual permissions (0666 less the umask), a replaced one keeps its permissions; one the
//   caller may not write is refused.
// - A character device or a FIFO (/dev/null, /dev/stdout on a terminal or a pipe): written in
//   place, every write checked; it is never renamed over or unlinked. Opening a FIFO waits for a
//   reader, as any writer does.
// - Anything else (a directory, a block device, a socket, a link to nothing) is refused.
//
// On any failure nothing is left behind: the temporary file is removed and the old file is
// untouched. While it writes, a file-size limit makes a write fail (SIGXFSZ is ignored for the
// call) instead of ending the process.
//
// Returns std::nullopt on success, otherwise the reason in the system's words, e.g. "No space
// left on device", "File too large", "Is a directory" (without the path).
[[nodiscard]] std::optional<std::string> WriteOutputFile(const std::string& path,
                                                         std::string_view bytes);

}  // namespace kansu
