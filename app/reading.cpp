/*
 * Adds ふりがな to UTF-8 Japanese text by matching, at each kanji, a table of words and readings that
 * is copied once into longest-first order. RubyPieces cuts the text into plain runs and kanji
 * runs, each kanji run carrying the reading of the longest word that starts there, or none.
 * UnreadKanji builds on RubyPieces, and WordReadingsJson hands out the sorted table as JSON pairs.
 */
#include "app/reading.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace kansu {

namespace {

// The words of the program's texts, with the readings a Japanese textbook gives them. Grouped by
// where they are met; a word met in several places is written once. Kana after the kanji pick
// the reading where one kanji reads differently in different words (上に凸 うえ, 読み上げ あ).
constexpr WordReading kWords[] = {
    // The form: title, menus, choice buttons, hint.
    {"関数", "かんすう"},
    {"次関数", "じかんすう"},  // ２次関数
    {"三角関数", "さんかくかんすう"},
    {"題", "だい"},
    {"最大", "さいだい"},
    {"最小", "さいしょう"},
    {"最大値", "さいだいち"},
    {"最小値", "さいしょうち"},
    {"範囲", "はんい"},
    {"固定", "こてい"},
    {"移動", "いどう"},
    {"幅", "はば"},
    {"変化", "へんか"},
    {"位置", "いち"},
    {"下に", "した"},
    {"上に", "うえ"},
    {"凸", "とつ"},
    {"正弦", "せいげん"},
    {"余弦", "よげん"},
    {"正接", "せいせつ"},
    {"角度", "かくど"},
    {"画面", "がめん"},
    {"種類", "しゅるい"},
    {"更新日時", "こうしんにちじ"},
    {"直ら", "なお"},
    {"知ら", "し"},
    {"変更", "へんこう"},
    {"描画領域", "びょうがりょういき"},
    // The picture's description.
    {"頂点", "ちょうてん"},
    {"右上", "みぎうえ"},
    {"左上", "ひだりうえ"},
    {"右下", "みぎした"},
    {"左下", "ひだりした"},
    {"上", "うえ"},
    {"下", "した"},
    {"一部", "いちぶ"},
    {"中央", "ちゅうおう"},
    {"遠い", "とお"},
    {"以内", "いない"},
    {"通る", "とお"},
    {"対する", "たい"},
    {"弧度法", "こどほう"},
    {"進む", "すす"},
    {"図", "ず"},
    {"外", "そと"},
    {"列", "れつ"},
    {"両端", "りょうたん"},
    {"左端", "ひだりはし"},
    {"右端", "みぎはし"},
    {"端", "はし"},
    {"左", "ひだり"},
    {"右", "みぎ"},
    {"縁", "ふち"},
    {"続", "つづ"},
    {"印", "しるし"},
    {"曲線", "きょくせん"},
    {"中", "なか"},
    {"値", "あたい"},
    {"約", "やく"},
    {"度", "ど"},
    {"分", "ぶん"},
    {"軸", "じく"},
    {"正", "せい"},
    {"負", "ふ"},
    {"向", "む"},
    {"第", "だい"},
    {"象限", "しょうげん"},
    {"円", "えん"},
    {"単位円", "たんいえん"},
    {"中心", "ちゅうしん"},
    {"真上", "まうえ"},
    {"真下", "ました"},
    {"近", "ちか"},
    {"定義", "ていぎ"},
    {"定義域", "ていぎいき"},
    {"手前", "てまえ"},
    {"止", "と"},
    {"弧", "こ"},
    {"長", "なが"},
    {"漸近線", "ぜんきんせん"},
    {"破線", "はせん"},
    {"表示", "ひょうじ"},
    {"原点", "げんてん"},
    {"半径", "はんけい"},
    {"座標", "ざひょう"},
    {"放物線", "ほうぶつせん"},
    {"直線", "ちょくせん"},
    {"周期", "しゅうき"},
    {"平行移動", "へいこういどう"},
    {"変域", "へんいき"},
    {"以上", "いじょう"},
    {"以下", "いか"},
    {"傾", "かたむ"},
    {"点", "てん"},
    {"線", "せん"},
    {"倍", "ばい"},
    {"数", "かず"},
    {"数値", "すうち"},
    {"角", "かく"},
    {"横", "よこ"},
    {"縦", "たて"},
    {"高", "たか"},
    {"低", "ひく"},
    {"取", "と"},
    {"最", "もっと"},
    {"大", "だい"},
    {"大き", "おお"},
    {"小", "しょう"},
    {"小さ", "ちい"},
    {"時", "とき"},
    {"所", "ところ"},
    {"何", "なに"},
    {"部分", "ぶぶん"},
    {"全体", "ぜんたい"},
    {"一周", "いっしゅう"},
    {"回転", "かいてん"},
    {"動", "うご"},
    {"示", "しめ"},
    {"見", "み"},
    {"太", "ふと"},
    {"赤", "あか"},
    {"青", "あお"},
    // The bar, the help, the notices and the dialogs.
    {"保存", "ほぞん"},
    {"画像", "がぞう"},
    {"絵", "え"},
    {"開", "ひら"},
    {"閉", "と"},
    {"選", "えら"},
    {"選択", "せんたく"},
    {"全画面", "ぜんがめん"},
    {"読", "よ"},
    {"上げ", "あ"},
    {"道具", "どうぐ"},
    {"説明", "せつめい"},
    {"許", "ゆる"},
    {"版", "はん"},
    {"変", "か"},
    {"設定", "せってい"},
    {"移", "うつ"},
    {"矢印", "やじるし"},
    {"操作", "そうさ"},
    {"指", "ゆび"},
    {"戻", "もど"},
    {"同", "おな"},
    {"使", "つか"},
    {"方", "かた"},
    {"今", "いま"},
    {"最初", "さいしょ"},
    {"次に", "つぎ"},
    {"順", "じゅん"},
    {"込", "こ"},
    {"軽", "かる"},
    {"表", "ひょう"},
    {"表れ", "あらわ"},
    {"置", "お"},
    {"縮小", "しゅくしょう"},
    {"拡大", "かくだい"},
    {"終了", "しゅうりょう"},
    {"管理者", "かんりしゃ"},
    {"禁", "きん"},
    {"確", "たし"},
    {"正確", "せいかく"},
    {"画素", "がそ"},
    {"有効", "ゆうこう"},
    {"新", "あたら"},
    {"文字", "もじ"},
    {"描", "えが"},
    {"押", "お"},
    {"対応", "たいおう"},
    {"実行", "じっこう"},
    {"合", "あ"},
    {"参照", "さんしょう"},
    {"印刷", "いんさつ"},
    {"別", "べつ"},
    {"依頼", "いらい"},
    {"作", "つく"},
    {"不正", "ふせい"},
    {"一度", "いちど"},
    {"生徒", "せいと"},
    {"端末", "たんまつ"},
    {"下線", "かせん"},
    {"失敗", "しっぱい"},
    {"問題", "もんだい"},
    {"起", "お"},
    {"入", "はい"},
    {"出", "だ"},
    {"書", "か"},
    {"消", "け"},
    {"前", "まえ"},
    {"後", "あと"},
    {"元", "もと"},
    {"場合", "ばあい"},
    {"利用", "りよう"},
    {"必要", "ひつよう"},
    {"接続", "せつぞく"},
    {"名前", "なまえ"},
    // The supports: ふりがな, text size, colours, sound, the glossary.
    {"標準", "ひょうじゅん"},
    {"特大", "とくだい"},
    {"白黒反転", "しろくろはんてん"},
    {"反転", "はんてん"},
    {"白", "しろ"},
    {"黒", "くろ"},
    {"黄", "き"},
    {"緑", "みどり"},
    {"色", "いろ"},
    {"配色", "はいしょく"},
    {"音", "おと"},
    {"音声", "おんせい"},
    {"鳴", "な"},
    {"聞", "き"},
    {"間", "あいだ"},
    {"短", "みじか"},
    {"速", "はや"},
    {"秒", "びょう"},
    {"山", "やま"},
    {"谷", "たに"},
    {"鐘", "かね"},
    {"回", "かい"},
    {"上が", "あ"},
    {"下が", "さ"},
    {"等倍", "とうばい"},
    {"用語", "ようご"},
    {"用語集", "ようごしゅう"},
    {"日本語", "にほんご"},
    {"英語", "えいご"},
    {"中国語", "ちゅうごくご"},
    {"言語", "げんご"},
    {"意味", "いみ"},
    {"訳", "やく"},
    {"翻訳", "ほんやく"},
    {"簡体字", "かんたいじ"},
    {"一覧", "いちらん"},
    {"一つ", "ひと"},
    {"漢字", "かんじ"},
    {"付", "つ"},
    {"切", "き"},
    {"替", "か"},
};

// The table longest word first (bytes), so the first match at a place is the longest.
struct SortedWords {
  std::array<WordReading, std::size(kWords)> words;
  SortedWords() : words() {
    for (std::size_t i = 0; i < std::size(kWords); ++i) words[i] = kWords[i];
    // A stable sort keeps the table's order among words of equal byte length, so the JSON order is
    // the same on every target. Kanji and kana are three bytes each here, so 最大値 (9) comes before
    // 最大 (6) and 最 (3).
    std::stable_sort(words.begin(), words.end(), [](const WordReading& a, const WordReading& b) {
      return a.word.size() > b.word.size();
    });
  }
};

// Built on the first call and shared afterwards; a function-local static is initialised only once,
// even if several threads call it.
const SortedWords& Sorted() {
  static const SortedWords sorted;
  return sorted;
}

// The code point at `at` and its length in bytes; an invalid byte is U+FFFD of length 1.
char32_t Decode(std::string_view s, std::size_t at, std::size_t& length) {
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = b(at);
  // The lead byte gives the length: below 0x80 one byte, 110xxxxx two, 1110xxxx three, 11110xxx
  // four. A continuation byte or any other lead gives 0.
  std::size_t n = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
  // A bad lead, or a sequence cut off by the end of the string, counts as one byte. Callers
  // therefore always advance and never read past the end. `at` must be below s.size().
  if (n == 0 || at + n > s.size()) {
    length = 1;
    return 0xFFFD;
  }
  // 0x7F >> n keeps the lead's payload bits (0x1F, 0x0F, 0x07 for two to four bytes). For 関, E9 96
  // A2: 9, then (9 << 6) | 0x16 = 0x256, then (0x256 << 6) | 0x22 = 0x95A2.
  char32_t c = n == 1 ? lead : lead & (0x7F >> n);
  for (std::size_t i = 1; i < n; ++i) {
    // Each following byte must be 10xxxxxx; otherwise only the lead is consumed.
    if ((b(at + i) & 0xC0) != 0x80) {
      length = 1;
      return 0xFFFD;
    }
    c = (c << 6) | (b(at + i) & 0x3F);
  }
  length = n;
  return c;
}

// The bytes of the kanji that open `word`.
std::size_t KanjiPrefix(std::string_view word) {
  // Cuts a matched word's trailing kana off its piece. For 下に it returns 3, so した goes over 下
  // alone and に stays in the text as plain characters.
  std::size_t at = 0;
  while (at < word.size()) {
    std::size_t length = 0;
    if (!IsKanji(Decode(word, at, length))) break;
    at += length;
  }
  return at;
}

}  // namespace

