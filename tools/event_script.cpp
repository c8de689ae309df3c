#include "tools/event_script.h"

#include <array>
#include <climits>
#include <cstdint>

#include "io/system_error.h"

namespace kansu {

namespace {

constexpr std::array<std::string_view, 9> kMenus = {"D1", "U1", "D2", "U2", "D3",
                                                   "U3", "S2", "C1", "T1"};

// An error shows at most this many bytes of the offending word.
constexpr std::size_t kQuoteBytes = 40;

bool IsSpace(unsigned char c) { return c == ' ' || c == '\t'; }
bool IsSeparator(unsigned char c) { return c == '\n' || c == '\r' || c == ';'; }

// The offending word as an error shows it (see the header): `head` is its first bytes (up to
// kQuoteBytes), `length` its whole length.
std::string Quote(std::string_view head, std::uint64_t length) { return QuotedName(head, length); }

}  // namespace

std::string ScriptError::ToString() const {
  return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + message;
}

// ---- The reader: one byte at a time, one command at a time ----

class EventScriptReader::Impl {
 public:
  explicit Impl(Sink sink) : sink_(std::move(sink)) {}

  bool Feed(std::string_view bytes) {
    for (const char ch : bytes) {
      if (error_) return false;
      const auto c = static_cast<unsigned char>(ch);
      if (offset_ < 3 && markPossible_) {
        // A leading byte-order mark, EF BB BF, is skipped; anything else is replayed as text.
        if (c == kMark[offset_]) {
          ++offset_;
          if (offset_ == 3) lineStart_ = 3;
          continue;
        }
        if (!ReplayMark()) return false;
      }
      markPossible_ = false;
      Byte(c);
    }
    return !error_;
  }

  bool Finish() {
    if (error_) return false;
    // The text ended inside what began as a mark: it was text.
    if (markPossible_ && offset_ > 0 && offset_ < 3 && !ReplayMark()) return false;
    EndCommand();
    return !error_;
  }

  const std::optional<ScriptError>& Error() const { return error_; }

 private:
  enum class Role { Name, Menu, Choice, Number, Button, Extra };

  static constexpr unsigned char kMark[] = {0xEF, 0xBB, 0xBF};

  // The bytes taken so far as the start of a byte-order mark were text after all: read them as
  // such. Returns false when they are rejected.
  bool ReplayMark() {
    markPossible_ = false;
    const std::uint64_t seen = offset_;
    offset_ = 0;
    for (std::uint64_t i = 0; i < seen && !error_; ++i) Byte(kMark[i]);
    return !error_;
  }

  struct Word {
    std::uint64_t start = 0;  // offset of the first byte
    std::uint64_t length = 0;
    std::string head;         // the first kQuoteBytes bytes
    // As a number: [-]digits, magnitude saturated above 2^31.
    bool negative = false;
    bool digits = true;  // every byte after the optional leading '-' is a digit
    bool anyDigit = false;
    std::uint64_t magnitude = 0;
  };

  void Byte(unsigned char c) {
    if (c == '\n' && afterCr_) {  // CR LF is one line end
      afterCr_ = false;
      ++offset_;
      lineStart_ = offset_;
      return;
    }
    afterCr_ = false;
    if (IsSeparator(c)) {
      EndWord();
      if (!error_) EndCommand();
      if (c != ';') {
        ++line_;
        lineStart_ = offset_ + 1;
        afterCr_ = c == '\r';
      }
    } else if (IsSpace(c)) {
      EndWord();
    } else {
      AddToWord(c);
    }
    ++offset_;
  }

  int Column(std::uint64_t offset) const { return static_cast<int>(offset - lineStart_) + 1; }

  Role CurrentRole() const {
    if (words_ == 0) return Role::Name;
    switch (event_.kind) {
      case ScriptEvent::Kind::Menu:
        return words_ == 1 ? Role::Menu : Role::Extra;
      case ScriptEvent::Kind::Click:
        return words_ == 1 ? Role::Choice : Role::Extra;
      case ScriptEvent::Kind::Move:
        return words_ <= 2 ? Role::Number : Role::Extra;
      case ScriptEvent::Kind::Up:
        return words_ <= 2 ? Role::Number : words_ == 3 ? Role::Button : Role::Extra;
    }
    return Role::Extra;
  }

