#include "app/reading.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/form_layout.h"
#include "app/form_logic.h"
#include "app/glossary.h"
#include "app/picture_description.h"
#include "canvas/null_canvas.h"
#include "support/picture_after.h"
#include "support/stand_in_host.h"
#include "tools/event_script.h"
#include "tools/script_runner.h"

namespace kansu {
namespace {

std::string Pieces(std::string_view text) {
  std::string out;
  for (const RubyPiece& piece : RubyPieces(text)) {
    out += "[";
    out += piece.base;
    if (!piece.reading.empty()) {
      out += "|";
      out += piece.reading;
    }
    out += "]";
  }
  return out;
}

TEST(Reading, PiecesPickTheLongestWordAndTheReadingItsKanaDecide) {
  struct Case {
    const char* text;
    const char* pieces;
  } cases[] = {
      {"上に凸(&U)", "[上|うえ][に][凸|とつ][(&U)]"},
      {"下に凸(&D)", "[下|した][に][凸|とつ][(&D)]"},
      {"読み上げ", "[読|よ][み][上|あ][げ]"},
      {"　２次関数の最大・最小(&P)　", "[　２][次関数|じかんすう][の][最大|さいだい][・][最小|さいしょう][(&P)　]"},
      {"最大値と最小値", "[最大値|さいだいち][と][最小値|さいしょうち]"},
      {"x軸の正の向き", "[x][軸|じく][の][正|せい][の][向|む][き]"},
      {"次に動かしたとき", "[次|つぎ][に][動|うご][かしたとき]"},
      {"大きく表示", "[大|おお][きく][表示|ひょうじ]"},
      {"文字の大きさ：大", "[文字|もじ][の][大|おお][きさ：][大|だい]"},
      {"PNG 保存", "[PNG ][保存|ほぞん]"},
      {"かな only", "[かな only]"},
      {"", ""},
      // A kanji the table does not know stands alone, with no reading.
      {"鬱な日", "[鬱][な][日]"},
      // Bytes that are not UTF-8 pass through.
      {"\xff\xfe軸", "[\xff\xfe][軸|じく]"},
      {"軸\xe8\xbb", "[軸|じく][\xe8\xbb]"},
  };
  for (const Case& c : cases) EXPECT_EQ(Pieces(c.text), c.pieces) << c.text;
  EXPECT_EQ(UnreadKanji("鬱な日の軸"), (std::vector<std::string>{"鬱", "日"}));
}

TEST(Reading, TableHoldsEachWordOnceWithAKanjiFirstAndAHiraganaReading) {
  std::set<std::string_view> seen;
  for (const WordReading& w : WordReadings()) {
    EXPECT_TRUE(seen.insert(w.word).second) << "twice: " << w.word;
    const std::vector<RubyPiece> pieces = RubyPieces(w.word);
    ASSERT_FALSE(pieces.empty());
    EXPECT_EQ(pieces.front().reading, w.reading) << w.word << " is read by another word";
    // Hiragana only: U+3041..U+309F, three bytes each in UTF-8, E3 81/82 xx.
    EXPECT_FALSE(w.reading.empty()) << w.word;
    EXPECT_EQ(w.reading.size() % 3, 0u) << w.word;
    for (std::size_t i = 0; i + 2 < w.reading.size(); i += 3) {
      const auto b0 = static_cast<unsigned char>(w.reading[i]);
      const auto b1 = static_cast<unsigned char>(w.reading[i + 1]);
      EXPECT_TRUE(b0 == 0xE3 && (b1 == 0x81 || b1 == 0x82)) << w.word << " " << w.reading;
    }
  }
}

// Every text of the program: the sources that hold the texts the user sees (the core, the
// desktop window, the page, the installable site), line by line. A text added without the
// readings of its kanji fails here, whichever front end shows it. The glossary's own file is
// left out: its translations are not Japanese and are never given readings.
TEST(Reading, EveryTextOfTheProgramIsRead) {
  const std::filesystem::path root = KANSU_SOURCE_DIR;
  const std::set<std::string> skipped = {"glossary.cpp", "reading.cpp"};
  std::vector<std::filesystem::path> files;
  for (const char* folder : {"app", "app/window", "web/page", "web/site", "web", "tools"}) {
    for (const auto& entry : std::filesystem::directory_iterator(root / folder)) {
      const std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || skipped.count(entry.path().filename().string())) continue;
      if (ext == ".cpp" || ext == ".h" || ext == ".js" || ext == ".html" || ext == ".css") {
        files.push_back(entry.path());
      }
    }
  }
  ASSERT_GT(files.size(), 20u);
  int lines = 0;
  for (const auto& file : files) {
    std::ifstream in(file, std::ios::binary);
    ASSERT_TRUE(in) << file;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      ++lines;
      for (const std::string& kanji : UnreadKanji(line)) {
        ADD_FAILURE() << file.lexically_relative(root).string() << ":" << number << ": no reading for "
                      << kanji << " in: " << line;
      }
    }
  }
  EXPECT_GT(lines, 1000);
}

