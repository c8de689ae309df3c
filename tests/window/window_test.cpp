/*
 * Drives the main window through its menu actions, synthetic mouse and key events, and its copy,
 * save, colour and sound commands. What the window shows is compared with reference pictures that
 * DrawView draws on a fresh canvas. ObservedForm subclasses the window to record each
 * choice-handler call and each redraw position, and it can make the drawing surface throw.
 * RecordingReporter replaces the error box: WindowTest installs it before building the window and
 * restores the previous reporter after the window is gone. Table-driven suites cover the menu
 * commands, mouse releases and pointer capture; KeysTest shows and activates the window first so
 * that keys reach it.
 */
#include "app/window/tform1.h"

#include <QAction>
#include <QApplication>
#include <QFontInfo>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QClipboard>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QFileDialog>
#include <QRegularExpression>
#include <QTreeView>
#include <QFileInfo>
#include <QProcess>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/audio_graph.h"
#include "app/draw_view.h"
#include "app/form_layout.h"
#include "app/pi_picture_file.h"
#include "app/window/failure_report.h"
#include "app/window/sound_player.h"
#include "canvas/raster_canvas.h"
#include "support/surface_image.h"

namespace kansu {
namespace {

// Asset folder of the source tree; the window loads its pi picture from here, and the start-up
// test shows that a folder without it stops construction.
const char* const kAssets = KANSU_SOURCE_DIR "/assets";

// Takes literals and the tables' UTF-8 captions; for a plain char pointer this overload is the
// exact match and wins over the string_view one.
QString Q(const char* utf8) { return QString::fromUtf8(utf8); }
// Passes the view's length, so a view that does not end in a zero converts correctly.
QString Q(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// Records what the error box would have shown.
class RecordingReporter final : public FailureReporter {
 public:
  // The arguments of one call, kept so tests can check the parent window, the title and the shown
  // text.
  struct Report {
    QWidget* parent;
    QString title;
    QString message;
  };
  // Records each report instead of showing a box, so a failing handler leaves the test running.
  void Report(QWidget* parent, const QString& title, const QString& message) override {
    reports.push_back({parent, title, message});
  }
  // The struct keyword is needed here because the member function Report hides the struct's name
  // inside the class.
  std::vector<struct Report> reports;
};

// The window with its host side observed: every moved check and every redraw is recorded, and
// the drawing area's surface can be made to fail.
class ObservedForm final : public TForm1 {
 public:
  explicit ObservedForm(const std::string& assets) : TForm1(nullptr, assets) {}

  // Records each index the window reports as newly checked before the window's own handling runs,
  // so tests can count handler runs, including none during start-up.
  void ShowChoiceChecked(int index) override {
    checks.push_back(index);
    TForm1::ShowChoiceChecked(index);
  }
  // Each redraw position, in order; tests clear this after a command when only later redraws
  // matter.
  void Image1Redrawn(int X, int Y) override {
    redraws.push_back({X, Y});
    TForm1::Image1Redrawn(X, Y);
  }
  // When failure is set it runs before the surface is handed out, so a throw from it leaves the
  // drawing code the way a real drawing failure would.
  Canvas& Image1Canvas() override {
    if (failure) failure();
    return TForm1::Image1Canvas();
  }

  std::vector<int> checks;
  std::vector<std::pair<int, int>> redraws;
  // Empty by default; a test sets it to throw, and sets it back to nullptr to let drawing succeed
  // again.
  std::function<void()> failure;
};

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Installed before the window is built, so a failure during construction is recorded too; the
    // previous reporter is kept for tear-down.
    previous_ = SetFailureReporter(&reporter);
    form = std::make_unique<ObservedForm>(kAssets);
  }
  void TearDown() override {
    // The window goes before the previous reporter returns, so anything reported while it is
    // destroyed still reaches the recording one.
    form.reset();
    SetFailureReporter(previous_);
  }

