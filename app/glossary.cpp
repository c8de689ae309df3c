#include "app/glossary.h"

#include <algorithm>
#include <cstddef>

#include "app/form_layout.h"
#include "app/form_logic.h"
#include "app/picture_description.h"

namespace kansu {

namespace {

// Where the translations come from (written from the translator's knowledge of each country's
// school mathematics; no term was coined for this table):
// - 中文（简体）: the terms of the mainland's junior and senior secondary mathematics textbooks
//   (人民教育出版社 editions, following the national curriculum standards): 二次函数, 定义域,
//   开口向上, 对称轴, 单位圆, 正弦, 余弦, 正切, 渐近线.
// - Português: the terms of Brazilian school mathematics (the BNCC's Ensino Fundamental and Médio,
//   as its textbooks write them): função quadrática, concavidade voltada para cima, eixo das
//   abscissas, circunferência trigonométrica, cosseno. Brazilians are the Portuguese speakers in
//   Japanese schools, so Brazilian spelling (cosseno, not co-seno).
// - Filipino: the Philippines' K to 12 mathematics is taught in English from Grade 4; the Filipino
//   words are those of the Department of Education's Filipino-language learning materials and the
//   Komisyon sa Wikang Filipino's glossaries (punsiyon, bertise, kuwadrante); sine, cosine and
//   tangent stay English there.
// - Tiếng Việt: the terms of Vietnam's national textbooks (Sách giáo khoa Toán 9 and 10, the
//   general education programme): hàm số bậc hai, tập xác định, bề lõm, trục hoành, đường tròn
//   lượng giác, góc phần tư.
// - English: secondary-school mathematics terms (GCSE / A level and US Algebra 2 and Precalculus
//   usage); "concave up" for 下に凸.
// - Español: the terms of Latin American secondary mathematics (Peru's Currículo Nacional and its
//   textbooks; Peru and Bolivia are the Spanish speakers in Japanese schools): función
//   cuadrática, cóncava hacia arriba, circunferencia trigonométrica, cuadrante.
constexpr GlossaryTerm kTerms[] = {
    // term, reading, 中文, Português, Filipino, Tiếng Việt, English, Español
    {"関数", "かんすう", "函数", "função", "punsiyon", "hàm số", "function", "función"},
    {"２次関数", "にじかんすう", "二次函数", "função quadrática (do 2º grau)", "punsiyong kuwadratiko",
     "hàm số bậc hai", "quadratic function", "función cuadrática"},
    {"三角関数", "さんかくかんすう", "三角函数", "funções trigonométricas", "punsiyong trigonometriko",
     "hàm số lượng giác", "trigonometric functions", "funciones trigonométricas"},
    {"グラフ", "", "图像（函数的图像）", "gráfico", "grap (talangguhit)", "đồ thị", "graph", "gráfica"},
    {"最大値", "さいだいち", "最大值", "valor máximo", "pinakamataas na halaga (maximum)",
     "giá trị lớn nhất", "maximum (value)", "valor máximo"},
    {"最小値", "さいしょうち", "最小值", "valor mínimo", "pinakamababang halaga (minimum)",
     "giá trị nhỏ nhất", "minimum (value)", "valor mínimo"},
    {"最大", "さいだい", "最大", "máximo", "pinakamataas", "lớn nhất", "maximum", "máximo"},
    {"最小", "さいしょう", "最小", "mínimo", "pinakamababa", "nhỏ nhất", "minimum", "mínimo"},
    {"範囲", "はんい", "范围（区间）", "intervalo", "saklaw (interval)", "khoảng, đoạn", "interval (range)",
     "intervalo"},
    {"定義域", "ていぎいき", "定义域", "domínio", "dominyo", "tập xác định", "domain", "dominio"},
    {"下に凸", "したにとつ", "开口向上（下凸）", "concavidade voltada para cima", "nakabukas pataas",
     "bề lõm quay lên trên", "concave up (opens upward)", "cóncava hacia arriba"},
    {"上に凸", "うえにとつ", "开口向下（上凸）", "concavidade voltada para baixo", "nakabukas pababa",
     "bề lõm quay xuống dưới", "concave down (opens downward)", "cóncava hacia abajo"},
    {"頂点", "ちょうてん", "顶点", "vértice", "bertise (taluktok)", "đỉnh", "vertex", "vértice"},
    {"軸", "じく", "轴（对称轴）", "eixo (eixo de simetria)", "aksis", "trục (trục đối xứng)",
     "axis (axis of symmetry)", "eje (eje de simetría)"},
    {"x軸", "エックスじく", "x轴", "eixo x (eixo das abscissas)", "x-aksis", "trục hoành (trục Ox)", "x-axis",
     "eje x (eje de abscisas)"},
    {"y軸", "ワイじく", "y轴", "eixo y (eixo das ordenadas)", "y-aksis", "trục tung (trục Oy)", "y-axis",
     "eje y (eje de ordenadas)"},
    {"両端", "りょうたん", "两端（端点）", "extremos", "magkabilang dulo", "hai đầu mút", "both endpoints",
     "extremos"},
    {"左端", "ひだりはし", "左端点", "extremo esquerdo", "kaliwang dulo", "đầu mút trái", "left endpoint",
     "extremo izquierdo"},
    {"右端", "みぎはし", "右端点", "extremo direito", "kanang dulo", "đầu mút phải", "right endpoint",
     "extremo derecho"},
    {"幅", "はば", "宽度（区间长度）", "amplitude (do intervalo)", "lapad", "độ dài (khoảng)", "width",
     "amplitud (del intervalo)"},
    {"曲線", "きょくせん", "曲线", "curva", "kurba", "đường cong", "curve", "curva"},
    {"値", "あたい", "值", "valor", "halaga", "giá trị", "value", "valor"},
    {"角度", "かくど", "角（角的大小）", "ângulo (medida do ângulo)", "anggulo (sukat ng anggulo)",
     "góc (số đo góc)", "angle", "ángulo"},
    {"度", "ど", "度", "grau", "digri", "độ", "degree", "grado"},
    {"ラジアン", "", "弧度", "radiano", "radyan", "radian", "radian", "radián"},
    {"弧", "こ", "弧", "arco", "arko", "cung", "arc", "arco"},
    {"円", "えん", "圆", "circunferência", "bilog", "đường tròn", "circle", "circunferencia"},
    {"単位円", "たんいえん", "单位圆", "circunferência trigonométrica", "bilog na yunit (unit circle)",
     "đường tròn lượng giác", "unit circle", "circunferencia trigonométrica (unitaria)"},
    {"中心", "ちゅうしん", "圆心（中心）", "centro", "sentro (gitna)", "tâm", "centre", "centro"},
    {"正弦", "せいげん", "正弦", "seno", "sine", "sin", "sine", "seno"},
    {"余弦", "よげん", "余弦", "cosseno", "cosine", "côsin", "cosine", "coseno"},
    {"正接", "せいせつ", "正切", "tangente", "tangent", "tang (tan)", "tangent", "tangente"},
    {"象限", "しょうげん", "象限", "quadrante", "kuwadrante", "góc phần tư", "quadrant", "cuadrante"},
    {"正の向き", "せいのむき", "正方向", "sentido positivo", "positibong direksiyon", "chiều dương",
     "positive direction", "sentido positivo"},
    {"負の向き", "ふのむき", "负方向", "sentido negativo", "negatibong direksiyon", "chiều âm",
     "negative direction", "sentido negativo"},
    {"定義", "ていぎ", "定义", "definição", "depinisyon", "định nghĩa (xác định)", "definition (defined)",
     "definición"},
    {"漸近線", "ぜんきんせん", "渐近线", "assíntota", "asimptota", "đường tiệm cận", "asymptote", "asíntota"},
    {"破線", "はせん", "虚线", "linha tracejada", "putol-putol na linya", "nét đứt", "dashed line",
     "línea discontinua"},
    {"移動", "いどう", "平移（移动）", "translação (deslocamento)", "paglipat", "tịnh tiến (di chuyển)",
     "translation (moving)", "traslación (desplazamiento)"},
    {"固定", "こてい", "固定", "fixo", "nakapirmi", "cố định", "fixed", "fijo"},
    {"変化", "へんか", "变化", "variação", "pagbabago", "thay đổi", "change", "variación"},
    {"位置", "いち", "位置", "posição", "posisyon", "vị trí", "position", "posición"},
};

constexpr GlossaryLanguage kLanguages[] = {
    {"zh-Hans", "中文（简体）"}, {"pt", "Português"}, {"fil", "Filipino"},
    {"vi", "Tiếng Việt"},       {"en", "English"},   {"es", "Español"},
};

void AppendString(std::string& out, std::string_view text) {
  out += '"';
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  out += '"';
}

void AddMenuCaptions(std::span<const FormMenuItem> items, std::vector<std::string>& texts) {
  for (const FormMenuItem& item : items) {
    texts.emplace_back(item.caption);
    AddMenuCaptions(item.items, texts);
  }
}

}  // namespace

std::span<const GlossaryTerm> GlossaryTerms() { return kTerms; }
std::span<const GlossaryLanguage> GlossaryLanguages() { return kLanguages; }

std::vector<std::string_view> TermsIn(std::string_view text) {
  std::vector<bool> found(std::size(kTerms), false);
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t best = std::size(kTerms);
    for (std::size_t i = 0; i < std::size(kTerms); ++i) {
      const std::string_view term = kTerms[i].term;
      if (text.substr(at, term.size()) == term &&
          (best == std::size(kTerms) || term.size() > kTerms[best].term.size())) {
        best = i;
      }
    }
    if (best == std::size(kTerms)) {
      ++at;
      continue;
    }
    found[best] = true;
    at += kTerms[best].term.size();
  }
  std::vector<std::string_view> terms;
  for (std::size_t i = 0; i < std::size(kTerms); ++i) {
    if (found[i]) terms.push_back(kTerms[i].term);
  }
  return terms;
}