// The picture's description is made of pieces joined with numbers: every view, every choice,
// and places that reach each of its sentences (the range beyond the area, the tangent's hold, the
// pointer on the centre, each quadrant and axis).
TEST(Reading, EveryDescriptionIsRead) {
  const char* views[] = {"D1", "U1", "D2", "U2", "D3", "U3", "S2", "C1", "T1"};
  const int places[][2] = {{100, 10}, {365, 300}, {-5000, 10}, {5000, 10}, {0, 0},   {729, 599},
                           {200, 300}, {200, 100}, {201, 300}, {10, 300},  {200, 550}, {300, 500},
                           {202, 40},  {198, 560}, {600, 10},  {190, 300}};
  for (const char* view : views) {
    for (int choice = 1; choice <= 3; ++choice) {
      for (const auto& place : places) {
        testing::StandInHost<NullCanvas> host;
        FormLogic form(host);
        form.Start();
        const std::string script = std::string("menu ") + view + "; click " + std::to_string(choice) +
                                   "; up " + std::to_string(place[0]) + " " + std::to_string(place[1]);
        const ParsedScript parsed = ParseEventScript(script);
        ASSERT_FALSE(parsed.error) << script;
        for (const ScriptEvent& event : parsed.events) RunScriptEvent(form, event);
        const std::string text = DescribePicture(form.State(), place[0], place[1]);
        EXPECT_TRUE(UnreadKanji(text).empty()) << script << ": " << text;
      }
    }
  }
  EXPECT_TRUE(UnreadKanji(DescribePicture(ViewState{}, 0, 0)).empty());
}

TEST(Glossary, EveryTermIsReadAndTranslatedIntoEveryLanguage) {
  EXPECT_GE(GlossaryTerms().size(), 30u);
  EXPECT_EQ(GlossaryLanguages().size(), 6u);
  std::set<std::string_view> seen;
  for (const GlossaryTerm& t : GlossaryTerms()) {
    EXPECT_TRUE(seen.insert(t.term).second) << "twice: " << t.term;
    EXPECT_TRUE(UnreadKanji(t.term).empty()) << t.term;
    EXPECT_EQ(TermsIn(t.term), std::vector<std::string_view>{t.term}) << "another term hides " << t.term;
    for (std::string_view translation : {t.zh, t.pt, t.fil, t.vi, t.en, t.es}) {
      EXPECT_FALSE(translation.empty()) << t.term;
    }
  }
}

std::vector<std::string_view> TermsAfter(const char* script) {
  const testing::ScriptPicture p = testing::PictureAfter(script);
  return ShownTerms(p.state, p.X, p.Y);
}

bool Has(const std::vector<std::string_view>& terms, std::string_view term) {
  return std::find(terms.begin(), terms.end(), term) != terms.end();
}

// What each view shows brings its own terms; terms that belong to the other family's picture do
// not appear (the menus name both families, so their captions' terms are always there).
TEST(Glossary, TermsShownFollowTheView) {
  struct Case {
    const char* script;
    std::vector<std::string_view> shown;
    std::vector<std::string_view> notShown;
  } cases[] = {
      {"", {"関数", "２次関数", "三角関数", "グラフ", "最大", "最小", "最大値", "最小値", "下に凸", "上に凸", "正弦", "余弦", "正接", "範囲", "固定", "移動", "幅", "変化", "位置"},
       {"頂点", "象限", "角度"}},
      {"menu D1; move 364 0", {"頂点", "範囲", "最大値", "最小値", "下に凸"}, {"象限", "ラジアン", "漸近線"}},
      {"menu U3; move 5000 10", {"頂点", "範囲", "最大値", "最小値", "上に凸"}, {"象限"}},
      {"menu S2", {"角度", "象限", "正弦", "値", "度", "グラフ"}, {"頂点", "漸近線"}},
      {"menu C1; click 1; move 100 250", {"角度", "ラジアン", "弧", "度"}, {"頂点"}},
      {"menu T1", {"正接", "漸近線", "破線", "角度", "定義"}, {"頂点"}},
      {"menu S2; move 100 300", {"円", "中心"}, {"象限", "頂点"}},
      {"menu S2; move 150 300", {"x軸", "正の向き"}, {"頂点"}},
      {"menu C1; click 2; move 20 300", {"余弦", "x軸", "負の向き"}, {"象限", "頂点"}},
  };
  for (const Case& c : cases) {
    const std::vector<std::string_view> terms = TermsAfter(c.script);
    for (std::string_view term : c.shown) EXPECT_TRUE(Has(terms, term)) << c.script << ": " << term;
    for (std::string_view term : c.notShown) EXPECT_FALSE(Has(terms, term)) << c.script << ": " << term;
  }
}

TEST(Glossary, JsonHoldsEveryTermWithItsTranslations) {
  const std::string json = GlossaryJson();
  EXPECT_EQ(json.rfind("{\"languages\":[{\"code\":\"zh-Hans\",\"name\":\"中文（简体）\"}", 0), 0u) << json.substr(0, 80);
  EXPECT_NE(json.find("{\"term\":\"頂点\",\"reading\":\"ちょうてん\",\"zh\":\"顶点\",\"pt\":\"vértice\""), std::string::npos);
  std::size_t count = 0;
  for (std::size_t at = json.find("\"term\":"); at != std::string::npos; at = json.find("\"term\":", at + 1)) ++count;
  EXPECT_EQ(count, GlossaryTerms().size());
  EXPECT_EQ(WordReadingsJson().rfind("[[\"", 0), 0u);
}

}  // namespace
}  // namespace kansu