  // Sends one mouse event straight to the drawing area, bypassing the toolkit's grab and routing;
  // `button` is the button that changed and `buttons` those held after the event, set as the
  // toolkit would set them.
  void SendMouse(QEvent::Type type, QPointF pos, Qt::MouseButton button = Qt::NoButton,
                 Qt::MouseButtons buttons = Qt::NoButton) {
    // The global position is the local one mapped through the area, so the two agree wherever the
    // window is.
    QMouseEvent event(type, pos, form->Image1->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(form->Image1, &event);
  }
  void Move(QPointF pos) { SendMouse(QEvent::MouseMove, pos); }
  // Nothing is held after a release.
  void Release(QPointF pos, Qt::MouseButton button) {
    SendMouse(QEvent::MouseButtonRelease, pos, button, Qt::NoButton);
  }

  // The picture DrawView gives for the form's current state at (X, Y) on a fresh surface.
  QImage Expected(int X, int Y) {
    // A new canvas for each call, so nothing drawn earlier on the window's surface can leak into
    // the reference.
    RasterCanvas reference;
    // Draws the form's current state, including a choice clicked since the last redraw, so it
    // matches the window only once a redraw has followed.
    DrawView(form->Logic().State(), X, Y, reference, form->Image2Picture());
    return testing::SurfaceImage(reference);
  }

  RecordingReporter reporter;
  std::unique_ptr<ObservedForm> form;

 private:
  FailureReporter* previous_ = nullptr;
};

// ---- Layout ----

TEST_F(WindowTest, ControlsSitAtTheirPlacesInTheClientArea) {
  form->show();
  // Lets the show and its layout events run before any geometry is read.
  QApplication::processEvents();
  QWidget* client = form->centralWidget();
  // 746 by 632 is the client area the form describes; resizing, text size and schemes must all
  // keep it.
  EXPECT_EQ(client->size(), QSize(746, 632));
  // bottom() is the menu bar's last pixel row, so +1 is the first row below it.
  EXPECT_EQ(client->geometry().top(), form->MainMenu1->geometry().bottom() + 1)
      << "the menu bar sits directly above the client area";

  struct Placed {
    const char* name;
    QWidget* widget;
    QRect rect;
  };
  // Places in client coordinates; the three choice buttons sit in the strip above the drawing
  // area, which starts at y 24.
  const Placed controls[] = {
      {"Image1", form->Image1, QRect(8, 24, 730, 600)},
      {"Image2", form->Image2, QRect(352, 88, 16, 16)},
      {"RadioButton1", form->RadioButton1, QRect(32, 2, 113, 17)},
      {"RadioButton2", form->RadioButton2, QRect(172, 2, 97, 17)},
      {"RadioButton3", form->RadioButton3, QRect(288, 2, 97, 17)},
  };
  for (const Placed& c : controls) {
    EXPECT_EQ(c.widget->parentWidget(), client) << c.name;
    EXPECT_EQ(c.widget->geometry(), c.rect) << c.name;
  }
  EXPECT_TRUE(form->Image1->isVisible());
  // Image2 stays hidden; tests reach its picture through Image2Picture.
  EXPECT_FALSE(form->Image2->isVisible());
  // The drawing area takes focus by click and tab, for the keyboard pointer; the hidden image none.
  EXPECT_EQ(form->Image1->focusPolicy(), Qt::StrongFocus);
  EXPECT_EQ(form->Image2->focusPolicy(), Qt::NoFocus);
  // Mouse tracking lets movements with no button held reach the area, which the pointer tests
  // depend on.
  EXPECT_TRUE(form->Image1->hasMouseTracking());
}

TEST_F(WindowTest, ResizingTheWindowMovesNothing) {
  form->show();
  QApplication::processEvents();
  // The same list is used before and after resizing, so index i names the same widget both times.
  const QList<QWidget*> children = form->centralWidget()->findChildren<QWidget*>();
  std::vector<QRect> before;
  for (QWidget* w : children) before.push_back(w->geometry());
  // One size smaller and one larger than the client area; neither may move any child.
  for (QSize size : {QSize(300, 200), QSize(1200, 900)}) {
    form->resize(size);
    QApplication::processEvents();
    for (std::size_t i = 0; i < before.size(); ++i) {
      EXPECT_EQ(children[static_cast<qsizetype>(i)]->geometry(), before[i]) << size.width();
    }
  }
}

TEST_F(WindowTest, TitleIconBackgroundAndCentredPlace) {
  EXPECT_EQ(form->windowTitle(),
            Q("\u3000関数のグラフ ２題                (ver.1.00      2009.12.31   by kansu)"));
  EXPECT_FALSE(form->windowIcon().isNull());
  // The window background uses the button colour, and the client area fills itself with it.
  EXPECT_EQ(form->palette().color(QPalette::Window), form->palette().color(QPalette::Button));
  EXPECT_TRUE(form->centralWidget()->autoFillBackground());
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // Gap between the frame's centre and the available screen's centre; a Manhattan length of 1
  // allows for the half pixel lost on an odd size.
  const QPoint offset = form->frameGeometry().center() - screen.center();
  EXPECT_LE(offset.manhattanLength(), 1) << offset.x() << ", " << offset.y();
}

TEST_F(WindowTest, StartsWithTheQuadraticChoicesTheFirstCheckedAndNoHint) {
  // Form1 is the global pointer to the live window and is set once it is constructed.
  EXPECT_EQ(Form1, form.get());
  EXPECT_EQ(form->RadioButton1->text(), Q("最大値と最小値"));
  EXPECT_EQ(form->RadioButton2->text(), Q("最大値のみ"));
  EXPECT_EQ(form->RadioButton3->text(), Q("最小値のみ"));
  EXPECT_TRUE(form->RadioButton1->isChecked());
  EXPECT_FALSE(form->RadioButton2->isChecked());
  EXPECT_FALSE(form->RadioButton3->isChecked());
  // The first button is checked at start without the choice handler running.
  EXPECT_TRUE(form->checks.empty()) << "no choice handler runs during start-up";
  EXPECT_EQ(form->Logic().State().ViewMode, 0);
  EXPECT_EQ(form->Logic().State().ShowChoice, 0);
  EXPECT_TRUE(form->Image1->toolTip().isEmpty());
  // There is no surface until the first redraw; until then the area shows the window background.
  EXPECT_FALSE(form->Image1->HasSurface()) << "nothing is drawn at start";
  EXPECT_TRUE(reporter.reports.empty());
  // The pi picture is on the hidden image.
  EXPECT_EQ(form->Image2Picture(), LoadPiPicture(kAssets));
  // Tab order 0, 1, 2.
  EXPECT_EQ(form->RadioButton1->nextInFocusChain(), form->RadioButton2);
  EXPECT_EQ(form->RadioButton2->nextInFocusChain(), form->RadioButton3);
}

TEST_F(WindowTest, ChoiceButtonsShareOneGroupAndAJapaneseFaceThatFits) {
  for (QRadioButton* b : {form->RadioButton1, form->RadioButton2, form->RadioButton3}) {
    // autoExclusive plus a single parent make the three buttons one exclusive group.
    EXPECT_TRUE(b->autoExclusive());
    EXPECT_EQ(b->parentWidget(), form->RadioButton1->parentWidget());
    const QFontInfo info(b->font());
    EXPECT_EQ(info.family(), Q("IPAPGothic")) << "a face with Japanese glyphs";
    // An 11-pixel face at the standard size; the reading supports scale it to 14 and 17.
    EXPECT_EQ(info.pixelSize(), 11);
  }
  // Every caption either family gives fits its button without being cut.
  const struct {
    QRadioButton* button;
    std::vector<const char*> captions;
  } fits[] = {
      {form->RadioButton1, {"最大値と最小値", "角度(ラジアン)"}},
      {form->RadioButton2, {"最大値のみ", "正弦", "余弦", "正接"}},
      {form->RadioButton3, {"最小値のみ", "グラフ"}},
  };
  for (const auto& f : fits) {
    for (const char* caption : f.captions) {
      // Set directly, without a command, to measure each caption on its button at the button's
      // fixed size.
      f.button->setText(Q(caption));
      EXPECT_LE(f.button->sizeHint().width(), f.button->width()) << caption;
      EXPECT_LE(f.button->sizeHint().height(), f.button->height() + 1) << caption;
    }
  }
}

TEST_F(WindowTest, MenuTreeHasItsCaptionsAndAccessKeys) {
  // Collects the action texts in order.
  auto titles = [](const QList<QAction*>& actions) {
    QStringList out;
    for (QAction* a : actions) out << a->text();
    return out;
  };
  EXPECT_EQ(form->MainMenu1, form->menuBar());
  // Exactly the two top menus, in this order, and nothing else on the bar.
  EXPECT_EQ(form->MainMenu1->actions(),
            (QList<QAction*>{form->N1->menuAction(), form->S1->menuAction()}));
  EXPECT_EQ(form->N1->title(), Q("\u3000２次関数の最大・最小(&P)\u3000"));
  EXPECT_EQ(form->S1->title(), Q("\u3000三角関数のグラフ(&S)"));
  EXPECT_EQ(form->N1->actions(), (QList<QAction*>{form->N11->menuAction(), form->N21->menuAction(),
                                                  form->N31->menuAction()}));
  EXPECT_EQ(titles(form->N1->actions()),
            (QStringList{Q("範囲固定・グラフ移動(&1)"), Q("グラフ固定・範囲の幅が変化(&2)"),
                         Q("グラフ固定・範囲の位置が移動(&3)")}));
  // Each quadratic submenu holds its two commands.
  EXPECT_EQ(form->N11->actions(), (QList<QAction*>{form->D1, form->U1}));
  EXPECT_EQ(form->N21->actions(), (QList<QAction*>{form->D2, form->U2}));
  EXPECT_EQ(form->N31->actions(), (QList<QAction*>{form->D3, form->U3}));
  for (QAction* d : {form->D1, form->D2, form->D3}) EXPECT_EQ(d->text(), Q("下に凸(&D)"));
  for (QAction* u : {form->U1, form->U2, form->U3}) EXPECT_EQ(u->text(), Q("上に凸(&U)"));
  EXPECT_EQ(form->S1->actions(), (QList<QAction*>{form->S2, form->C1, form->T1}));
  EXPECT_EQ(titles(form->S1->actions()),
            (QStringList{Q("正弦（ＳＩＮ）(&S)"), Q("余弦（ＣＯＳ）(&C)"), Q("正接（ＴＡＮ）(&T)")}));

  // mnemonic reads the &-marked character of a caption, so &P gives Alt+P and &3 gives Alt+3.
  EXPECT_EQ(QKeySequence::mnemonic(form->N1->title()), QKeySequence(Qt::ALT | Qt::Key_P));
  EXPECT_EQ(QKeySequence::mnemonic(form->S1->title()), QKeySequence(Qt::ALT | Qt::Key_S));
  EXPECT_EQ(QKeySequence::mnemonic(form->N31->title()), QKeySequence(Qt::ALT | Qt::Key_3));
  EXPECT_EQ(QKeySequence::mnemonic(form->C1->text()), QKeySequence(Qt::ALT | Qt::Key_C));
}

// The window shows the form's description, item by item: the caption, the menu tree (each
// item's name, caption and command), the choice buttons and images at their places, the tab
// order and the client area.
void ExpectMenuItems(ObservedForm& form, const QList<QAction*>& actions,
                     std::span<const FormMenuItem> items, const QString& path) {
  // An ASSERT here ends only this call, so a size mismatch in one submenu still lets the caller
  // finish its other checks.
  ASSERT_EQ(actions.size(), static_cast<qsizetype>(items.size())) << path.toStdString();
  for (std::size_t i = 0; i < items.size(); ++i) {
    const FormMenuItem& item = items[i];
    QAction* action = actions[static_cast<qsizetype>(i)];
    const std::string where = (path + "/" + Q(item.id)).toStdString();
    EXPECT_EQ(action->text(), Q(item.caption)) << where;
    // A negative command marks a submenu: its action carries a menu named by the item's id, which
    // is walked recursively with the path extended.
    if (item.command < 0) {
      QMenu* menu = action->menu();
      ASSERT_NE(menu, nullptr) << where;
      EXPECT_EQ(menu->objectName(), Q(item.id)) << where;
      ExpectMenuItems(form, menu->actions(), item.items, path + "/" + Q(item.id));
      continue;
    }
    EXPECT_EQ(action->menu(), nullptr) << where;
    EXPECT_EQ(action->objectName(), Q(item.id)) << where;
    // The item runs its command: running the command's handler again leaves the view where the
    // item put it (each of the nine commands sets a view of its own).
    action->trigger();
    const int shown = form.Logic().State().ViewMode;
    (form.Logic().*kMenuCommands[item.command].handler)();
    EXPECT_EQ(shown, form.Logic().State().ViewMode) << where;
  }
}

TEST_F(WindowTest, ShowsTheFormsDescriptionItemByItem) {
  const FormLayout& layout = MainFormLayout();
  form->show();
  QApplication::processEvents();
  // Every expected value below comes from the layout description, so the window and the
  // description are checked against each other.
  EXPECT_EQ(form->windowTitle(), Q(layout.caption));
  EXPECT_EQ(form->centralWidget()->size(), QSize(layout.clientWidth, layout.clientHeight));
  ExpectMenuItems(*form, form->MainMenu1->actions(), layout.menuBar, QString());

  auto rect = [](const FormRect& r) { return QRect(r.left, r.top, r.width, r.height); };
  QRadioButton* const buttons[] = {form->RadioButton1, form->RadioButton2, form->RadioButton3};
  // One description entry per choice button; the index pairs each entry with its button.
  ASSERT_EQ(layout.choices.size(), std::size(buttons));
  std::vector<std::pair<int, QWidget*>> tabOrder;
  for (std::size_t i = 0; i < layout.choices.size(); ++i) {
    const FormChoice& choice = layout.choices[i];
    EXPECT_EQ(buttons[i]->objectName(), Q(choice.id));
    EXPECT_EQ(buttons[i]->geometry(), rect(choice.place)) << choice.id;
    EXPECT_EQ(buttons[i]->parentWidget(), form->centralWidget()) << choice.id;
    // Tab order numbers are collected with their widgets and sorted below.
    tabOrder.emplace_back(choice.tabOrder, buttons[i]);
  }
  EXPECT_EQ(form->Image1->geometry(), rect(layout.drawingArea.place));
  EXPECT_EQ(form->Image1->isVisible(), layout.drawingArea.visible);
  tabOrder.emplace_back(layout.drawingArea.tabOrder, form->Image1);
  EXPECT_EQ(form->Image2->geometry(), rect(layout.piImage.place));
  EXPECT_EQ(form->Image2->isVisible(), layout.piImage.visible);
  // -1 as a tab order: the pi image takes no place in the focus chain.
  EXPECT_EQ(layout.piImage.tabOrder, -1);
  EXPECT_EQ(form->Image2->focusPolicy(), Qt::NoFocus);

  // The focus chain, once round from the first control, meets the controls in the description's
  // tab order.
  std::sort(tabOrder.begin(), tabOrder.end());
  std::vector<QWidget*> expected, met;
  for (const auto& [order, widget] : tabOrder) expected.push_back(widget);
  // Walks the whole focus ring once from the first control and keeps only the listed controls,
  // since the chain also passes through other widgets.
  QWidget* w = expected.front();
  do {
    if (std::find(expected.begin(), expected.end(), w) != expected.end()) met.push_back(w);
    w = w->nextInFocusChain();
  } while (w != expected.front());
  EXPECT_EQ(met, expected);
  // The chain is a ring: where it starts is the control that has the focus as the window opens.
  EXPECT_EQ(form->focusWidget(), expected.front());

  // The hint the drawing area shows is the description's.
  form->D1->trigger();
  EXPECT_EQ(form->Image1->toolTip(), Q(layout.drawingArea.hint));
}

// ---- Menu commands ----

struct CommandCase {
  const char* name;
  // The TForm1 member holding the command's action, so one table serves every command.
  QAction* TForm1::*item;
  int viewMode;
  std::vector<const char*> captions;
  // Index of the button the command leaves checked: 0 for the quadratic views and 2 for the
  // trigonometric ones.
  int checked;
  // Whether the drawing area's tooltip shows kHintText after the command.
  bool hint;
};

// Lets gtest print the case by its name instead of its bytes.
void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

class MenuCommandTest : public WindowTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(MenuCommandTest, RelabelsChecksDrawsAndSetsTheHint) {
  const CommandCase& c = GetParam();
  form->RadioButton2->click();  // the command resets the choice whatever it was
  (form.get()->*c.item)->trigger();

