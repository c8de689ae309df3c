// The drawing area as assistive technology sees it: its name, and a description of the picture
// that follows a view opening at once and the pointer when it rests.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QApplication>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTest>
#include <memory>
#include <vector>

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
  EXPECT_EQ(area->role(), QAccessible::Graphic) << "a picture, not a filler";
  EXPECT_TRUE(area->state().focusable);
  EXPECT_EQ(Description(), QString::fromStdString(DescribePicture(ViewState{}, 0, 0)));
}

// The key a screen reader announces for a menu's item is the key that runs it while the menu is
// open: its access key alone; the menu bar's items keep Alt with theirs.
TEST_F(AccessibilityTest, MenuItemsReportTheKeysThatRunThem) {
  const struct {
    QAction* TForm1::*item;
    const char* name;
    const char* key;
  } items[] = {{&TForm1::D1, "下に凸(D)", "D"}, {&TForm1::U3, "上に凸(U)", "U"},
               {&TForm1::S2, "正弦（ＳＩＮ）(S)", "S"}, {&TForm1::T1, "正接（ＴＡＮ）(T)", "T"}};
  for (const auto& c : items) {
    QAccessibleInterface* item = QAccessible::queryAccessibleInterface(form.get()->*c.item);
    ASSERT_NE(item, nullptr) << c.name;
    EXPECT_EQ(item->role(), QAccessible::MenuItem);
    EXPECT_EQ(item->text(QAccessible::Name), QString::fromUtf8(c.name));
    EXPECT_EQ(item->text(QAccessible::Accelerator), QString::fromUtf8(c.key)) << c.name;
    QAccessibleActionInterface* actions = item->actionInterface();
    ASSERT_NE(actions, nullptr);
    EXPECT_EQ(actions->keyBindingsForAction(QAccessibleActionInterface::pressAction()),
              QStringList{QString::fromUtf8(c.key)}) << c.name;
  }
  // Through the menus as a screen reader walks them: the bar, a menu, its submenu's item.
  QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(form->menuBar());
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->childCount(), 2);
  EXPECT_EQ(bar->child(0)->text(QAccessible::Accelerator), QString::fromUtf8("Alt+P"));
  EXPECT_EQ(bar->child(1)->text(QAccessible::Accelerator), QString::fromUtf8("Alt+S"));
  QMenu* trig = nullptr;
  for (QObject* owner : form->S2->associatedObjects()) {
    if (auto* m = qobject_cast<QMenu*>(owner)) trig = m;
  }
  ASSERT_NE(trig, nullptr);
  QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(trig);
  ASSERT_NE(menu, nullptr);
  QStringList keys;
  for (int i = 0; i < menu->childCount(); ++i) keys << menu->child(i)->text(QAccessible::Accelerator);
  EXPECT_EQ(keys, (QStringList{"S", "C", "T"}));
  // Run from the accessibility's action, as a screen reader does, the item opens its view.
  trig->popup(QPoint(0, 0));
  menu->child(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(form->Logic().State().ViewMode, 300);
  EXPECT_FALSE(trig->isVisible());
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

// F4 says the description again: the picture now on the screen (even before the pointer has
// rested), reported to assistive technology once for each press, also when its text did not
// change, wherever the focus is. (Qt passes the event on only to a running accessibility bridge,
// which the offscreen platform has not; the window reports each report by a signal too.)
TEST_F(AccessibilityTest, F4SaysTheDescriptionAgainWhereverTheFocusIs) {
  form->show();
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  form->T1->trigger();
  Move(180, 220);
  ASSERT_NE(Description(), Expected(180, 220)) << "the pointer has not rested yet";

  std::vector<QString> said;
  QObject::connect(form.get(), &TForm1::DescriptionSaid, [&](const QString& text) { said.push_back(text); });
  for (QWidget* focus : {static_cast<QWidget*>(form->RadioButton2), static_cast<QWidget*>(form->Image1),
                         static_cast<QWidget*>(form->Image1)}) {
    focus->setFocus();
    said.clear();
    QTest::keyClick(focus, Qt::Key_F4);
    QApplication::processEvents();
    EXPECT_EQ(Description(), Expected(180, 220));
    EXPECT_EQ(said, std::vector<QString>{Expected(180, 220)}) << "focus on " << focus->objectName().toStdString();
  }
  // The rest that follows says nothing more.
  said.clear();
  QTest::qWait(kPointerRestMilliseconds + 200);
  EXPECT_TRUE(said.empty());
}

}  // namespace
}  // namespace kansu