  void AddToWord(unsigned char c) {
    if (!inWord_) {
      inWord_ = true;
      word_ = Word{};
      word_.start = offset_;
    }
    if (word_.head.size() < kQuoteBytes) word_.head += static_cast<char>(c);
    if (c == '-' && word_.length == 0) {
      word_.negative = true;
    } else if (c >= '0' && c <= '9') {
      word_.anyDigit = true;
      if (word_.magnitude <= (std::uint64_t{1} << 31))
        word_.magnitude = word_.magnitude * 10 + static_cast<std::uint64_t>(c - '0');
    } else {
      word_.digits = false;
    }
    ++word_.length;
    // Past the quoted bytes, a word that cannot become valid is reported now: every word but a
    // number of digits (leading zeros make any length possible) is then too long to be valid.
    if (word_.length == kQuoteBytes + 1 && !(CurrentRole() == Role::Number && word_.digits)) {
      CheckWord();
      if (!error_) Fail(word_, "a word longer than any the script knows");  // not reached
    }
  }

  void EndWord() {
    if (!inWord_) return;
    inWord_ = false;
    CheckWord();
    ++words_;
  }

  void Fail(const Word& w, std::string message) {
    error_ = ScriptError{line_, Column(w.start), std::move(message)};
  }
  std::string Quoted(const Word& w) const { return Quote(w.head, w.length); }
  bool Is(const Word& w, std::string_view text) const {
    return w.length == text.size() && w.head == text;
  }

  // Checks the word just read against its place in the command and takes its value.
  void CheckWord() {
    const Word& w = word_;
    switch (CurrentRole()) {
      case Role::Name:
        if (Is(w, "menu")) event_.kind = ScriptEvent::Kind::Menu;
        else if (Is(w, "click")) event_.kind = ScriptEvent::Kind::Click;
        else if (Is(w, "move")) event_.kind = ScriptEvent::Kind::Move;
        else if (Is(w, "up")) event_.kind = ScriptEvent::Kind::Up;
        else return Fail(w, "unknown command " + Quoted(w) + "; expected menu, click, move or up");
        name_ = w.head;
        event_.menu.clear();
        event_.choice = 0;
        event_.x = event_.y = 0;
        event_.button = ScriptEvent::Button::Left;
        return;
      case Role::Menu:
        for (std::string_view m : kMenus) {
          if (Is(w, m)) {
            event_.menu = m;
            return;
          }
        }
        return Fail(w, "unknown menu command " + Quoted(w) +
                           "; expected D1, U1, D2, U2, D3, U3, S2, C1 or T1");
      case Role::Choice:
        if (Is(w, "1") || Is(w, "2") || Is(w, "3")) {
          event_.choice = w.head[0] - '0';
          return;
        }
        return Fail(w, "unknown choice button " + Quoted(w) + "; expected 1, 2 or 3");
      case Role::Number: {
        const char* what = words_ == 1 ? "X" : "Y";
        if (!w.digits || !w.anyDigit)
          return Fail(w, std::string(what) + " must be a whole number, not " + Quoted(w));
        const std::uint64_t limit = w.negative ? std::uint64_t{1} << 31 : INT_MAX;
        if (w.magnitude > limit)
          return Fail(w, std::string(what) + " " + Quoted(w) +
                             " is out of range; it must lie in -2147483648..2147483647");
        const std::int64_t value =
            w.negative ? -static_cast<std::int64_t>(w.magnitude) : static_cast<std::int64_t>(w.magnitude);
        (words_ == 1 ? event_.x : event_.y) = static_cast<int>(value);
        return;
      }
      case Role::Button:
        if (Is(w, "left")) event_.button = ScriptEvent::Button::Left;
        else if (Is(w, "right")) event_.button = ScriptEvent::Button::Right;
        else if (Is(w, "middle")) event_.button = ScriptEvent::Button::Middle;
        else return Fail(w, "unknown button " + Quoted(w) + "; expected left, right or middle");
        return;
      case Role::Extra:
        return Fail(w, "unexpected " + Quoted(w) + " after " + name_ + " command");
    }
  }

  // The command ends at the current offset (a separator or the end of the script).
  void EndCommand() {
    if (error_) return;
    EndWord();
    if (error_ || words_ == 0) {
      words_ = 0;
      return;
    }
    const int end = Column(offset_);
    auto missing = [&](const std::string& what) {
      error_ = ScriptError{line_, end, name_ + ": missing " + what};
    };
    switch (event_.kind) {
      case ScriptEvent::Kind::Menu:
        if (words_ < 2) missing("a menu command (D1, U1, D2, U2, D3, U3, S2, C1 or T1)");
        break;
      case ScriptEvent::Kind::Click:
        if (words_ < 2) missing("a choice button (1, 2 or 3)");
        break;
      case ScriptEvent::Kind::Move:
      case ScriptEvent::Kind::Up:
        if (words_ < 2) missing("the number X");
        else if (words_ < 3) missing("the number Y");
        break;
    }
    words_ = 0;
    if (!error_) sink_(event_);
  }