  EXPECT_EQ(form->Logic().State().ViewMode, c.viewMode);
  const QRadioButton* buttons[] = {form->RadioButton1, form->RadioButton2, form->RadioButton3};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(buttons[i]->text(), Q(c.captions[static_cast<std::size_t>(i)])) << i;
    EXPECT_EQ(buttons[i]->isChecked(), i == c.checked) << i;
  }
  EXPECT_EQ(form->Logic().State().ShowChoice, c.checked);
  EXPECT_EQ(form->Image1->toolTip(), c.hint ? Q(FormLogic::kHintText) : QString());
  // Exactly one redraw, at (100, 10), the position every command draws at, whatever the pointer
  // did before.
  ASSERT_EQ(form->redraws, (std::vector<std::pair<int, int>>{{100, 10}}));
  ASSERT_TRUE(form->Image1->HasSurface());
  // The surface equals a reference drawn for the same state and position, pixel for pixel.
  EXPECT_EQ(testing::SurfaceImage(form->Image1->Surface()), Expected(100, 10));
  EXPECT_TRUE(reporter.reports.empty());
}

// The captions the six quadratic commands put on the buttons.
const std::vector<const char*> kQuadratic = {"最大値と最小値", "最大値のみ", "最小値のみ"};

// In this table the quadratic commands give view modes 11, 12, 21, 22, 31 and 32, and sine, cosine
// and tangent give 100, 200 and 300; each case's name becomes the test name.
INSTANTIATE_TEST_SUITE_P(
    Table, MenuCommandTest,
    ::testing::Values(
        CommandCase{"D1", &TForm1::D1, 11, kQuadratic, 0, true},
        CommandCase{"U1", &TForm1::U1, 12, kQuadratic, 0, true},
        CommandCase{"D2", &TForm1::D2, 21, kQuadratic, 0, true},
        CommandCase{"U2", &TForm1::U2, 22, kQuadratic, 0, true},
        CommandCase{"D3", &TForm1::D3, 31, kQuadratic, 0, true},
        CommandCase{"U3", &TForm1::U3, 32, kQuadratic, 0, true},
        CommandCase{"S2", &TForm1::S2, 100, {"角度(ラジアン)", "正弦", "グラフ"}, 2, false},
        CommandCase{"C1", &TForm1::C1, 200, {"角度(ラジアン)", "余弦", "グラフ"}, 2, false},
        CommandCase{"T1", &TForm1::T1, 300, {"角度(ラジアン)", "正接", "グラフ"}, 2, false}),
    [](const ::testing::TestParamInfo<CommandCase>& info) { return std::string(info.param.name); });

// The hint follows the family: on for D1, off for S2, on again for U3.
TEST_F(WindowTest, TrigCommandThenQuadraticTurnsTheHintOffAndOn) {
  form->D1->trigger();
  EXPECT_FALSE(form->Image1->toolTip().isEmpty());
  form->S2->trigger();
  EXPECT_TRUE(form->Image1->toolTip().isEmpty());
  form->U3->trigger();
  EXPECT_EQ(form->Image1->toolTip(), Q(FormLogic::kHintText));
}

TEST_F(WindowTest, TheSameTrigCommandTwiceLeavesTheCheckWhereItIs) {
  form->T1->trigger();
  // Cleared after the first T1, so only the second T1's handler runs are counted.
  form->checks.clear();
  form->T1->trigger();
  EXPECT_TRUE(form->checks.empty()) << "RadioButton3's handler ran again";
  EXPECT_TRUE(form->RadioButton3->isChecked());
  EXPECT_EQ(form->Logic().State().ShowChoice, 2);
}

// ---- Choice buttons ----

TEST_F(WindowTest, UserClickRunsTheHandlerOnceAndDrawsNothing) {
  // click() on an unchecked button moves the check, so the handler runs with index 1.
  form->RadioButton2->click();
  EXPECT_EQ(form->checks, (std::vector<int>{1}));
  EXPECT_EQ(form->Logic().State().ShowChoice, 1);
  EXPECT_TRUE(form->RadioButton2->isChecked());
  EXPECT_FALSE(form->RadioButton1->isChecked());
  // Choosing draws nothing; the choice shows at the next movement.
  EXPECT_TRUE(form->redraws.empty());
  EXPECT_FALSE(form->Image1->HasSurface());

  // A click on the checked button changes nothing at all.
  form->RadioButton2->click();
  EXPECT_EQ(form->checks, (std::vector<int>{1}));
  EXPECT_EQ(form->Logic().State().ShowChoice, 1);

  // Checking from code follows the same rule.
  form->RadioButton3->setChecked(true);
  // setChecked runs the handler just as a click does, adding index 2.
  EXPECT_EQ(form->checks, (std::vector<int>{1, 2}));
  EXPECT_EQ(form->Logic().State().ShowChoice, 2);
}

TEST_F(WindowTest, ChoiceShowsAtTheNextMovementNotBefore) {
  form->D1->trigger();
  Move(QPointF(200, 300));
  // The surface after the movement, before any choice click.
  const QImage both = testing::SurfaceImage(form->Image1->Surface());
  form->RadioButton3->click();  // minimum only
  EXPECT_EQ(testing::SurfaceImage(form->Image1->Surface()), both) << "a choice click redraws nothing";
  // The same position again; this redraw now uses ShowChoice 2.
  Move(QPointF(200, 300));
  EXPECT_EQ(testing::SurfaceImage(form->Image1->Surface()), Expected(200, 300));
  EXPECT_EQ(form->Logic().State().ShowChoice, 2);
}

// ---- Pointer input ----

TEST_F(WindowTest, FirstMovementBeforeAnyCommandTurnsTheAreaWhite) {
  EXPECT_FALSE(form->Image1->HasSurface());
  // The first movement creates the surface even though no command has chosen a view.
  Move(QPointF(5, 6));
  ASSERT_TRUE(form->Image1->HasSurface());
  const QImage image = testing::SurfaceImage(form->Image1->Surface());
  EXPECT_EQ(image.size(), QSize(730, 600));
  EXPECT_EQ(image.format(), QImage::Format_RGB32);
  QImage white(730, 600, QImage::Format_RGB32);
  white.fill(Qt::white);
  // An all-white 730 by 600 picture: the area's size with no view to draw.
  EXPECT_EQ(image, white);
  Move(QPointF(600, 500));
  EXPECT_EQ(testing::SurfaceImage(form->Image1->Surface()), white);
  // Both movements count as redraws, though each draws the same white.
  EXPECT_EQ(form->redraws, (std::vector<std::pair<int, int>>{{5, 6}, {600, 500}}));
}

TEST_F(WindowTest, MovementsRedrawForThePositionAsDelivered) {
  form->D2->trigger();
  // Only the movements' redraws are compared, not the command's.
  form->redraws.clear();
  // Delivered positions and the integer position the redraw must get: fractions go to the pixel
  // that holds them (10.75 gives 10, -0.5 gives -1), and values beyond int clamp to INT_MAX and
  // INT_MIN.
  const struct {
    QPointF at;
    int X;
    int Y;
  } moves[] = {
      {QPointF(300, 200), 300, 200},
      {QPointF(-20, 700), -20, 700},     // captured outside the area
      {QPointF(10.75, -0.5), 10, -1},    // the pixel that holds the point
      {QPointF(3e10, -3e10), INT_MAX, INT_MIN},
  };
  // The left button held after a press on the area: movements outside it arrive too.
  SendMouse(QEvent::MouseButtonPress, QPointF(300, 200), Qt::LeftButton, Qt::LeftButton);
  for (const auto& m : moves) {
    SendMouse(QEvent::MouseMove, m.at, Qt::NoButton, Qt::LeftButton);
    ASSERT_FALSE(form->redraws.empty());
    EXPECT_EQ(form->redraws.back(), std::make_pair(m.X, m.Y));
    EXPECT_EQ(testing::SurfaceImage(form->Image1->Surface()), Expected(m.X, m.Y)) << m.X << ", " << m.Y;
  }
  // One redraw per movement: the press itself redraws nothing.
  EXPECT_EQ(form->redraws.size(), std::size(moves));
}

TEST_F(WindowTest, MovementsOverTheButtonsOrTheMarginsDoNotRedraw) {
  form->D1->trigger();
  form->redraws.clear();
  // The client area, a choice button and the menu bar: movements sent to any of them leave the
  // drawing area undrawn.
  for (QWidget* w : {form->centralWidget(), static_cast<QWidget*>(form->RadioButton2),
                     static_cast<QWidget*>(form->MainMenu1)}) {
    QMouseEvent event(QEvent::MouseMove, QPointF(4, 4), w->mapToGlobal(QPointF(4, 4)),
                      Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
  }
  EXPECT_TRUE(form->redraws.empty());
}

TEST_F(WindowTest, DrawingAreaShowsTheBackgroundUntilDrawnThenTheSurfaceUnscaled) {
  form->show();
  QApplication::processEvents();
  // grab gives what the area paints; with no surface yet, that is the window background colour
  // throughout.
  const QImage blank = form->Image1->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(blank.size(), QSize(730, 600));
  QImage background(730, 600, QImage::Format_RGB32);
  background.fill(form->palette().color(QPalette::Window));
  EXPECT_EQ(blank, background);

  form->U2->trigger();
  Move(QPointF(123, 456));
  const QImage shown = form->Image1->grab().toImage().convertToFormat(QImage::Format_RGB32);
  // Equal to the surface pixel for pixel: the area paints its surface at one-to-one size, without
  // scaling.
  EXPECT_EQ(shown, testing::SurfaceImage(form->Image1->Surface()));
}

struct ReleaseCase {
  const char* name;
  // The command to run first, or null for none.
  QAction* TForm1::*item;
  Qt::MouseButton button;
  // Release x in area coordinates; the press is always at (100, 40) with the same button.
  double x;
  int rangeParam;
};

void PrintTo(const ReleaseCase& c, std::ostream* os) { *os << c.name; }

class ReleaseTest : public WindowTest, public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(ReleaseTest, StoresTheRangeAndDoesNotRedraw) {
  const ReleaseCase& c = GetParam();
  if (c.item) (form.get()->*c.item)->trigger();
  // Cleared after the command, so only redraws caused by the press or release would count, and the
  // test expects none.
  form->redraws.clear();
  // Pressed on the area; a left release outside it still arrives.
  SendMouse(QEvent::MouseButtonPress, QPointF(100, 40), c.button, c.button);
  Release(QPointF(c.x, 40), c.button);
  EXPECT_EQ(form->Logic().State().RangeParam, c.rangeParam);
  EXPECT_TRUE(form->redraws.empty());
}

// Releases inside the area are stored for every button; both outside releases here use the left
// button, whose release still arrives after the press, and the two views with no quadratic range
// keep 0.
INSTANTIATE_TEST_SUITE_P(
    Table, ReleaseTest,
    ::testing::Values(ReleaseCase{"Mode1Right", &TForm1::D1, Qt::RightButton, 700, 30},
                      ReleaseCase{"Mode1Left", &TForm1::U1, Qt::LeftButton, 364, 364},
                      ReleaseCase{"Mode2Middle", &TForm1::D2, Qt::MiddleButton, 500, 500},
                      ReleaseCase{"Mode2Outside", &TForm1::U2, Qt::LeftButton, -20, -20},
                      ReleaseCase{"Mode3Outside", &TForm1::D3, Qt::LeftButton, -20, 385},
                      ReleaseCase{"Mode3Right", &TForm1::U3, Qt::RightButton, 729, 364},
                      // No quadratic view: the start value 0 stays.
                      ReleaseCase{"Sine", &TForm1::S2, Qt::LeftButton, 10, 0},
                      ReleaseCase{"BeforeAnyCommand", nullptr, Qt::RightButton, 10, 0}),
    [](const ::testing::TestParamInfo<ReleaseCase>& info) { return std::string(info.param.name); });

// The toolkit sends the control every event while any button is held after a press on it, and
// the release to wherever the press was: the events below are what it delivers to the area.
struct CaptureStep {
  QEvent::Type type;
  // Area coordinates; anything negative or beyond 730 by 600 is outside the area.
  double x, y;
  Qt::MouseButton button;     // pressed or released
  Qt::MouseButtons buttons;   // held after the event
};

struct CaptureCase {
  const char* name;
  std::vector<CaptureStep> steps;
  // Expected redraw positions in order, after D2's own redraw is cleared.
  std::vector<std::pair<int, int>> redraws;
  int rangeParam;  // after the steps, in mode 2 (D2 starts at 285)
};

void PrintTo(const CaptureCase& c, std::ostream* os) { *os << c.name; }

class CaptureTest : public WindowTest, public ::testing::WithParamInterface<CaptureCase> {};

TEST_P(CaptureTest, OnlyTheLeftButtonPressedOnTheAreaKeepsThePointer) {
  const CaptureCase& c = GetParam();
  // D2 sets RangeParam to 285, the value that stays when no release counts.
  form->D2->trigger();
  form->redraws.clear();
  for (const CaptureStep& s : c.steps) SendMouse(s.type, QPointF(s.x, s.y), s.button, s.buttons);
  EXPECT_EQ(form->redraws, c.redraws);
  EXPECT_EQ(form->Logic().State().RangeParam, c.rangeParam);
}

// Short names for the event types, so each step fits on one line of the table.
constexpr auto kPress = QEvent::MouseButtonPress;
constexpr auto kMove = QEvent::MouseMove;
constexpr auto kUp = QEvent::MouseButtonRelease;

// RightDraggedOutside: the outside move and release are dropped, so only the later move redraws
// and 285 stays. MiddleReleasedOverTheArea: the move and release are inside, giving a redraw at
// (500, 300) and 500. LeftDraggedOutside: a left press keeps the pointer, so the outside move
// redraws, the release stores -20, and the move after it with nothing held is dropped.
INSTANTIATE_TEST_SUITE_P(
    Table, CaptureTest,
    ::testing::Values(
        // Right press at (20, 300), dragged to X = -20 outside the window and released there.
        CaptureCase{"RightDraggedOutside",
                    {{kPress, 20, 300, Qt::RightButton, Qt::RightButton},
                     {kMove, -20, 300, Qt::NoButton, Qt::RightButton},
                     {kUp, -20, 300, Qt::RightButton, Qt::NoButton},
                     {kMove, 100, 300, Qt::NoButton, Qt::NoButton}},
                    {{100, 300}},
                    285},
        CaptureCase{"MiddleReleasedOverTheArea",
                    {{kPress, 20, 300, Qt::MiddleButton, Qt::MiddleButton},
                     {kMove, 500, 300, Qt::NoButton, Qt::MiddleButton},
                     {kUp, 500, 300, Qt::MiddleButton, Qt::NoButton}},
                    {{500, 300}},
                    500},
        CaptureCase{"LeftDraggedOutside",
                    {{kPress, 20, 300, Qt::LeftButton, Qt::LeftButton},
                     {kMove, -20, 700, Qt::NoButton, Qt::LeftButton},
                     {kUp, -20, 700, Qt::LeftButton, Qt::NoButton},
                     {kMove, -30, 700, Qt::NoButton, Qt::NoButton}},
                    {{-20, 700}},
                    -20},
        // The left release was lost (the system says no button is held): nothing outside arrives.
        CaptureCase{"LostLeftRelease",
                    {{kPress, 20, 300, Qt::LeftButton, Qt::LeftButton},
                     {kMove, -20, 300, Qt::NoButton, Qt::NoButton},
                     {kUp, -20, 300, Qt::LeftButton, Qt::NoButton}},
                    {},
                    285},
        // A release with no press on the area (pressed on a choice button or before the window
        // saw it).
        CaptureCase{"ReleaseWithoutPress",
                    {{kUp, 50, 300, Qt::RightButton, Qt::NoButton},
                     {kUp, 60, 300, Qt::LeftButton, Qt::NoButton}},
                    {},
                    285}),
    [](const ::testing::TestParamInfo<CaptureCase>& info) { return std::string(info.param.name); });

TEST_F(WindowTest, ALostGrabForgetsTheHeldButton) {
  form->D2->trigger();
  form->redraws.clear();
  SendMouse(kPress, QPointF(20, 300), Qt::LeftButton, Qt::LeftButton);
  QEvent ungrab(QEvent::UngrabMouse);
  // UngrabMouse tells the area it lost the pointer; afterwards the left move and release outside
  // are dropped as if nothing had been pressed, so there is no redraw and 285 stays.
  QApplication::sendEvent(form->Image1, &ungrab);
  SendMouse(kMove, QPointF(-20, 300), Qt::NoButton, Qt::LeftButton);
  SendMouse(kUp, QPointF(-20, 300), Qt::LeftButton, Qt::NoButton);
  EXPECT_TRUE(form->redraws.empty());
  EXPECT_EQ(form->Logic().State().RangeParam, 285);
}

TEST(SurfacePixelTest, DevicePixelsRoundHalfUpAsTheToolkitDoes) {
  // Every case fits dividing by the ratio and rounding half up: 1 at 2 is 0.5 and gives 1, -1 at 2
  // is -0.5 and gives 0, 1459 at 2 is 729.5 and gives 730, 2 at 1.5 is 1.33 and gives 1; 10.75 at
  // ratio 1 gives 10, not 11.
  const struct {
    double device, ratio;
    int pixel;
  } cases[] = {
      {0, 1, 0},       {729, 1, 729},   {-1, 1, -1},     {10.75, 1, 10},
      {-1, 2, 0},      {0, 2, 0},       {1, 2, 1},       {2, 2, 1},
      {1458, 2, 729},  {1459, 2, 730},  {-2, 2, -1},     {0, 1.5, 0},
      {1, 1.5, 1},     {2, 1.5, 1},     {3, 1.5, 2},     {1094, 1.5, 729},
      {-3, 4, -1},     {-2, 4, 0},      {4e10, 2, INT_MAX}, {-4e10, 2, INT_MIN},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TImage1::SurfacePixel(c.device, c.ratio), c.pixel) << c.device << " at " << c.ratio;
  }
  // Leading counts by ratio: none at 1 and 1.5, one from 2 to 3, two at 4; in the table above,
  // devices -1 and 0 both give pixel 0 at ratio 2, and devices -2 to 0 do at ratio 4.
  const std::pair<double, int> leading[] = {{1, 0}, {1.5, 0}, {2, 1}, {2.5, 1}, {3, 1}, {4, 2}};
  for (const auto& [ratio, n] : leading) EXPECT_EQ(TImage1::LeadingDevicePixels(ratio), n) << ratio;
}

// A control whose place in the window times the ratio is no whole device pixel (the drawing
// area at 8, 44 at --scale 1.1, 1.5, 2.1, 3.2): device pixel d of the window shows the logical
// pixel d rounds to, as the toolkit gives it to a pointer there, not a pixel counted from the
// control's first device pixel.
TEST(SurfacePixelTest, AtAFractionalRatioThePixelIsTheWindowsRoundedOne) {
  // Every case fits rounding device divided by ratio half up to a window pixel and subtracting the
  // offset: 52 at 1.1 is 47.27, so 47 - 44 = 3; 136 at 3.2 is 42.5, which rounds up to 43 and
  // gives -1; the last case expects a clamp to INT_MAX.
  const struct {
    double device, ratio;
    int offset, pixel;
  } cases[] = {
      {9, 1.1, 8, 0},    {8, 1.1, 8, -1},   {48, 1.1, 44, 0},  {47, 1.1, 44, -1},
      {52, 1.1, 44, 3},  {53, 1.1, 44, 4},  {67, 1.5, 45, 0},  {66, 1.5, 45, -1},
      {70, 1.5, 45, 2},  {93, 2.1, 44, 0},  {94, 2.1, 44, 1},  {141, 3.2, 44, 0},
      {140, 3.2, 44, 0},  {136, 3.2, 44, -1}, {1e10, 1.1, -2147483647 - 1, INT_MAX},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TImage1::SurfacePixel(c.device, c.ratio, c.offset), c.pixel)
        << c.device << " at " << c.ratio << ", offset " << c.offset;
  }
  // Each origin is the offset times the ratio rounded, such as 67.5 giving 68 for 45 at 1.5, where
  // device 67 still rounds to window pixel 45 and the expected leading count is 1; at 44 and 1.1,
  // device 47 before origin 48 gives -1 and the count is 0.
  const struct {
    int offset;
    double ratio;
    int origin, leading;
  } places[] = {{8, 1.1, 9, 0}, {44, 1.1, 48, 0}, {45, 1.5, 68, 1}, {44, 2.1, 92, 0},
                {44, 3.2, 141, 1}, {8, 2, 16, 1}};
  for (const auto& p : places) {
    EXPECT_EQ(TImage1::DeviceOrigin(p.offset, p.ratio), p.origin) << p.offset << " at " << p.ratio;
    EXPECT_EQ(TImage1::LeadingDevicePixels(p.ratio, p.offset), p.leading) << p.offset << " at " << p.ratio;
  }
}

