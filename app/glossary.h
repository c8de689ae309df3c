#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/view_state.h"

namespace kansu {

// The terms of mathematics the program shows (menus, choice buttons, the picture's labels and the
// picture's description), for students learning Japanese: each with its reading and the term the
// school mathematics of the students' first languages uses for it. The Japanese comes first in
// every front end.
struct GlossaryTerm {
  std::string_view term;     // as the program writes it ("２次関数", "x軸")
  std::string_view reading;  // hiragana (katakana for a loanword or a letter)
  std::string_view zh;       // Chinese, simplified characters
  std::string_view pt;       // Português
  std::string_view fil;      // Filipino
  std::string_view vi;       // Tiếng Việt
  std::string_view en;       // English
  std::string_view es;       // Español
};

std::span<const GlossaryTerm> GlossaryTerms();

// The languages of a term's translations, in the order of the struct: code and name as the
// language's own speakers write it.
struct GlossaryLanguage {
  std::string_view code;
  std::string_view name;
};
std::span<const GlossaryLanguage> GlossaryLanguages();

// The glossary's terms found in a text, in the order of the glossary, each once. The text is
// read longest term first at each place, so "最大値" is not also "値".
std::vector<std::string_view> TermsIn(std::string_view text);

// Every text the form shows with this picture: the title, the menus' captions (the bar and the
// items they open), the choice buttons' captions of the view's family, the hint where the view
// switches it on, and the picture's description for DrawView(state, X, Y).
std::vector<std::string> ShownTexts(const ViewState& state, int X, int Y);

// The glossary's terms in those texts.
std::vector<std::string_view> ShownTerms(const ViewState& state, int X, int Y);

// The glossary as JSON (UTF-8): {"languages":[{"code":S,"name":S}...],
// "terms":[{"term":S,"reading":S,"zh":S,"pt":S,"fil":S,"vi":S,"en":S,"es":S}...]}.
std::string GlossaryJson();

}  // namespace kansu
