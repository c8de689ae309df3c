// The drawing area as assistive technology sees it: its name, and a description of the picture
// that follows a view opening at once and the pointer when it rests.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTest>
#include <memory>

#include "app/picture_description.h"
#include "app/window/tform1.h"

namespace kansu {
namespace {

const char* const kAssets = KANSU_SOURCE_DIR "/assets";

class AccessibilityTest : public ::testing::Test {
 protected:
  void SetUp() override { form = std::make_unique<TForm1>(nullptr, kAssets); }

  void Move(int x, int y) {
    const QPointF pos(x + 0.5, y + 0.5);
    QMouseEvent event(QEvent::MouseMove, pos, form->Image1->mapToGlobal(pos), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(form->Image1, &event);
  }
  // What a screen reader reads as the drawing area's description.
  QString Description() {
    QAccessibleInterface* area = QAccessible::queryAccessibleInterface(form->Image1);
    return area ? area->text(QAccessible::Description) : QString();
  }
  QString Expected(int X, int Y) {
    return QString::fromStdString(DescribePicture(form->Logic().State(), X, Y));
  }
  std::unique_ptr<TForm1> form;
};

TEST_F(AccessibilityTest, TheAreaIsNamedAndSaysThereIsNoPictureYet) {
  QAccessibleInterface* area = QAccessible::queryAccessibleInterface(form->Image1);
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->text(QAccessible::Name), QString::fromUtf8("描画領域"));
  EXPECT_EQ(Description(), QString::fromStdString(DescribePicture(ViewState{}, 0, 0)));
}

TEST_F(AccessibilityTest, AViewOpeningIsDescribedAtOnce) {
  for (QAction* item : {form->D1, form->T1, form->U3, form->S2}) {
    item->trigger();
    EXPECT_EQ(Description(), Expected(100, 10)) << item->text().toStdString();
  }
}

TEST_F(AccessibilityTest, TheDescriptionFollowsThePointerWhenItRests) {
  form->S2->trigger();
  const QString opened = Description();

  // While the pointer moves, nothing changes: a screen reader is not read every step.
  Move(180, 220);
  Move(181, 221);
  Move(180, 220);
  EXPECT_EQ(Description(), opened);

  // Once it rests, the description is the picture at its position.
  EXPECT_TRUE(QTest::qWaitFor([&] { return Description() == Expected(180, 220); }, 5000))
      << Description().toStdString();

  // A choice shows at the next movement, and so does its description.
  form->RadioButton2->click();
  Move(180, 220);
  EXPECT_TRUE(QTest::qWaitFor([&] { return Description() == Expected(180, 220); }, 5000));
  EXPECT_NE(Description(), opened);
  EXPECT_TRUE(Description().contains(QString::fromUtf8("「正弦」を表示")));
}

}  // namespace
}  // namespace kansu