// ---- Re-entry, the keyboard pointer, copy and save ----

TEST_F(WindowTest, APointerEnteringTheAreaIsAMovementAtItsPosition) {
  // The pointer left at (250, 250); the view changed by keyboard; it comes back onto the same
  // pixel, where the toolkit would drop a movement as a repeat of the last one it saw.
  form->D1->trigger();
  Move(QPointF(250, 250));
  // U1 redraws at (100, 10), not at the pointer, so the surface no longer shows (250, 250).
  form->U1->trigger();
  ASSERT_EQ(testing::SurfaceImage(form->Image1->Surface()), Expected(100, 10));
  form->redraws.clear();
  // QEnterEvent takes the local, window and global positions; the enter alone must redraw at its
  // local position.
  QEnterEvent enter(QPointF(250, 250), QPointF(258, 274), form->Image1->mapToGlobal(QPointF(250, 250)));
  QApplication::sendEvent(form->Image1, &enter);
  EXPECT_EQ(form->redraws, (std::vector<std::pair<int, int>>{{250, 250}}));
  EXPECT_EQ(testing::SurfaceImage(form->Image1->Surface()), Expected(250, 250));
}

class KeysTest : public WindowTest {
 protected:
  void SetUp() override {
    // Shown and active before any key so that key clicks reach the window; a failed ASSERT here
    // skips the test body.
    WindowTest::SetUp();
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  }
  void Key(QWidget* to, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // Processes events after each key, so any work the key queues is done before the next check.
    QTest::keyClick(to, key, modifiers);
    QApplication::processEvents();
  }
};