std::span<const WordReading> WordReadings() { return kWords; }

// CJK Unified Ideographs, Extension A, the compatibility ideographs and the iteration mark 々.
bool IsKanji(char32_t c) {
  return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) ||
         (c >= 0xF900 && c <= 0xFAFF) || c == 0x3005;
}

// A run of non-kanji characters, invalid bytes included, becomes one piece with an empty reading.
// Each kanji run becomes a piece with its reading, or with none when no word matches; in that case
// the piece is a single kanji.
std::vector<RubyPiece> RubyPieces(std::string_view text) {
  std::vector<RubyPiece> pieces;
  std::size_t plainStart = 0;
  std::size_t at = 0;
  const auto flushPlain = [&](std::size_t end) {
    if (end > plainStart) pieces.push_back({text.substr(plainStart, end - plainStart), {}});
  };
  while (at < text.size()) {
    std::size_t length = 0;
    if (!IsKanji(Decode(text, at, length))) {
      at += length;
      continue;
    }
    flushPlain(at);
    const WordReading* found = nullptr;
    // The first match is the longest because of the sort. substr stops at the text's end, so a
    // word longer than what remains cannot match. In 上に凸, only 上に matches at 上 among the six-byte
    // words, giving うえ rather than the reading of 上げ or 上が.
    for (const WordReading& w : Sorted().words) {
      if (text.substr(at, w.word.size()) == w.word) {
        found = &w;
        break;
      }
    }
    // The match starts at a kanji, so the prefix is never empty and the loop always advances.
    const std::size_t base = found ? KanjiPrefix(found->word) : length;
    pieces.push_back({text.substr(at, base), found ? found->reading : std::string_view{}});
    at += base;
    plainStart = at;
  }
  // The plain run after the last kanji.
  flushPlain(at);
  return pieces;
}

std::vector<std::string> UnreadKanji(std::string_view text) {
  std::vector<std::string> unread;
  for (const RubyPiece& piece : RubyPieces(text)) {
    // Plain pieces also have no reading, and the kanji test below keeps them out. Every occurrence
    // is listed, repeats included.
    if (!piece.reading.empty()) continue;
    std::size_t length = 0;
    if (!piece.base.empty() && IsKanji(Decode(piece.base, 0, length))) unread.emplace_back(piece.base);
  }
  return unread;
}

std::string WordReadingsJson() {
  std::string out = "[";
  for (const WordReading& w : Sorted().words) {
    // Anything past the opening bracket means a pair was already written, so a comma goes before
    // every pair but the first.
    if (out.size() > 1) out += ',';
    out += "[\"";
    out += w.word;
    out += "\",\"";
    out += w.reading;
    out += "\"]";
  }
  out += ']';
  return out;
}

}  // namespace kansu
