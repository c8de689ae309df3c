#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kansu {

// One event of a script for the headless renderer.
struct ScriptEvent {
  enum class Kind { Menu, Click, Move, Up };
  enum class Button { Left, Right, Middle };

  Kind kind = Kind::Move;
  std::string menu;  // Menu: D1, U1, D2, U2, D3, U3, S2, C1 or T1
  int choice = 0;    // Click: 1, 2 or 3 (the choice button, counted from the left)
  int x = 0;         // Move, Up: the pointer position, any 32-bit value
  int y = 0;
  Button button = Button::Left;  // Up

  friend bool operator==(const ScriptEvent&, const ScriptEvent&) = default;
};

struct ScriptError {
  int line = 0;    // 1-based
  int column = 0;  // 1-based, in bytes, of the offending word (or of the end of the command)
  std::string message;

  std::string ToString() const;  // "line L, column C: message"
};

// The script language. Commands are separated by ';' and by line ends (LF, CR LF or a lone CR),
// words by spaces or tabs; empty commands are ignored; a UTF-8 byte-order mark at the very start
// is skipped (columns count from after it):
//
//   menu D1|U1|D2|U2|D3|U3|S2|C1|T1
//   click 1|2|3
//   move X Y
//   up X Y [left|right|middle]
//
// Numbers are decimal with an optional '-' and must fit in 32 bits. The first error rejects the
// whole script. An error quotes the offending word as UTF-8, every byte that is not valid UTF-8
// or is a control character, '"' or '\' escaped as \xNN, cut after at most 40 bytes of the word
// between two characters ("..." marks the cut).
//
// EventScriptReader checks a script given in pieces of any size (a file read in blocks) and
// holds only the command it is reading: each command is handed to the sink as soon as it is
// complete and valid, and the first error stops the reading. A word that can no longer be valid
// (a command name longer than any command) is reported before its end, so an endless one (a
// device of zeros) is reported at once.
class EventScriptReader {
 public:
  using Sink = std::function<void(const ScriptEvent&)>;

  explicit EventScriptReader(Sink sink);
  ~EventScriptReader();
  EventScriptReader(const EventScriptReader&) = delete;
  EventScriptReader& operator=(const EventScriptReader&) = delete;

  // The next bytes of the script. Returns false once the script is rejected (see Error());
  // further bytes are then ignored.
  bool Feed(std::string_view bytes);
  // The end of the script: the last command is complete. Returns false when rejected.
  bool Finish();
  const std::optional<ScriptError>& Error() const;

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

// The events of a checked script, a few bytes each (a menu command or a click takes one byte, a
// movement with small coordinates three), so a long script costs less memory than its text.
class CompactEventList {
 public:
  void Append(const ScriptEvent& event);  // may throw std::bad_alloc
  std::size_t Size() const { return count_; }
  // Calls f(event) for every event, in order.
  void ForEach(const std::function<void(const ScriptEvent&)>& f) const;

 private:
  static constexpr std::size_t kBlockBytes = 64 * 1024;
  void Put(std::uint8_t byte);
  std::vector<std::vector<std::uint8_t>> blocks_;
  std::size_t count_ = 0;
};

struct ParsedScript {
  std::vector<ScriptEvent> events;
  std::optional<ScriptError> error;  // set when the script is rejected; events is then empty
};

// Checks a whole script held in memory.
ParsedScript ParseEventScript(std::string_view text);

}  // namespace kansu