TEST_F(KeysTest, ClickOrTabFocusesTheAreaWithAFrameAroundThePicture) {
  form->S2->trigger();
  form->RadioButton3->setFocus();
  // Tab from the last choice button leads to the drawing area.
  Key(form->RadioButton3, Qt::Key_Tab);
  EXPECT_TRUE(form->Image1->hasFocus()) << "tab leads from the choice buttons to the area";
  form->RadioButton1->setFocus();
  SendMouse(QEvent::MouseButtonPress, QPointF(20, 20), Qt::LeftButton, Qt::LeftButton);
  Release(QPointF(20, 20), Qt::LeftButton);
  // A synthetic press does not move the focus by itself; the policy is what a real click uses.
  EXPECT_TRUE(form->Image1->focusPolicy() & Qt::ClickFocus);

  form->Image1->setFocus();
  QApplication::processEvents();
  const QImage client = form->centralWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QColor highlight = form->palette().color(QPalette::Highlight);
  // The area's rectangle in the client grab equals the surface, so the focus frame is drawn
  // outside the picture.
  EXPECT_EQ(client.copy(8, 24, 730, 600), testing::SurfaceImage(form->Image1->Surface())) << "nothing covers the picture";
  // Points two or three pixels outside the area's edges (the area spans x 8 to 737 and y 24 to
  // 623) carry the highlight colour.
  for (const QPoint p : {QPoint(6, 22), QPoint(5, 300), QPoint(739, 623), QPoint(400, 625), QPoint(740, 21)}) {
    EXPECT_EQ(client.pixelColor(p), highlight) << p.x() << "," << p.y();
  }
  // x 7 lies directly beside the area's left edge at 8.
  EXPECT_NE(client.pixelColor(7, 300), highlight) << "one pixel of background between";

  form->RadioButton2->setFocus();
  QApplication::processEvents();
  const QImage unfocused = form->centralWidget()->grab().toImage();
  // Once focus moves to a button, the frame pixel at (6, 22) is no longer highlighted.
  EXPECT_NE(unfocused.pixelColor(6, 22), highlight) << "the frame goes with the focus";
}

struct ViewCase {
  const char* name;
  QAction* TForm1::*item;
};

TEST_F(KeysTest, TheKeyboardPointerDrivesEveryView) {
  const ViewCase views[] = {{"D1", &TForm1::D1}, {"U1", &TForm1::U1}, {"D2", &TForm1::D2},
                            {"U2", &TForm1::U2}, {"D3", &TForm1::D3}, {"U3", &TForm1::U3},
                            {"S2", &TForm1::S2}, {"C1", &TForm1::C1}, {"T1", &TForm1::T1}};
  form->Image1->setFocus();
  for (const ViewCase& v : views) {
    SCOPED_TRACE(v.name);
    (form.get()->*v.item)->trigger();
    Move(QPointF(300, 200));  // the keyboard pointer continues from the mouse
    // Only the key-driven redraws are compared below.
    form->redraws.clear();
    Key(form->Image1, Qt::Key_Right);
    Key(form->Image1, Qt::Key_Down, Qt::ShiftModifier);
    Key(form->Image1, Qt::Key_Left, Qt::ShiftModifier);
    Key(form->Image1, Qt::Key_Up);
    // From (300, 200): Right adds 1 to x, Shift+Down adds 10 to y, Shift+Left takes 10 from x and
    // Up takes 1 from y, which gives these four positions.
    EXPECT_EQ(form->redraws, (std::vector<std::pair<int, int>>{{301, 200}, {301, 210}, {291, 210}, {291, 209}}));
    EXPECT_EQ(testing::SurfaceImage(form->Image1->Surface()), Expected(291, 209));
    const int before = form->Logic().State().RangeParam;
    // Return acts as a button release at the keyboard pointer; in the quadratic views that stores
    // a new range.
    Key(form->Image1, Qt::Key_Return);
    if (IsQuadraticMode(form->Logic().State().ViewMode)) {
      EXPECT_NE(form->Logic().State().RangeParam, before) << "Enter released the button at 291";
    }
    // Space is a release too; neither release key redraws, so the count stays at four.
    Key(form->Image1, Qt::Key_Space);
    EXPECT_EQ(form->redraws.size(), 4u) << "a release does not redraw";
    // The next key movement redraws, now with the range stored at 291.
    Key(form->Image1, Qt::Key_Left);
    EXPECT_EQ(testing::SurfaceImage(form->Image1->Surface()), Expected(290, 209)) << "the new range shows";
  }
}

TEST_F(KeysTest, ReleaseKeysStoreTheRangeAtThePointer) {
  form->D3->trigger();
  form->Image1->setFocus();
  Move(QPointF(400, 300));
  Key(form->Image1, Qt::Key_Enter);
  // In D3 with the pointer at x 400, Enter stores 35; after Shift+Left moves the pointer to 390,
  // Space stores 25, ten less.
  EXPECT_EQ(form->Logic().State().RangeParam, 35);
  Key(form->Image1, Qt::Key_Left, Qt::ShiftModifier);
  Key(form->Image1, Qt::Key_Space);
  EXPECT_EQ(form->Logic().State().RangeParam, 25);
}