std::vector<std::string> ShownTexts(const ViewState& state, int X, int Y) {
  const FormLayout& form = MainFormLayout();
  std::vector<std::string> texts;
  texts.emplace_back(form.caption);
  AddMenuCaptions(form.menuBar, texts);
  if (IsTrigMode(state.ViewMode)) {
    const int function = std::clamp(state.ViewMode / 100 - 1, 0, 2);
    texts.emplace_back(kAngleChoiceCaption);
    texts.emplace_back(kFunctionChoiceCaptions[static_cast<std::size_t>(function)]);
    texts.emplace_back(kGraphChoiceCaption);
  } else {
    for (std::string_view caption : kQuadraticChoiceCaptions) texts.emplace_back(caption);
  }
  if (IsQuadraticMode(state.ViewMode)) texts.emplace_back(form.drawingArea.hint);
  texts.push_back(DescribePicture(state, X, Y));
  return texts;
}

std::vector<std::string_view> ShownTerms(const ViewState& state, int X, int Y) {
  std::string all;
  for (const std::string& text : ShownTexts(state, X, Y)) all += text + "\n";
  return TermsIn(all);
}

std::string GlossaryJson() {
  std::string out = "{\"languages\":[";
  for (std::size_t i = 0; i < std::size(kLanguages); ++i) {
    if (i) out += ',';
    out += "{\"code\":";
    AppendString(out, kLanguages[i].code);
    out += ",\"name\":";
    AppendString(out, kLanguages[i].name);
    out += '}';
  }
  out += "],\"terms\":[";
  for (std::size_t i = 0; i < std::size(kTerms); ++i) {
    const GlossaryTerm& t = kTerms[i];
    if (i) out += ',';
    const std::pair<const char*, std::string_view> fields[] = {
        {"term", t.term}, {"reading", t.reading}, {"zh", t.zh}, {"pt", t.pt},
        {"fil", t.fil},   {"vi", t.vi},           {"en", t.en}, {"es", t.es}};
    out += '{';
    bool first = true;
    for (const auto& [name, value] : fields) {
      if (!first) out += ',';
      first = false;
      out += '"';
      out += name;
      out += "\":";
      AppendString(out, value);
    }
    out += '}';
  }
  out += "]}";
  return out;
}

}  // namespace kansu
