#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kansu {

// The system's reason for an errno value in the words of the GNU C library ("No such file or
// directory", "Too many levels of symbolic links", "File name too long"), the same in every build:
// the WebAssembly build's C library words some of them differently. Values outside the table get
// the C library's own text.
std::string SystemErrorText(int error);

// A name the program did not choose (a path, an argument, a script's word) as an error message
// shows it: in double quotes, valid UTF-8 as it is, and every byte that is not valid UTF-8 or is a
// control character, '"' or '\' as \xNN, so that a message stays one line whatever the name
// holds. `head` is the name's first bytes and `length` its whole length: when they differ, the
// quote ends with "..." (and a character cut at the end of `head` is left out).
std::string QuotedName(std::string_view head, std::uint64_t length);
inline std::string QuotedName(std::string_view name) { return QuotedName(name, name.size()); }

// The same without the quotes, for a message that shows the name as a word of its own.
std::string EscapedName(std::string_view name);

}  // namespace kansu