TEST_F(KeysTest, CtrlCCopiesTheExactPictureWhateverHasTheFocus) {
  form->T1->trigger();
  Move(QPointF(321, 123));
  // Focus on a choice button first, then on the area; copying must work from either.
  for (QWidget* focus : {static_cast<QWidget*>(form->RadioButton2), static_cast<QWidget*>(form->Image1)}) {
    // Cleared first, so an image from the earlier pass cannot pass for a new copy.
    QGuiApplication::clipboard()->clear();
    focus->setFocus();
    Key(focus, Qt::Key_C, Qt::ControlModifier);
    const QImage copied = QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(copied, Expected(321, 123));
  }
  EXPECT_EQ(form->redraws.size(), 2u) << "copying draws nothing";
}

TEST_F(KeysTest, CtrlShiftHStepsThroughTheColourSchemesAndTheNextStartKeepsTheChoice) {
  const QPalette standard = QApplication::palette();
  form->C1->trigger();
  Move(QPointF(150, 250));
  form->RadioButton1->click();  // shows only at the next movement, whatever the colours do
  // The state last drawn, without the choice clicked since; each recolouring redraws this state,
  // not the form's current one.
  const ViewState drawn = form->Logic().DrawnState();
  auto expected = [&](ColorScheme scheme) {
    RasterCanvas reference;
    DrawViewInColors(drawn, 150, 250, reference, form->Image2Picture(), scheme);
    return testing::SurfaceImage(reference);
  };
  struct Step {
    ColorScheme scheme;
    const char* remembered;  // null: nothing kept
    QColor text;
  };
  // Each Ctrl+Shift+H moves one scheme on: white, yellow and green on black, then none, which
  // stores nothing.
  const Step steps[] = {{ColorScheme::WhiteOnBlack, "white-on-black", QColor(255, 255, 255)},
                        {ColorScheme::YellowOnBlack, "yellow-on-black", QColor(255, 255, 0)},
                        {ColorScheme::GreenOnBlack, "green-on-black", QColor(0, 255, 0)},
                        {ColorScheme::None, nullptr, QColor()}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.remembered ? step.remembered : "none");
    // The keys go to a choice button, and the scheme must still change.
    Key(form->RadioButton2, Qt::Key_H, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(form->Logic().Scheme(), step.scheme);
    EXPECT_EQ(testing::SurfaceImage(form->Image1->Surface()), expected(step.scheme));
    // Each change redraws at the last pointer position, (150, 250).
    EXPECT_EQ(form->redraws.back(), std::make_pair(150, 250));
    const QSettings settings(Q("kansu"), Q("kansu"));
    if (step.remembered) {
      EXPECT_EQ(settings.value(Q("colors")).toString(), Q(step.remembered));
      // In a scheme, the window, the application and a choice button all get a black background
      // with the scheme's text colour.
      for (QPalette palette : {form->palette(), QApplication::palette(), form->RadioButton1->palette()}) {
        EXPECT_EQ(palette.color(QPalette::Window), QColor(0, 0, 0));
        EXPECT_EQ(palette.color(QPalette::WindowText), step.text);
        EXPECT_EQ(palette.color(QPalette::ButtonText), step.text);
      }
    } else {
      // Turning schemes off removes the stored key and restores the application palette captured
      // at the start.
      EXPECT_FALSE(settings.contains(Q("colors")));
      EXPECT_EQ(QApplication::palette(), standard);
      EXPECT_EQ(form->palette().color(QPalette::Window), form->palette().color(QPalette::Button));
    }
  }
  // Remembered for the next start; a value of no scheme this version knows opens the standard.
  for (const char* kept : {"yellow-on-black", "purple-on-pink"}) {
    QSettings(Q("kansu"), Q("kansu")).setValue(Q("colors"), Q(kept));
    // The old window goes first, so the new one reads the stored value while it is built.
    form.reset();
    form = std::make_unique<ObservedForm>(kAssets);
    // yellow-on-black comes back; purple-on-pink names no scheme and falls back to none.
    EXPECT_EQ(form->Logic().Scheme(), std::string_view(kept) == "yellow-on-black" ? ColorScheme::YellowOnBlack
                                                                                   : ColorScheme::None);
    form->D1->trigger();
    RasterCanvas reference;
    // D1 draws at (100, 10); the reference is drawn in the reopened window's scheme.
    DrawViewInColors(form->Logic().DrawnState(), 100, 10, reference, form->Image2Picture(), form->Logic().Scheme());
    EXPECT_EQ(testing::SurfaceImage(form->Image1->Surface()), testing::SurfaceImage(reference)) << kept;
  }
  // The key and the scheme are removed, so later tests see the standard colours.
  QSettings(Q("kansu"), Q("kansu")).remove(Q("colors"));
  form->SetColorScheme(ColorScheme::None);
}

// Every view, after a choice, a release and a movement: in each scheme the window shows its
// standard picture with every pixel mapped by the scheme's table for that view, and with the
// scheme off the standard picture again, pixel for pixel.
TEST_F(WindowTest, EveryViewInEverySchemeIsTheStandardPictureMappedByTheTable) {
  const std::pair<const char*, QAction*> views[] = {{"D1", form->D1}, {"U1", form->U1}, {"D2", form->D2},
                                                    {"U2", form->U2}, {"D3", form->D3}, {"U3", form->U3},
                                                    {"S2", form->S2}, {"C1", form->C1}, {"T1", form->T1}};
  QRadioButton* const choices[] = {form->RadioButton1, form->RadioButton2, form->RadioButton3};
  int n = 0;
  for (const auto& [name, action] : views) {
    SCOPED_TRACE(name);
    action->trigger();
    // A different choice for each view: n % 3 cycles through the three buttons.
    choices[n % 3]->click();
    // Move, release at the same point, then move elsewhere, so the picture shows the choice and a
    // stored range; for n = 1 the points are (180, 140) and (660, 490).
    Move(QPointF(120 + 60 * n, 90 + 50 * n));
    Release(QPointF(120 + 60 * n, 90 + 50 * n), Qt::LeftButton);
    Move(QPointF(700 - 40 * n, 520 - 30 * n));
    ++n;
    const QImage standard = testing::SurfaceImage(form->Image1->Surface());
    // The drawn view mode selects the scheme's table.
    const int viewMode = form->Logic().DrawnState().ViewMode;
    for (const ColorScheme scheme : kColorSchemes) {
      SCOPED_TRACE(std::string(ColorSchemeName(scheme)));
      form->SetColorScheme(scheme);
      const ColorMap* map = ColorSchemeMap(scheme, viewMode);
      ASSERT_NE(map, nullptr);
      // Each pixel of the standard picture goes through the table; the window's picture must equal
      // the result and differ from the standard one.
      QImage mapped = standard.copy();
      for (int y = 0; y < mapped.height(); ++y) {
        for (int x = 0; x < mapped.width(); ++x) {
          const QRgb p = standard.pixel(x, y);
          const Color c = map->Map(Color{static_cast<std::uint8_t>(qRed(p)), static_cast<std::uint8_t>(qGreen(p)),
                                         static_cast<std::uint8_t>(qBlue(p))});
          mapped.setPixel(x, y, qRgb(c.r, c.g, c.b));
        }
      }
      const QImage shown = testing::SurfaceImage(form->Image1->Surface());
      EXPECT_NE(shown, standard);
      EXPECT_EQ(shown, mapped);
    }
    // Switching off must give back the standard picture pixel for pixel.
    form->SetColorScheme(ColorScheme::None);
    EXPECT_EQ(testing::SurfaceImage(form->Image1->Surface()), standard);
  }
}

// In a scheme the choice buttons' rings and the menus' frames stand out from the black at least
// 3:1 (what a control's outline needs), as the texts do: a ring drawn a shade darker than the
// window would vanish, and the unchecked choices with it.
TEST_F(WindowTest, InEachSchemeTheChoiceRingsAndMenuFramesShowOnTheBlack) {
  // Relative luminance of an sRGB pixel: each channel is linearised by the sRGB curve and then
  // weighted by 0.2126, 0.7152 and 0.0722.
  auto luminance = [](QRgb p) {
    auto lin = [](int c) {
      const double v = c / 255.0;
      return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(qRed(p)) + 0.7152 * lin(qGreen(p)) + 0.0722 * lin(qBlue(p));
  };
  // Contrast ratio against black, whose luminance is 0: (L + 0.05) / 0.05, so white gives 21 and
  // black gives 1.
  auto contrastOnBlack = [&](QRgb p) { return (luminance(p) + 0.05) / 0.05; };
  // The highest contrast among the pixels of `image` inside `r`.
  auto strongest = [&](const QImage& image, const QRect& r) {
    // Starts at 1, black's own ratio, so an empty rectangle returns 1.
    double best = 1;
    for (int y = r.top(); y <= r.bottom(); ++y) {
      for (int x = r.left(); x <= r.right(); ++x) best = std::max(best, contrastOnBlack(image.pixel(x, y)));
    }
    return best;
  };
  form->show();
  form->U2->trigger();
  for (const ColorScheme scheme : kColorSchemes) {
    SCOPED_TRACE(std::string(ColorSchemeName(scheme)));
    form->SetColorScheme(scheme);
    for (QRadioButton* choice : {form->RadioButton1, form->RadioButton2, form->RadioButton3}) {
      SCOPED_TRACE(choice->objectName().toStdString());
      QStyleOptionButton option;
      option.initFrom(choice);
      // The style's own rectangle for the indicator ring, from an option initialised from the
      // button.
      const QRect ring = choice->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, choice);
      ASSERT_FALSE(ring.isEmpty());
      const QImage shown = choice->grab().toImage();
      EXPECT_GE(strongest(shown, ring), 3.0) << "the ring";
    }
    // The menu pops up so it can be grabbed; its middle-row left pixel and its bottom-middle pixel
    // stand for its frame.
    form->N1->popup(form->mapToGlobal(QPoint(20, 20)));
    QCoreApplication::processEvents();
    const QImage menu = form->N1->grab().toImage();
    const int middle = menu.height() / 2;
    EXPECT_GE(strongest(menu, QRect(0, middle, 1, 1)), 3.0) << "the menu's left edge";
    EXPECT_GE(strongest(menu, QRect(menu.width() / 2, menu.height() - 1, 1, 1)), 3.0) << "the menu's foot";
    form->N1->hide();
  }
  form->SetColorScheme(ColorScheme::None);
  EXPECT_TRUE(form->styleSheet().isEmpty()) << "the standard colours are the style's own";
}

