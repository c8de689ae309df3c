#include "tools/event_script.h"

#include <array>
#include <charconv>
#include <climits>
#include <cstdint>

namespace kansu {

namespace {

struct Word {
  std::string_view text;
  int column = 0;
};

constexpr std::array<std::string_view, 9> kMenus = {"D1", "U1", "D2", "U2", "D3",
                                                   "U3", "S2", "C1", "T1"};

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The words of one command; `start` is the 1-based column of the command's first byte.
std::vector<Word> SplitWords(std::string_view command, int start) {
  std::vector<Word> words;
  std::size_t i = 0;
  while (i < command.size()) {
    while (i < command.size() && IsSpace(command[i])) ++i;
    std::size_t j = i;
    while (j < command.size() && !IsSpace(command[j])) ++j;
    if (j > i) words.push_back({command.substr(i, j - i), start + static_cast<int>(i)});
    i = j;
  }
  return words;
}

// The offending word as the error shows it: shortened, with control bytes escaped so that an
// error line stays one line whatever the script holds.
std::string Quote(std::string_view s) {
  constexpr std::size_t kMax = 40;
  std::string out = "\"";
  for (std::size_t i = 0; i < s.size() && i < kMax; ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x20 || c == 0x7F || c == '"' || c == '\\') {
      static constexpr char kHex[] = "0123456789ABCDEF";
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  if (s.size() > kMax) out += "...";
  out += '"';
  return out;
}

class CommandParser {
 public:
  CommandParser(std::vector<Word> words, int line, int endColumn)
      : words_(std::move(words)), line_(line), endColumn_(endColumn) {}

  std::optional<ScriptError> Parse(ScriptEvent& event) {
    const Word& name = words_[0];
    if (name.text == "menu") {
      event.kind = ScriptEvent::Kind::Menu;
      if (words_.size() < 2) return Missing("a menu command (D1, U1, D2, U2, D3, U3, S2, C1 or T1)");
      const Word& w = words_[1];
      for (std::string_view m : kMenus) {
        if (w.text == m) event.menu = m;
      }
      if (event.menu.empty())
        return Error(w, "unknown menu command " + Quote(w.text) +
                            "; expected D1, U1, D2, U2, D3, U3, S2, C1 or T1");
      return Extra(2);
    }
    if (name.text == "click") {
      event.kind = ScriptEvent::Kind::Click;
      if (words_.size() < 2) return Missing("a choice button (1, 2 or 3)");
      const Word& w = words_[1];
      if (w.text != "1" && w.text != "2" && w.text != "3")
        return Error(w, "unknown choice button " + Quote(w.text) + "; expected 1, 2 or 3");
      event.choice = w.text[0] - '0';
      return Extra(2);
    }
    if (name.text == "move" || name.text == "up") {
      event.kind = name.text == "move" ? ScriptEvent::Kind::Move : ScriptEvent::Kind::Up;
      if (auto e = Number(1, "X", event.x)) return e;
      if (auto e = Number(2, "Y", event.y)) return e;
      if (event.kind == ScriptEvent::Kind::Move) return Extra(3);
      if (words_.size() > 3) {
        const Word& w = words_[3];
        if (w.text == "left") event.button = ScriptEvent::Button::Left;
        else if (w.text == "right") event.button = ScriptEvent::Button::Right;
        else if (w.text == "middle") event.button = ScriptEvent::Button::Middle;
        else return Error(w, "unknown button " + Quote(w.text) + "; expected left, right or middle");
      }
      return Extra(4);
    }
    return Error(name, "unknown command " + Quote(name.text) + "; expected menu, click, move or up");
  }

 private:
  std::optional<ScriptError> Error(const Word& w, std::string message) const {
    return ScriptError{line_, w.column, std::move(message)};
  }
  std::optional<ScriptError> Missing(const std::string& what) const {
    return ScriptError{line_, endColumn_,
                       std::string(words_[0].text) + ": missing " + what};
  }
  std::optional<ScriptError> Extra(std::size_t expected) const {
    if (words_.size() <= expected) return std::nullopt;
    return Error(words_[expected], "unexpected " + Quote(words_[expected].text) + " after " +
                                       std::string(words_[0].text) + " command");
  }
  std::optional<ScriptError> Number(std::size_t index, const char* what, int& out) const {
    if (words_.size() <= index) return Missing(std::string("the number ") + what);
    const Word& w = words_[index];
    std::string_view t = w.text;
    bool digits = !t.empty();
    for (std::size_t i = (t.size() > 1 && t[0] == '-') ? 1 : 0; i < t.size(); ++i) {
      if (t[i] < '0' || t[i] > '9') digits = false;
    }
    if (!digits || t == "-")
      return Error(w, std::string(what) + " must be a whole number, not " + Quote(t));
    std::int64_t value = 0;
    auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    if (ec != std::errc() || ptr != t.data() + t.size() || value < INT_MIN || value > INT_MAX)
      return Error(w, std::string(what) + " " + Quote(t) +
                          " is out of range; it must lie in -2147483648..2147483647");
    out = static_cast<int>(value);
    return std::nullopt;
  }

  std::vector<Word> words_;
  int line_;
  int endColumn_;
};

}  // namespace

std::string ScriptError::ToString() const {
  return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + message;
}

ParsedScript ParseEventScript(std::string_view text) {
  ParsedScript result;
  int line = 1;
  std::size_t lineStart = 0;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    std::size_t end = pos;
    while (end < text.size() && text[end] != '\n' && text[end] != ';') ++end;
    const int column = static_cast<int>(pos - lineStart) + 1;
    std::string_view command = text.substr(pos, end - pos);
    std::vector<Word> words = SplitWords(command, column);
    if (!words.empty()) {
      ScriptEvent event;
      CommandParser parser(std::move(words), line,
                           column + static_cast<int>(command.size()));
      if (auto error = parser.Parse(event)) {
        result.events.clear();
        result.error = std::move(error);
        return result;
      }
      result.events.push_back(std::move(event));
    }
    if (end >= text.size()) break;
    if (text[end] == '\n') {
      ++line;
      lineStart = end + 1;
    }
    pos = end + 1;
  }
  return result;
}

}  // namespace kansu
