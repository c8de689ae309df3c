#include "app/picture_description.h"

#include <climits>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/form_logic.h"
#include "canvas/null_canvas.h"
#include "support/picture_after.h"
#include "support/stand_in_host.h"
#include "tools/event_script.h"
#include "tools/script_runner.h"

namespace kansu {
namespace {

// The text for the picture a script leaves: the state after the script, at the last redraw's
// position (a command's (100, 10) or the last movement's).
std::string DescribeAfter(const char* script) {
  const testing::ScriptPicture p = testing::PictureAfter(script);
  return DescribePicture(p.state, p.X, p.Y);
}

// The table of scripts and texts that kansu-render's builds are also checked against.
struct Case {
  std::string script;
  std::string expected;
};

std::vector<Case> ReadCases() {
  std::ifstream file(KANSU_SOURCE_DIR "/tests/app/picture_descriptions.tsv");
  std::vector<Case> cases;
  std::string line;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#') continue;
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    cases.push_back({line.substr(0, tab), line.substr(tab + 1)});
  }
  return cases;
}

TEST(PictureDescriptionTest, SaysWhatThePictureShows) {
  const std::vector<Case> cases = ReadCases();
  ASSERT_GE(cases.size(), 40u) << "the table of descriptions was not read";
  for (const Case& c : cases) {
    EXPECT_EQ(DescribeAfter(c.script.c_str()), c.expected) << c.script;
  }
}

// The sentences of a text: what lies before each "。".
std::vector<std::string> Sentences(const std::string& text) {
  std::vector<std::string> sentences;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("。", start)) != std::string::npos; start = end + 3) {
    sentences.push_back(text.substr(start, end - start));
  }
  if (start < text.size()) sentences.push_back(text.substr(start));
  return sentences;
}

// One register, as the help speaks: every sentence ends in です or ます (ません), and no number
// carries a hyphen for its sign.
void ExpectOneRegister(const std::string& text, const std::string& script) {
  EXPECT_TRUE(text.ends_with("。")) << script << "\n" << text;
  EXPECT_EQ(text.find('-'), std::string::npos) << script << "\n" << text;
  for (const std::string& sentence : Sentences(text)) {
    EXPECT_TRUE(sentence.ends_with("です") || sentence.ends_with("ます") || sentence.ends_with("ません"))
        << script << "\n" << sentence;
  }
}

constexpr const char* kQuadratic = "２次関数の最大・最小、";
constexpr const char* kTrig = "三角関数のグラフ、";

TEST(PictureDescriptionTest, TheTableSpeaksInOneRegister) {
  for (const Case& c : ReadCases()) ExpectOneRegister(c.expected, c.script);
}

// Any pointer position gives a text of the view in one register, with no "nan" or "inf" in it.
TEST(PictureDescriptionTest, AnyPositionGivesADefinedText) {
  constexpr int kFar[] = {INT_MIN, -1000000, -1, 0, 99, 100, 101, 299, 300, 301, 729, 1000000,
                          INT_MAX};
  for (const auto& [command, start] :
       {std::pair{"D1", kQuadratic}, std::pair{"U2", kQuadratic}, std::pair{"D3", kQuadratic},
        std::pair{"U3", kQuadratic}, std::pair{"S2", kTrig}, std::pair{"C1", kTrig},
        std::pair{"T1", kTrig}}) {
    for (int choice = 1; choice <= 3; ++choice) {
      for (int x : kFar) {
        for (int y : kFar) {
          const std::string script = std::string("menu ") + command + "; click " +
                                     std::to_string(choice) + "; move " + std::to_string(x) +
                                     " " + std::to_string(y);
          const std::string text = DescribeAfter(script.c_str());
          EXPECT_EQ(text.rfind(start, 0), 0u) << script << "\n" << text;
          EXPECT_EQ(text.find("nan"), std::string::npos) << script << "\n" << text;
          EXPECT_EQ(text.find("inf"), std::string::npos) << script << "\n" << text;
          ExpectOneRegister(text, script);
        }
      }
    }
  }
}

TEST(PictureDescriptionTest, TheTitleIsTheViewOrTheProgram) {
  ViewState state;
  EXPECT_EQ(PictureTitle(state), "関数のグラフ");
  state.ViewMode = 22;
  EXPECT_EQ(PictureTitle(state), "２次関数の最大・最小、グラフ固定・範囲の幅が変化、上に凸");
  state.ViewMode = 300;
  EXPECT_EQ(PictureTitle(state), "三角関数のグラフ、正接（ＴＡＮ）");
}

// The host hears of a view opening once per command, after its first picture; movements,
// releases and clicks open no view.
TEST(PictureDescriptionTest, HostHearsOfEachViewOpening) {
  testing::StandInHost<NullCanvas> host;
  FormLogic form(host);
  form.Start();
  for (const MenuCommand& command : kMenuCommands) {
    host.redraws.clear();
    host.viewsOpened = 0;
    (form.*command.handler)();
    EXPECT_EQ(host.redraws.size(), 1u) << command.name;
    EXPECT_EQ(host.viewsOpened, 1) << command.name;
    form.CheckChoice(0);
    form.Image1MouseMove(5, 5);
    form.Image1MouseUp(MouseButton::Left, 5, 5);
    EXPECT_EQ(host.redraws.size(), 2u) << command.name;
    EXPECT_EQ(host.viewsOpened, 1) << command.name;
  }
}

}  // namespace
}  // namespace kansu