TEST_F(KeysTest, CopyBeforeAnyRedrawIsWhiteAndLeavesTheAreaAsItIs) {
  // A copy before any redraw puts a white 730 by 600 picture on the clipboard and creates no
  // surface.
  form->CopyPicture();
  QImage white(730, 600, QImage::Format_RGB32);
  white.fill(Qt::white);
  EXPECT_EQ(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), white);
  EXPECT_FALSE(form->Image1->HasSurface());
}

struct RenderRun {
  // -1 unless the process exited normally.
  int exitCode = -1;
  // Standard error, printed when the run fails.
  std::string err;
};

// Runs kansu-render with the same assets folder ahead of the given arguments and waits up to 30
// seconds.
RenderRun RenderCli(const QStringList& args) {
  QProcess p;
  p.start(QString::fromUtf8(KANSU_RENDER_PATH), QStringList{"--assets", Q(kAssets)} + args);
  p.waitForFinished(30000);
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
          p.readAllStandardError().toStdString()};
}

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  // Empty when the file cannot be opened.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST_F(KeysTest, CtrlSSavesPngAndSvgAsKansuRenderDrawsThem) {
  QTemporaryDir dir;
  form->S2->trigger();
  Move(QPointF(250, 250));
  form->RadioButton1->click();  // a choice that has not shown yet: the saved picture is the shown one
  form->RadioButton1->setFocus();
  // Ctrl+S from a choice button opens the save dialog with a suggested name.
  Key(form->RadioButton1, Qt::Key_S, Qt::ControlModifier);
  QFileDialog* dialog = form->SaveDialog();
  ASSERT_NE(dialog, nullptr);
  ASSERT_FALSE(dialog->selectedFiles().isEmpty());
  // sin.png: S2's view, saved as PNG by default.
  EXPECT_EQ(QFileInfo(dialog->selectedFiles().first()).fileName(), Q("sin.png"));
  // Pointed at the temporary folder before accepting.
  dialog->setDirectory(dir.path());
  dialog->selectFile(dir.filePath("sin.png"));
  static_cast<QDialog*>(dialog)->accept();  // the Save button
  QApplication::processEvents();
  // Once accepted, the form holds no dialog.
  EXPECT_EQ(form->SaveDialog(), nullptr);

  // The command line draws the same view at the same position with no choice click, so an equal
  // picture shows that the saved file is the picture on screen.
  const RenderRun r = RenderCli({"-e", "menu S2; move 250 250", "--png", dir.filePath("cli.png"),
                                 "--svg", dir.filePath("cli.svg")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const QImage saved(dir.filePath("sin.png"));
  ASSERT_FALSE(saved.isNull());
  EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32),
            QImage(dir.filePath("cli.png")).convertToFormat(QImage::Format_RGB32));
  // The file carries what the picture shows in words, as kansu-render's does (the shown picture's
  // choice, not the one clicked since).
  EXPECT_TRUE(saved.text("Description").contains(Q("「グラフ」を表示"))) << saved.text("Description").toStdString();
  EXPECT_EQ(saved.text("Description"), QImage(dir.filePath("cli.png")).text("Description"));

  // Again as SVG: choosing the SVG filter renames the suggestion.
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  Key(form->Image1, Qt::Key_S, Qt::ControlModifier);
  dialog = form->SaveDialog();
  ASSERT_NE(dialog, nullptr);
  dialog->setDirectory(dir.path());
  // The test emits the signal itself, so the window reacts as it would to a user choosing the
  // second filter, SVG.
  dialog->selectNameFilter(dialog->nameFilters().at(1));
  emit dialog->filterSelected(dialog->nameFilters().at(1));
  EXPECT_EQ(QFileInfo(dialog->selectedFiles().first()).fileName(), Q("sin.svg"));
  static_cast<QDialog*>(dialog)->accept();  // the Save button
  QApplication::processEvents();
  const QByteArray svg = ReadAll(dir.filePath("sin.svg"));
  EXPECT_FALSE(svg.isEmpty());
  // The SVG is byte for byte the command line's.
  EXPECT_EQ(svg, ReadAll(dir.filePath("cli.svg")));
  EXPECT_TRUE(svg.contains("<desc xml:lang=\"ja\">" + Q("三角関数のグラフ、正弦（ＳＩＮ）の図です。").toUtf8()));
  EXPECT_TRUE(reporter.reports.empty());
}

TEST_F(KeysTest, TheSuggestedNameNamesTheView) {
  const struct {
    QAction* TForm1::*item;
    const char* name;
  } cases[] = {{nullptr, "kansu.png"}, {&TForm1::U2, "quadratic2-up.png"}, {&TForm1::C1, "cos.png"}};
  for (const auto& c : cases) {
    if (c.item) (form.get()->*c.item)->trigger();
    form->SavePicture();
    QFileDialog* dialog = form->SaveDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(QFileInfo(dialog->selectedFiles().first()).fileName(), Q(c.name));
    // Rejecting closes the dialog; once events run, the form holds none.
    dialog->reject();
    QApplication::processEvents();
    EXPECT_EQ(form->SaveDialog(), nullptr);
  }
}

TEST_F(KeysTest, TheSaveDialogListsTypesAndDatesInJapaneseWhateverTheSystemsLanguage) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkdir("worksheets"));
  {
    QFile png(dir.filePath("sin.png"));
    ASSERT_TRUE(png.open(QIODevice::WriteOnly));
    png.write("x");
  }
  const QLocale before = QLocale();
  // US English as the default locale, so the Japanese labels below must come from the window and
  // not from the system.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  form->SavePicture();
  QFileDialog* dialog = form->SaveDialog();
  ASSERT_NE(dialog, nullptr);
  dialog->setDirectory(dir.path());
  // treeView is the object name of the file list inside QFileDialog's widget-based dialog.
  auto* list = dialog->findChild<QTreeView*>(Q("treeView"));
  ASSERT_NE(list, nullptr);
  QAbstractItemModel* model = list->model();
  const auto rowOf = [&](const QString& name) {
    for (int row = 0; row < model->rowCount(list->rootIndex()); ++row) {
      if (model->index(row, 0, list->rootIndex()).data().toString() == name) return row;
    }
    return -1;
  };
  // The file list fills in asynchronously, so the test waits up to 5 seconds for both entries.
  ASSERT_TRUE(QTest::qWaitFor([&] { return rowOf(Q("worksheets")) >= 0 && rowOf(Q("sin.png")) >= 0; }, 5000));
  const auto cell = [&](const QString& name, int column) {
    return model->index(rowOf(name), column, list->rootIndex()).data().toString();
  };
  EXPECT_EQ(cell(Q("worksheets"), 2), Q("フォルダー"));
  EXPECT_EQ(cell(Q("sin.png"), 2), Q("PNG ファイル"));
  // A four-digit year, two-digit month and day with slashes, then the hour and minutes.
  const QRegularExpression japaneseDate(Q("^[0-9]{4}/[0-9]{2}/[0-9]{2} [0-9]{1,2}:[0-9]{2}$"));
  EXPECT_TRUE(japaneseDate.match(cell(Q("sin.png"), 3)).hasMatch()) << cell(Q("sin.png"), 3).toStdString();
  EXPECT_TRUE(japaneseDate.match(cell(Q("worksheets"), 3)).hasMatch());
  QStringList titles;
  for (int column = 0; column < 4; ++column)
    titles << model->headerData(column, Qt::Horizontal).toString();
  EXPECT_EQ(titles, (QStringList{Q("名前"), Q("サイズ"), Q("種類"), Q("更新日時")}));
  dialog->reject();
  QApplication::processEvents();
  // Restores the locale captured before the test.
  QLocale::setDefault(before);
}

TEST_F(KeysTest, WritingByNameAndAFailedWriteIsShownAndLeavesNoFile) {
  QTemporaryDir dir;
  form->D2->trigger();
  // The name's suffix decides; another suffix gets the chosen format's added.
  EXPECT_EQ(form->WritePicture(dir.filePath("a.SVG"), false), dir.filePath("a.SVG"));
  // An upper-case SVG suffix still writes SVG, under the name as given.
  EXPECT_TRUE(ReadAll(dir.filePath("a.SVG")).startsWith("<?xml"));
  // .txt is no picture suffix, so .png is appended and a PNG is written.
  EXPECT_EQ(form->WritePicture(dir.filePath("b.txt"), false), dir.filePath("b.txt.png"));
  EXPECT_EQ(QImage(dir.filePath("b.txt.png")).convertToFormat(QImage::Format_RGB32), Expected(100, 10));

  const QString missing = dir.filePath("no/such/folder/c.png");
  // A folder that does not exist gives an empty return, one report and no file.
  EXPECT_EQ(form->WritePicture(missing, false), QString());
  ASSERT_EQ(reporter.reports.size(), 1u);
  EXPECT_TRUE(reporter.reports[0].message.startsWith(Q("ファイル ") + missing + Q(" に保存できません。 ")))
      << reporter.reports[0].message.toStdString();
  EXPECT_FALSE(QFile::exists(missing));
  // A directory named like a PNG file makes the write fail, with the system's message at the end.
  ASSERT_TRUE(QDir(dir.path()).mkdir("folder.png"));
  EXPECT_EQ(form->WritePicture(dir.filePath("folder.png"), false), QString());
  ASSERT_EQ(reporter.reports.size(), 2u);
  EXPECT_TRUE(reporter.reports[1].message.endsWith(Q("Is a directory "))) << reporter.reports[1].message.toStdString();
  // Only a.SVG and b.txt.png remain; Hidden is included so that a dot-named temporary file would
  // be counted too.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no temporary file is left";
}

