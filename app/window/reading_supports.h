#pragma once

#include <QDialog>
#include <QString>

#include <string_view>
#include <vector>

class QTableWidget;

namespace kansu {

// The larger text for everything outside the picture: the menus, the choice buttons, the hint
// and the dialogs. Remembered in the program's settings (QSettings "kansu"/"kansu", key "text":
// "large" or "larger"; absent: standard), as the page remembers it.
enum class TextSize { Standard, Large, Larger };

// 1, 1.25 or 1.5.
double TextScale(TextSize size);
// "標準", "大", "特大".
QString TextSizeName(TextSize size);
// The setting's value: empty for standard, "large", "larger"; any other value is standard.
QString TextSizeValue(TextSize size);
TextSize TextSizeFromValue(const QString& value);

TextSize RememberedTextSize();
void RememberTextSize(TextSize size);

// The glossary of the program's terms for students learning Japanese (app/glossary.h): a table of
// the term, its reading and its translations, the Japanese first, the terms of the picture on the
// screen (`shown`) first under their own heading row. Closed by its button or Escape.
class GlossaryDialog final : public QDialog {
 public:
  explicit GlossaryDialog(QWidget* parent);
  // Fills the table again for the picture now on the screen.
  void ShowTerms(const std::vector<std::string_view>& shown);
  QTableWidget* Table() const { return table_; }

 private:
  QTableWidget* table_ = nullptr;
};

}  // namespace kansu
