/*
 * Describes and stores the larger-text setting, and builds the glossary dialog. Each text size
 * maps to a scale factor, a Japanese name and a stored value, and the value read back from
 * QSettings maps to a size again. GlossaryDialog builds a read-only table once, with the term, its
 * reading and one column for each glossary language. ShowTerms refills that table each time it is
 * called.
 */
#include "app/window/reading_supports.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "app/glossary.h"

namespace kansu {

namespace {

QString Text(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Reader and writer each open the same store, organisation and application both "kansu", so a
// value written by RememberTextSize is what RememberedTextSize reads.
QSettings ProgramSettings() { return QSettings(QStringLiteral("kansu"), QStringLiteral("kansu")); }

}  // namespace

double TextScale(TextSize size) {
  switch (size) {
    case TextSize::Large: return 1.25;
    case TextSize::Larger: return 1.5;
    case TextSize::Standard: break;
  }
  // Standard falls through the switch to 1.0.
  return 1.0;
}

QString TextSizeName(TextSize size) {
  switch (size) {
    case TextSize::Large: return QStringLiteral("大");
    case TextSize::Larger: return QStringLiteral("特大");
    case TextSize::Standard: break;
  }
  return QStringLiteral("標準");
}

QString TextSizeValue(TextSize size) {
  switch (size) {
    case TextSize::Large: return QStringLiteral("large");
    case TextSize::Larger: return QStringLiteral("larger");
    case TextSize::Standard: break;
  }
  // Standard has no stored value; RememberTextSize removes the key for it, so an absent key means
  // standard.
  return {};
}

TextSize TextSizeFromValue(const QString& value) {
  if (value == QLatin1String("large")) return TextSize::Large;
  if (value == QLatin1String("larger")) return TextSize::Larger;
  // Any other text, empty or unknown such as "huge", reads as Standard.
  return TextSize::Standard;
}

TextSize RememberedTextSize() {
  return TextSizeFromValue(ProgramSettings().value(QStringLiteral("text")).toString());
}

void RememberTextSize(TextSize size) {
  QSettings settings = ProgramSettings();
  if (size == TextSize::Standard) {
    settings.remove(QStringLiteral("text"));
  } else {
    settings.setValue(QStringLiteral("text"), TextSizeValue(size));
  }
  // Writes the change to storage now rather than when the settings object is destroyed.
  settings.sync();
}

GlossaryDialog::GlossaryDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("GlossaryDialog"));
  setWindowTitle(QStringLiteral("用語集"));
  auto* layout = new QVBoxLayout(this);
  table_ = new QTableWidget(this);
  table_->setObjectName(QStringLiteral("GlossaryTable"));
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->verticalHeader()->setVisible(false);
  QStringList headers = {QStringLiteral("用語"), QStringLiteral("読み方")};
  for (const GlossaryLanguage& language : GlossaryLanguages()) headers << Text(language.name);
  // The column count is two plus the number of languages; ShowTerms spans headings across it and
  // limits its cells by it.
  table_->setColumnCount(static_cast<int>(headers.size()));
  table_->setHorizontalHeaderLabels(headers);
  table_->setAccessibleName(QStringLiteral("用語集"));
  layout->addWidget(table_);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* close = buttons->addButton(QStringLiteral("閉じる"), QDialogButtonBox::RejectRole);
  close->setDefault(true);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  resize(1000, 600);
}

void GlossaryDialog::ShowTerms(const std::vector<std::string_view>& shown) {
  const auto isShown = [&](std::string_view term) {
    return std::find(shown.begin(), shown.end(), term) != shown.end();
  };
  // Drops the previous rows, so a second call rebuilds the table instead of appending duplicates.
  table_->setRowCount(0);
  const int columns = table_->columnCount();
  const auto addHeading = [&](const QString& title) {
    const int row = table_->rowCount();
    table_->insertRow(row);
    auto* item = new QTableWidgetItem(title);
    QFont bold = item->font();
    bold.setBold(true);
    item->setFont(bold);
    table_->setItem(row, 0, item);
    // The heading fills column 0 and spans every column, so it reads as one row across the table.
    table_->setSpan(row, 0, 1, columns);
  };
  const auto addTerms = [&](bool onScreen) {
    for (const GlossaryTerm& t : GlossaryTerms()) {
      // Each call scans all terms and keeps those whose presence in `shown` equals `onScreen`, so
      // the two calls list each term exactly once. Membership is a linear search, costing terms
      // times shown.
      if (isShown(t.term) != onScreen) continue;
      const int row = table_->rowCount();
      table_->insertRow(row);
      const std::string_view cells[] = {t.term, t.reading, t.zh, t.pt, t.fil, t.vi, t.en, t.es};
      // Cells fill the columns left to right in this fixed order. Columns beyond the eight cells
      // stay empty, and cells beyond the column count are dropped.
      for (int c = 0; c < columns && c < static_cast<int>(std::size(cells)); ++c) {
        table_->setItem(row, c, new QTableWidgetItem(Text(cells[c])));
      }
    }
  };
  addHeading(QStringLiteral("この画面の用語"));
  addTerms(true);
  addHeading(QStringLiteral("ほかの用語"));
  addTerms(false);
  table_->resizeColumnsToContents();
}

}  // namespace kansu
