#include "app/picture_description.h"

#include <climits>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "app/form_logic.h"
#include "canvas/null_canvas.h"
#include "support/stand_in_host.h"
#include "tools/event_script.h"
#include "tools/script_runner.h"

namespace kansu {
namespace {

// The text for the picture a script leaves: the state after the script, at the last redraw's
// position (a command's (100, 10) or the last movement's).
std::string DescribeAfter(const char* script) {
  testing::StandInHost<NullCanvas> host;
  FormLogic form(host);
  form.Start();
  const ParsedScript parsed = ParseEventScript(script);
  EXPECT_FALSE(parsed.error) << script;
  for (const ScriptEvent& event : parsed.events) RunScriptEvent(form, event);
  if (host.redraws.empty()) return DescribePicture(form.State(), 0, 0);
  return DescribePicture(form.State(), host.redraws.back().first, host.redraws.back().second);
}

#define QUADRATIC "２次関数の最大・最小、"
#define TRIG "三角関数のグラフ、"

struct Case {
  const char* script;
  const char* expected;
};

// Each case is named by its script; the expected texts were checked against the labels' and the
// marker's places that the views' own tests pin (the first frame of D1 labels "最小値" at
// (290, 54) with "最大値" far above the area; pointer 364 in D1 is centred, 363 is not; ...).
const Case kCases[] = {
    {"", "図はまだない。メニューから表示を選ぶと、ここに図が描かれる。"},
    {"move 300 200", "図はまだない。メニューから表示を選ぶと、ここに図が描かれる。"},

    // The first picture of each quadratic view: one label far outside the area.
    {"menu D1", QUADRATIC "範囲固定・グラフ移動、下に凸、「最大値と最小値」を表示。頂点は x=100、範囲は x=280 から 450 まで。最大値は範囲の右端で、印は図の外。最小値は範囲の左端。"},
    {"menu U1", QUADRATIC "範囲固定・グラフ移動、上に凸、「最大値と最小値」を表示。頂点は x=100、範囲は x=285 から 445 まで。最大値は範囲の左端。最小値は範囲の右端で、印は図の外。"},
    {"menu D2", QUADRATIC "グラフ固定・範囲の幅が変化、下に凸、「最大値と最小値」を表示。頂点は x=365、範囲は x=100 から 285 まで。最大値は範囲の左端で、印は図の外。最小値は範囲の右端。"},
    {"menu U2", QUADRATIC "グラフ固定・範囲の幅が変化、上に凸、「最大値と最小値」を表示。頂点は x=365、範囲は x=100 から 280 まで。最大値は範囲の右端。最小値は範囲の左端で、印は図の外。"},
    {"menu D3", QUADRATIC "グラフ固定・範囲の位置が移動、下に凸、「最大値と最小値」を表示。頂点は x=365、範囲は x=100 から 230 まで。最大値は範囲の左端で、印は図の外。最小値は範囲の右端。"},
    {"menu U3", QUADRATIC "グラフ固定・範囲の位置が移動、上に凸、「最大値と最小値」を表示。頂点は x=365、範囲は x=100 から 230 まで。最大値は範囲の右端。最小値は範囲の左端で、印は図の外。"},

    // Centred: mode 1 within one column of 365, modes 2 and 3 with the ends summing to 729..731.
    {"menu D1; move 364 0", QUADRATIC "範囲固定・グラフ移動、下に凸、「最大値と最小値」を表示。頂点は x=364、範囲は x=280 から 450 まで。最大値は範囲の両端。最小値は頂点。"},
    {"menu D1; move 363 0", QUADRATIC "範囲固定・グラフ移動、下に凸、「最大値と最小値」を表示。頂点は x=363、範囲は x=280 から 450 まで。最大値は範囲の右端。最小値は頂点。"},
    {"menu D2; up 280 0; move 449 0", QUADRATIC "グラフ固定・範囲の幅が変化、下に凸、「最大値と最小値」を表示。頂点は x=365、範囲は x=280 から 449 まで。最大値は範囲の両端。最小値は頂点。"},
    {"menu D2; up 280 0; move 452 0", QUADRATIC "グラフ固定・範囲の幅が変化、下に凸、「最大値と最小値」を表示。頂点は x=365、範囲は x=280 から 452 まで。最大値は範囲の右端。最小値は頂点。"},
    // The flat top of the truncated convex-up curve puts "最大値" at column 357: still the vertex.
    {"menu U3; move 300 0", QUADRATIC "グラフ固定・範囲の位置が移動、上に凸、「最大値と最小値」を表示。頂点は x=365、範囲は x=300 から 430 まで。最大値は頂点。最小値は範囲の両端。"},
    {"menu U1; click 2; move 365 0", QUADRATIC "範囲固定・グラフ移動、上に凸、「最大値のみ」を表示。頂点は x=365、範囲は x=285 から 445 まで。最大値は頂点。"},
    {"menu U1; click 3; move 365 0", QUADRATIC "範囲固定・グラフ移動、上に凸、「最小値のみ」を表示。頂点は x=365、範囲は x=285 から 445 まで。最小値は範囲の両端。"},
    {"menu D1; up 365 0; move 365 0", QUADRATIC "範囲固定・グラフ移動、下に凸、「最大値と最小値」を表示。頂点は x=365、範囲は x=365 の1列。最大値は範囲の1列。最小値は範囲の1列。"},

    // Ranges beyond the area: the search stops at its edge; a curve above the area has no minimum.
    {"menu D3; move 600 0", QUADRATIC "グラフ固定・範囲の位置が移動、下に凸、「最大値と最小値」を表示。頂点は x=365、範囲は x=600 から 730 まで（右端は図の外）。最大値は図の右の縁（範囲は図の外まで続く）で、印は図の外。最小値の印はない（範囲の曲線が図の中にない）。"},
    {"menu D3; move 2000 0", QUADRATIC "グラフ固定・範囲の位置が移動、下に凸、「最大値と最小値」を表示。頂点は x=365、範囲は x=2000 から 2130 まで（図の外）。最大値の印はない（範囲の曲線が図の中にない）。最小値の印はない（範囲の曲線が図の中にない）。"},
    {"menu U1; up -100 0; move 800 0", QUADRATIC "範囲固定・グラフ移動、上に凸、「最大値と最小値」を表示。頂点は x=800（図の外）、範囲は x=-100 から 830 まで（両端とも図の外）。最大値は図の右の縁（範囲は図の外まで続く）。最小値は図の左の縁（範囲は図の外まで続く）で、印は図の外。"},

    // The first picture of each trigonometric view: pointer (100, 10), pi/2; the arc stops at the
    // step just above 1.5, and the tangent view holds the angle.
    {"menu S2", TRIG "正弦（ＳＩＮ）、「グラフ」を表示。角度は約86度（約0.48π）、第1象限。正弦の値は約1.00。グラフは0度からこの角度まで。"},
    {"menu C1", TRIG "余弦（ＣＯＳ）、「グラフ」を表示。角度は約86度（約0.48π）、第1象限。余弦の値は約0.07。グラフは0度からこの角度まで。"},
    {"menu T1", TRIG "正接（ＴＡＮ）、「グラフ」を表示。ポインタが円の中心の真上に近く、90度の正接は定義されないので、角度は90度の手前で止めている。角度は約86度（約0.48π）、第1象限。正接の値は約14.10。グラフは0度からこの角度まで。漸近線（破線）は90度。"},

    // The three choices at atan 1: the value choice at the angle itself, the others at the step.
    {"menu S2; click 1; move 180 220", TRIG "正弦（ＳＩＮ）、「角度(ラジアン)」を表示。角度は約40度（約0.22π）、第1象限。弧の長さは0.7ラジアン。"},
    {"menu S2; click 2; move 180 220", TRIG "正弦（ＳＩＮ）、「正弦」を表示。角度は約45度（約4分のπ）、第1象限。正弦の値は約0.71。"},
    {"menu S2; move 180 220", TRIG "正弦（ＳＩＮ）、「グラフ」を表示。角度は約40度（約0.22π）、第1象限。正弦の値は約0.64。グラフは0度からこの角度まで。"},
    // The axes: exact angles, exact values.
    {"menu S2; click 2; move 100 0", TRIG "正弦（ＳＩＮ）、「正弦」を表示。角度は90度（2分のπ）、y軸の正の向き。正弦の値は1。"},
    {"menu C1; click 2; move 20 300", TRIG "余弦（ＣＯＳ）、「余弦」を表示。角度は180度（π）、x軸の負の向き。余弦の値は-1。"},
    {"menu C1; move 20 300", TRIG "余弦（ＣＯＳ）、「グラフ」を表示。角度は約178度（約0.99π）、第2象限。余弦の値は約-1.00。グラフは0度からこの角度まで。"},
    {"menu S2; move 100 599", TRIG "正弦（ＳＩＮ）、「グラフ」を表示。角度は約269度（約1.50π）、第3象限。正弦の値は約-1.00。グラフは0度からこの角度まで。"},
    {"menu S2; move 729 301", TRIG "正弦（ＳＩＮ）、「グラフ」を表示。角度は約355度（約1.97π）、第4象限。正弦の値は約-0.08。グラフは0度からこの角度まで。"},
    // The pointer on the circle's centre has no direction: the sine and cosine views draw angle 0.
    {"menu S2; move 100 300", TRIG "正弦（ＳＩＮ）、「グラフ」を表示。ポインタが円の中心にあり向きがないので、角度は0度とする。角度は0度、x軸の正の向き。正弦の値は0。グラフは0度からこの角度まで。"},
    {"menu C1; move 100 300", TRIG "余弦（ＣＯＳ）、「グラフ」を表示。ポインタが円の中心にあり向きがないので、角度は0度とする。角度は0度、x軸の正の向き。余弦の値は1。グラフは0度からこの角度まで。"},

    // The hold near the vertical: up to 9 px either side of x = 100, the centre included, and at
    // or below the centre's level held below.
    {"menu T1; move 109 250", TRIG "正接（ＴＡＮ）、「グラフ」を表示。ポインタが円の中心の真上に近く、90度の正接は定義されないので、角度は90度の手前で止めている。角度は約86度（約0.48π）、第1象限。正接の値は約14.10。グラフは0度からこの角度まで。漸近線（破線）は90度。"},
    {"menu T1; move 110 250", TRIG "正接（ＴＡＮ）、「グラフ」を表示。角度は約74度（約0.41π）、第1象限。正接の値は約3.60。グラフは0度からこの角度まで。漸近線（破線）は90度。"},
    {"menu T1; move 100 300", TRIG "正接（ＴＡＮ）、「グラフ」を表示。ポインタが円の中心の真下に近く、270度の正接は定義されないので、角度は270度の手前で止めている。角度は約264度（約1.46π）、第3象限。正接の値は約8.86。グラフは0度からこの角度まで。漸近線（破線）は90度と270度。"},
    {"menu T1; move 105 300", TRIG "正接（ＴＡＮ）、「グラフ」を表示。ポインタが円の中心の真下に近く、270度の正接は定義されないので、角度は270度の手前で止めている。角度は約264度（約1.46π）、第3象限。正接の値は約8.86。グラフは0度からこの角度まで。漸近線（破線）は90度と270度。"},
    {"menu T1; click 2; move 100 10", TRIG "正接（ＴＡＮ）、「正接」を表示。ポインタが円の中心の真上に近く、90度の正接は定義されないので、角度は90度の手前で止めている。角度は約87度（約0.48π）、第1象限。正接の値は約19.98。漸近線（破線）は90度。"},
    {"menu T1; click 1; move 105 400", TRIG "正接（ＴＡＮ）、「角度(ラジアン)」を表示。ポインタが円の中心の真下に近く、270度の正接は定義されないので、角度は270度の手前で止めている。角度は約264度（約1.46π）、第3象限。弧の長さは4.6ラジアン。漸近線（破線）は90度と270度。"},
    {"menu T1; click 2; move 130 200", TRIG "正接（ＴＡＮ）、「正接」を表示。角度は約73度（約0.41π）、第1象限。正接の値は約3.33。漸近線（破線）は90度。"},
    // Just past the vertical, not held: the step just above 1.6, a large negative tangent.
    {"menu T1; move 90 0", TRIG "正接（ＴＡＮ）、「グラフ」を表示。角度は約92度（約0.51π）、第2象限。正接の値は約-34.23。グラフは0度からこの角度まで。漸近線（破線）は90度。"},
    {"menu T1; move 50 350", TRIG "正接（ＴＡＮ）、「グラフ」を表示。角度は約223度（約1.24π）、第3象限。正接の値は約0.95。グラフは0度からこの角度まで。漸近線（破線）は90度と270度。"},
};

TEST(PictureDescriptionTest, SaysWhatThePictureShows) {
  for (const Case& c : kCases) {
    EXPECT_EQ(DescribeAfter(c.script), c.expected) << c.script;
  }
}

// Any pointer position gives a text of the view, with no "nan" or "inf" in it.
TEST(PictureDescriptionTest, AnyPositionGivesADefinedText) {
  constexpr int kFar[] = {INT_MIN, -1000000, -1, 0, 99, 100, 101, 299, 300, 301, 729, 1000000,
                          INT_MAX};
  for (const auto& [command, start] :
       {std::pair{"D1", QUADRATIC}, std::pair{"U2", QUADRATIC}, std::pair{"D3", QUADRATIC},
        std::pair{"S2", TRIG}, std::pair{"C1", TRIG}, std::pair{"T1", TRIG}}) {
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
        }
      }
    }
  }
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
