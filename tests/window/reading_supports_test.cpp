// The desktop's reading supports: the larger text for everything outside the picture, remembered
// in the program's settings, and the glossary dialog on F2.
#include "app/window/reading_supports.h"

#include <QApplication>
#include <QFontInfo>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QSettings>
#include <QTableWidget>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/glossary.h"
#include "app/window/tform1.h"

namespace kansu {
namespace {

// Tests the window's text size and its glossary. Ctrl with plus, equals, minus or zero steps the
// size among standard, large and larger. Each step is stored under the settings key "text" and
// scales the choice buttons, the menu bar and the application font, while the drawing area keeps
// its place. A stored value picks the size for the next window, and F2 opens a glossary table that
// lists the current picture's terms first. Each case starts and ends with cleared settings.
const char* const kAssets = KANSU_SOURCE_DIR "/assets";

// Builds the QString from the view's pointer and length, so the text needs no terminating zero.
QString Q(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

class ReadingSupportsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test main points the settings at a temporary folder; each case starts with none.
    QSettings(QStringLiteral("kansu"), QStringLiteral("kansu")).clear();
  }
  void TearDown() override {
    // The application's face back to standard for the other suites' windows.
    if (form) form->SetTextSize(TextSize::Standard, false);
    // The window is destroyed before the settings are cleared, so anything written while it closes
    // is cleared too.
    form.reset();
    QSettings(QStringLiteral("kansu"), QStringLiteral("kansu")).clear();
  }
  // Built by each test itself, because one case must store a size in the settings before the
  // window is constructed.
  std::unique_ptr<TForm1> form;
};

TEST_F(ReadingSupportsTest, TheTextSizeStepsByKeyIsRememberedAndLeavesThePictureWhereItIs) {
  form = std::make_unique<TForm1>(nullptr, kAssets);
  const QRect area = form->Image1->geometry();
  const QSize surface = form->Image1->size();
  // Standard pixel sizes, taken before any step; each step's menu and application sizes are
  // compared with these times that step's scale, within one pixel.
  const int standardMenu = QFontInfo(form->MainMenu1->font()).pixelSize();
  const int standardApplication = QFontInfo(QApplication::font()).pixelSize();
  // The choice buttons start at 11 pixels; the steps below expect 14 at large and 17 at larger.
  EXPECT_EQ(QFontInfo(form->RadioButton1->font()).pixelSize(), 11);
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));

  // One Ctrl+key press and what must follow it: the size, the stored settings text and the choice
  // buttons' pixel size.
  struct Step {
    int key;
    TextSize size;
    const char* value;
    int choicePixels;
  } steps[] = {
      {Qt::Key_Plus, TextSize::Large, "large", 14},   {Qt::Key_Equal, TextSize::Larger, "larger", 17},
      {Qt::Key_Plus, TextSize::Larger, "larger", 17}, {Qt::Key_Minus, TextSize::Large, "large", 14},
      {Qt::Key_0, TextSize::Standard, "", 11},
  };
  // Traced from standard: plus gives large, equals gives larger, plus at larger stays at larger,
  // minus gives large, and zero gives standard, whose stored text reads back empty.
  for (const Step& step : steps) {
    QTest::keyClick(form.get(), static_cast<Qt::Key>(step.key), Qt::ControlModifier);
    EXPECT_EQ(form->CurrentTextSize(), step.size) << step.value;
    // Read back after every press, so each step must be stored at once and not only when the
    // window closes.
    EXPECT_EQ(QSettings(QStringLiteral("kansu"), QStringLiteral("kansu")).value("text").toString(),
              QString::fromLatin1(step.value));
    EXPECT_EQ(QFontInfo(form->RadioButton1->font()).pixelSize(), step.choicePixels) << step.value;
    const double scale = TextScale(step.size);
    EXPECT_NEAR(QFontInfo(form->MainMenu1->font()).pixelSize(), standardMenu * scale, 1.0) << step.value;
    EXPECT_NEAR(QFontInfo(QApplication::font()).pixelSize(), standardApplication * scale, 1.0) << step.value;
    // The drawing area keeps its place and size; the client area keeps its size.
    EXPECT_EQ(form->Image1->geometry(), area) << step.value;
    EXPECT_EQ(form->Image1->size(), surface);
    // 746 by 632 at every size: larger text must not grow the client area.
    EXPECT_EQ(form->centralWidget()->size(), QSize(746, 632)) << step.value;
  }
}

