#pragma once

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

struct ParsedScript {
  std::vector<ScriptEvent> events;
  std::optional<ScriptError> error;  // set when the script is rejected; events is then empty
};

// Parses a whole script before anything runs. Commands are separated by newlines or ';', words
// by spaces or tabs (a carriage return counts as a space); empty commands are ignored:
//
//   menu D1|U1|D2|U2|D3|U3|S2|C1|T1
//   click 1|2|3
//   move X Y
//   up X Y [left|right|middle]
//
// Numbers are decimal with an optional '-' and must fit in 32 bits. The first error rejects the
// whole script.
ParsedScript ParseEventScript(std::string_view text);

}  // namespace kansu
