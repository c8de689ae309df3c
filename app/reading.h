#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kansu {

// Readings (ふりがな) for the kanji of the program's own texts, which are a closed set: the form's
// captions, the choice buttons, the hint, the picture's description, and the page's and the
// window's messages. One table of words serves every front end.
//
// A word is one or more kanji, optionally followed by the kana that decide its reading
// ("開く" and "開け" read 開 differently from a compound); `reading` (hiragana) covers the kanji
// only. The table is searched longest word first at each place of a text.
struct WordReading {
  std::string_view word;
  std::string_view reading;
};

std::span<const WordReading> WordReadings();

// True for a code point that takes a reading: the CJK ideographs (with extension A and the
// compatibility block) and the iteration mark (U+3005).
bool IsKanji(char32_t c);

// A piece of a text: `base` is a substring of the text; `reading` is the hiragana shown over it,
// empty for text that needs none (kana, Latin, digits, punctuation). A kanji the table cannot
// read comes out as a piece of its own with an empty reading (see UnreadKanji).
struct RubyPiece {
  std::string_view base;
  std::string_view reading;
  bool operator==(const RubyPiece&) const = default;
};

// The text (UTF-8) cut into pieces, in order; joined, the bases are the text. Invalid UTF-8
// bytes are passed through as text that needs no reading.
std::vector<RubyPiece> RubyPieces(std::string_view text);

// The kanji of the text that no word of the table reads, in order (UTF-8, one per entry).
std::vector<std::string> UnreadKanji(std::string_view text);

// The table as JSON (UTF-8): [["word","reading"],...], longest words first.
std::string WordReadingsJson();

}  // namespace kansu