// At each size, every caption of either family fits its button, above the drawing area, and the
// buttons do not overlap.
TEST_F(ReadingSupportsTest, EveryCaptionFitsItsButtonAtEverySize) {
  form = std::make_unique<TForm1>(nullptr, kAssets);
  const int areaTop = form->Image1->geometry().top();
  for (TextSize size : {TextSize::Standard, TextSize::Large, TextSize::Larger}) {
    form->SetTextSize(size, false);
    // D1 puts the quadratic captions on the buttons and S2, C1 and T1 the trigonometric ones, so
    // both families are measured at each size.
    for (void (FormLogic::*command)() : {&FormLogic::D1Click, &FormLogic::S2Click, &FormLogic::C1Click, &FormLogic::T1Click}) {
      (form->Logic().*command)();
      QRadioButton* buttons[] = {form->RadioButton1, form->RadioButton2, form->RadioButton3};
      for (int i = 0; i < 3; ++i) {
        QRadioButton* b = buttons[i];
        const std::string what = b->text().toStdString() + " at " + TextSizeName(size).toStdString();
        EXPECT_LE(b->sizeHint().width(), b->width()) << what;
        EXPECT_LE(b->sizeHint().height(), b->height() + 1) << what;
        // The buttons must stay above the drawing area's first row.
        EXPECT_LE(b->geometry().bottom(), areaTop) << what;
        if (i > 0) {
          // right() is a rectangle's last pixel column, so a strict less-than means neighbouring
          // buttons share no pixel.
          EXPECT_LT(buttons[i - 1]->geometry().right(), b->geometry().left()) << what;
        }
      }
    }
  }
}

TEST_F(ReadingSupportsTest, ARememberedSizeOpensTheWindowWithItAndABadValueIsStandard) {
  const struct {
    const char* value;
    TextSize size;
  } cases[] = {{"larger", TextSize::Larger}, {"large", TextSize::Large}, {"huge", TextSize::Standard}, {"", TextSize::Standard}};
  for (const auto& c : cases) {
    // Written before the window is built, because the stored size is read when the window starts.
    QSettings(QStringLiteral("kansu"), QStringLiteral("kansu")).setValue("text", QString::fromLatin1(c.value));
    form = std::make_unique<TForm1>(nullptr, kAssets);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    EXPECT_EQ(form->CurrentTextSize(), c.size) << c.value;
    EXPECT_EQ(QFontInfo(form->RadioButton1->font()).pixelSize(), c.size == TextSize::Standard ? 11 : c.size == TextSize::Large ? 14 : 17);
    EXPECT_EQ(form->centralWidget()->size(), QSize(746, 632)) << c.value;
    // Back to standard before the window goes, so the next case starts from the standard
    // application font; the form is reset here, so tear-down finds none.
    form->SetTextSize(TextSize::Standard, false);
    form.reset();
  }
}

// Texts of one column for rows from `from` up to but not including `to`; equal bounds give an
// empty list.
std::vector<QString> Column(QTableWidget* table, int column, int from, int to) {
  std::vector<QString> texts;
  for (int row = from; row < to; ++row) texts.push_back(table->item(row, column)->text());
  return texts;
}

TEST_F(ReadingSupportsTest, F2OpensTheGlossaryWithTheTermsOfThePictureFirst) {
  form = std::make_unique<TForm1>(nullptr, kAssets);
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  // Checked once in a quadratic view (D1) and once in a trigonometric view (T1), since each
  // picture names different terms.
  for (void (FormLogic::*command)() : {&FormLogic::D1Click, &FormLogic::T1Click}) {
    (form->Logic().*command)();
    QTest::keyClick(form.get(), Qt::Key_F2);
    GlossaryDialog* dialog = form->Glossary();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    QTableWidget* table = dialog->Table();
    ASSERT_EQ(table->columnCount(), 8);
    EXPECT_EQ(table->horizontalHeaderItem(0)->text(), QStringLiteral("用語"));
    EXPECT_EQ(table->horizontalHeaderItem(2)->text(), QStringLiteral("中文（简体）"));
    EXPECT_EQ(table->horizontalHeaderItem(7)->text(), QStringLiteral("Español"));
    // The terms of the picture a command draws at (100, 10), the position every menu command draws
    // at.
    const std::vector<std::string_view> shown = ShownTerms(form->Logic().State(), 100, 10);
    ASSERT_FALSE(shown.empty());
    const int rows = table->rowCount();
    // Two rows more than there are terms: one heading row before the picture's terms and one
    // before the rest.
    ASSERT_EQ(rows, static_cast<int>(GlossaryTerms().size()) + 2);
    EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("この画面の用語"));
    // Row of the second heading, which is the first heading plus one row per shown term; three
    // shown terms would put it at row 4.
    const int others = 1 + static_cast<int>(shown.size());
    EXPECT_EQ(table->item(others, 0)->text(), QStringLiteral("ほかの用語"));
    // The shown terms, kept in glossary order rather than in ShownTerms's order, because that is
    // the order the table must list them in.
    std::vector<QString> expected;
    for (const GlossaryTerm& t : GlossaryTerms()) {
      if (std::find(shown.begin(), shown.end(), t.term) != shown.end()) expected.push_back(Q(t.term));
    }
    EXPECT_EQ(Column(table, 0, 1, others), expected);
    // Closed, so that the second pass checks that F2 shows the dialog again.
    dialog->close();
  }
}

}  // namespace
}  // namespace kansu