// ---- Failures inside handlers ----

TEST_F(WindowTest, FailingRedrawIsShownAndTheProgramGoesOn) {
  // From now on, each surface request throws, so each redraw fails.
  form->failure = [] { throw std::runtime_error("描画できません"); };
  form->D1->trigger();
  ASSERT_EQ(reporter.reports.size(), 1u);
  EXPECT_EQ(reporter.reports[0].parent, form.get());
  EXPECT_EQ(reporter.reports[0].title, Q("window_tests"));
  // A full stop is appended after the message's last character.
  EXPECT_EQ(reporter.reports[0].message, Q("描画できません."));
  EXPECT_EQ(form->Logic().State().ViewMode, 11) << "the command's state changes stay";

  // A movement's redraw fails as well and is reported a second time.
  Move(QPointF(1, 2));
  ASSERT_EQ(reporter.reports.size(), 2u);

  form->failure = [] { throw 42; };  // not an exception class at all: an empty box
  form->U1->trigger();
  ASSERT_EQ(reporter.reports.size(), 3u);
  EXPECT_EQ(reporter.reports[2].message, QString());

  form->failure = nullptr;
  // With failure cleared, a movement draws normally again at (300, 20).
  Move(QPointF(300, 20));
  EXPECT_EQ(reporter.reports.size(), 3u);
  EXPECT_EQ(testing::SurfaceImage(form->Image1->Surface()), Expected(300, 20));
}

TEST_F(WindowTest, FailingChoiceHandlerIsShown) {
  // A check that moves runs the handler; the host side failing there is caught the same way.
  class Failing final : public TForm1 {
   public:
    Failing() : TForm1(nullptr, kAssets) {}
    void ShowChoiceChecked(int) override { throw std::logic_error("check failed "); }
  } failing;
  failing.RadioButton3->click();
  ASSERT_EQ(reporter.reports.size(), 1u);
  EXPECT_EQ(reporter.reports[0].message, Q("check failed ")) << "ends in a space: no full stop";
}

TEST(FailureReportTest, FullStopIsAddedAfterCharactersAboveIt) {
  // A full stop is added when the last character comes after '.' in character order: '-' comes
  // before it, so minus- stays, while '/', '1' and the ideographic full stop come after it and
  // gain one; a final space or newline and the empty text get none.
  const struct {
    const char* message;
    const char* shown;
  } cases[] = {
      {"", ""},
      {"ビットマップイメージが不正です", "ビットマップイメージが不正です."},
      {"ビットマップイメージが不正です.", "ビットマップイメージが不正です."},
      {"ファイル /x/Pai16.bmp は開けません。 No such file or directory ",
       "ファイル /x/Pai16.bmp は開けません。 No such file or directory "},
      {"minus-", "minus-"},  // '-' comes before '.'
      {"slash/", "slash/."},  // '/' comes after it
      {"1", "1."},
      {"終了。", "終了。."},
      {"\n", "\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(DisplayedMessage(Q(c.message)), Q(c.shown)) << c.message;
}

TEST(FailureReportTest, GuardShowsWhatEscapesAndSwallowsIt) {
  RecordingReporter reporter;
  FailureReporter* previous = SetFailureReporter(&reporter);
  bool after = false;
  // The guard catches, reports and swallows each throw; a thrown string literal is no exception
  // class and is shown as an empty message.
  RunGuarded(nullptr, [] { throw std::out_of_range("out of range"); });
  RunGuarded(nullptr, [] { throw "text"; });
  RunGuarded(nullptr, [&] { after = true; });
  SetFailureReporter(previous);
  // The third call runs normally after two failures.
  EXPECT_TRUE(after);
  ASSERT_EQ(reporter.reports.size(), 2u);
  EXPECT_EQ(reporter.reports[0].message, Q("out of range."));
  EXPECT_EQ(reporter.reports[0].title, Q("window_tests"));
  EXPECT_EQ(reporter.reports[1].message, QString());
}

// ---- Construction ----

TEST(StartupTest, MissingPictureAbandonsTheWindowAndClearsForm1) {
  QTemporaryDir empty;
  ASSERT_TRUE(empty.isValid());
  try {
    // Built inside the try, so a constructor that succeeds reaches FAIL.
    TForm1 form(nullptr, empty.path().toStdString());
    FAIL() << "constructed without the picture";
  } catch (const StartupError& e) {
    // The message names Pai16.bmp in the given folder.
    EXPECT_EQ(std::string(e.what()), "ファイル " + empty.path().toStdString() +
                                         "/Pai16.bmp は開けません。 No such file or directory ");
  }
  EXPECT_EQ(Form1, nullptr);
  // Either no top-level widgets at all, or none of them is a TForm1: the failed window is not left
  // behind.
  EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty() ||
              std::none_of(QApplication::topLevelWidgets().begin(),
                           QApplication::topLevelWidgets().end(),
                           [](QWidget* w) { return qobject_cast<TForm1*>(w) != nullptr; }));
}

TEST(StartupTest, Form1FollowsTheWindowsLife) {
  {
    TForm1 form(nullptr, kAssets);
    EXPECT_EQ(Form1, &form);
  }
  // Form1 is cleared when the window is destroyed.
  EXPECT_EQ(Form1, nullptr);
}

// ---- The picture's sound ----

// The window with its settings in a folder of the test's own, so that nothing of the machine's is
// read or written.
class SoundTest : public KeysTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(config_.isValid());
    // Set before KeysTest::SetUp builds the window, so the window reads and writes its settings in
    // the temporary folder.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config_.path());
    KeysTest::SetUp();
  }
  QString Remembered(const char* key) {
    return QSettings(QStringLiteral("kansu"), QStringLiteral("kansu")).value(Q(key)).toString();
  }
  // A clip a device took, where the machine has one; none without.
  int Played(int clips) { return form->Sound().HasOutput() ? clips : 0; }

  // Lives as long as the fixture and keeps the settings folder until the test is over.
  QTemporaryDir config_;
};

TEST_F(SoundTest, OffUntilTheKeyTurnsItOnThenThePicturesSoundAndTheChoiceIsKept) {
  EXPECT_FALSE(form->SoundOn());
  form->D1->trigger();
  Move(QPointF(300, 10));
  EXPECT_TRUE(form->Sound().LastClip().samples.empty()) << "nothing sounds while it is off";

  // O, with focus on a choice button, turns sound on, stores sound=on and plays the picture at the
  // last pointer position.
  Key(form->RadioButton1, Qt::Key_O);
  ASSERT_TRUE(form->SoundOn());
  EXPECT_EQ(Remembered("sound"), Q("on"));
  // The graph for the state at (300, 10), the last movement.
  const audio::AudioGraph expected = audio::ComputeAudioGraph(form->Logic().State(), 300, 10, {});
  EXPECT_EQ(form->Sound().LastClip().samples, expected.samples) << "the picture on the surface";
  EXPECT_EQ(form->Sound().ClipsPlayed(), Played(1));

  // A view opened plays at once; "." makes the sweep longer and plays it again.
  form->T1->trigger();
  // T1 plays at once, for the picture drawn at (100, 10).
  EXPECT_EQ(form->Sound().LastClip().samples,
            audio::ComputeAudioGraph(form->Logic().State(), 100, 10, {}).samples);
  Key(form->Image1, Qt::Key_Period);
  // After the period key the sweep is 5000 ms, stored as text, which is 5 seconds of frames at the
  // sample rate.
  EXPECT_EQ(form->SoundSweepMilliseconds(), 5000);
  EXPECT_EQ(Remembered("sound-sweep"), Q("5000"));
  EXPECT_EQ(form->Sound().LastClip().sweepFrames, 5 * audio::kSampleRate);

  // The tone follows the pointer at every movement while T has it on.
  Key(form->Image1, Qt::Key_T);
  Move(QPointF(50, 100));
  EXPECT_EQ(form->Sound().LastClip().samples,
            audio::ComputePointerTone(form->Logic().State(), 50, 100).samples);

  // Remembered by the next window; the key turns it off again, and that is remembered too.
  form.reset();
  form = std::make_unique<ObservedForm>(kAssets);
  form->show();
  EXPECT_TRUE(form->SoundOn());
  EXPECT_TRUE(form->SoundToneOn());
  EXPECT_EQ(form->SoundSweepMilliseconds(), 5000);
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  // O again turns sound off, and the stored value then reads back empty.
  Key(form->RadioButton1, Qt::Key_O);
  EXPECT_FALSE(form->SoundOn());
  EXPECT_EQ(Remembered("sound"), QString());
  form.reset();
  form = std::make_unique<ObservedForm>(kAssets);
  // A third window starts with sound off.
  EXPECT_FALSE(form->SoundOn());
}

}  // namespace
}  // namespace kansu