  Sink sink_;
  std::optional<ScriptError> error_;
  std::uint64_t offset_ = 0;     // of the current byte, from the start of the text
  std::uint64_t lineStart_ = 0;  // offset of the current line's first byte
  int line_ = 1;
  bool afterCr_ = false;
  bool markPossible_ = true;

  // The command being read.
  int words_ = 0;  // words completed
  std::string name_;
  ScriptEvent event_;
  bool inWord_ = false;
  Word word_;
};

EventScriptReader::EventScriptReader(Sink sink) : impl_(std::make_unique<Impl>(std::move(sink))) {}
EventScriptReader::~EventScriptReader() = default;
bool EventScriptReader::Feed(std::string_view bytes) { return impl_->Feed(bytes); }
bool EventScriptReader::Finish() { return impl_->Finish(); }
const std::optional<ScriptError>& EventScriptReader::Error() const { return impl_->Error(); }

// ---- The compact list ----
//
// One tag byte: the kind in bits 0-1; a menu command's index (0-8) or a click's button (1-3) in
// bits 2-5; a release's button in bits 2-3. A movement or release then has X and Y as
// zigzag-coded base-128 numbers (1 to 5 bytes each).

namespace {

std::uint32_t ZigZag(int v) {
  return (static_cast<std::uint32_t>(v) << 1) ^ static_cast<std::uint32_t>(v < 0 ? -1 : 0);
}
int UnZigZag(std::uint32_t u) {
  return static_cast<int>((u >> 1) ^ (0u - (u & 1)));
}

}  // namespace

void CompactEventList::Put(std::uint8_t byte) {
  if (blocks_.empty() || blocks_.back().size() == kBlockBytes) {
    blocks_.emplace_back();
    blocks_.back().reserve(kBlockBytes);
  }
  blocks_.back().push_back(byte);
}

void CompactEventList::Append(const ScriptEvent& e) {
  const auto kind = static_cast<std::uint8_t>(e.kind);
  switch (e.kind) {
    case ScriptEvent::Kind::Menu: {
      std::uint8_t index = 0;
      while (index < kMenus.size() && kMenus[index] != e.menu) ++index;
      Put(static_cast<std::uint8_t>(kind | index << 2));
      break;
    }
    case ScriptEvent::Kind::Click:
      Put(static_cast<std::uint8_t>(kind | (e.choice & 15) << 2));
      break;
    case ScriptEvent::Kind::Move:
    case ScriptEvent::Kind::Up: {
      Put(static_cast<std::uint8_t>(kind | static_cast<int>(e.button) << 2));
      for (int v : {e.x, e.y}) {
        std::uint32_t u = ZigZag(v);
        while (u >= 0x80) {
          Put(static_cast<std::uint8_t>(u | 0x80));
          u >>= 7;
        }
        Put(static_cast<std::uint8_t>(u));
      }
      break;
    }
  }
  ++count_;
}

void CompactEventList::ForEach(const std::function<void(const ScriptEvent&)>& f) const {
  std::size_t block = 0, at = 0;
  auto next = [&]() -> std::uint8_t {
    if (at == blocks_[block].size()) {
      ++block;
      at = 0;
    }
    return blocks_[block][at++];
  };
  ScriptEvent e;
  for (std::size_t i = 0; i < count_; ++i) {
    const std::uint8_t tag = next();
    e.kind = static_cast<ScriptEvent::Kind>(tag & 3);
    e.menu.clear();
    e.choice = 0;
    e.x = e.y = 0;
    e.button = ScriptEvent::Button::Left;
    switch (e.kind) {
      case ScriptEvent::Kind::Menu:
        e.menu = (tag >> 2) < kMenus.size() ? kMenus[tag >> 2] : "";
        break;
      case ScriptEvent::Kind::Click:
        e.choice = tag >> 2;
        break;
      case ScriptEvent::Kind::Move:
      case ScriptEvent::Kind::Up: {
        e.button = static_cast<ScriptEvent::Button>((tag >> 2) & 3);
        int* coordinates[] = {&e.x, &e.y};
        for (int* v : coordinates) {
          std::uint32_t u = 0;
          for (int shift = 0;; shift += 7) {
            const std::uint8_t b = next();
            u |= static_cast<std::uint32_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) break;
          }
          *v = UnZigZag(u);
        }
        break;
      }
    }
    f(e);
  }
}

ParsedScript ParseEventScript(std::string_view text) {
  ParsedScript result;
  EventScriptReader reader([&](const ScriptEvent& e) { result.events.push_back(e); });
  if (!reader.Feed(text) || !reader.Finish()) {
    result.events.clear();
    result.error = reader.Error();
  }
  return result;
}

}  // namespace kansu
