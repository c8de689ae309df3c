#include "app/window/tform1.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFont>
#include <QApplication>
#include <QGuiApplication>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QImageWriter>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPalette>
#include <QRadioButton>
#include <QSettings>
#include <QShortcut>
#include <QStandardPaths>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "app/draw_view.h"
#include "app/form_layout.h"
#include "app/glossary.h"
#include "app/pi_picture_file.h"
#include "app/window/program.h"
#include "app/window/window_size.h"
#include "app/picture_description.h"
#include "app/picture_name.h"
#include "canvas/png_encoder.h"
#include "canvas/svg_canvas.h"
#include "io/output_file.h"
#include "app/window/accessibility.h"
#include "app/window/failure_report.h"
#include "app/window/sound_player.h"

namespace kansu {

TForm1* Form1 = nullptr;

namespace {

qsizetype Size(std::string_view text) { return static_cast<qsizetype>(text.size()); }

QString Text(std::string_view text) { return QString::fromUtf8(text.data(), Size(text)); }

void Place(QWidget* widget, const FormRect& place) {
  widget->setGeometry(place.left, place.top, place.width, place.height);
}

// The control built for the layout's item `id`; a layout without it is a fault of the program.
template <class T>
T* Named(const QObject* window, const char* id) {
  T* control = window->findChild<T*>(QString::fromLatin1(id));
  if (control == nullptr) throw std::logic_error(std::string("the form has no control ") + id);
  return control;
}

// The choice buttons' face: a Japanese-capable proportional Gothic with an 11-pixel character
// height, the size of the 8-point face of the layout at 96 dots per inch.
QFont ChoiceFont() {
  QFont font(QStringLiteral("IPAPGothic"));
  font.setFamilies({QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")});
  font.setPixelSize(11);
  return font;
}

// The drawing area's focus frame: a two-pixel line in the highlight colour one pixel outside the
// area, on a widget beneath it, so it can never cover a pixel of the picture.
class FocusFrame final : public QWidget {
 public:
  static constexpr int kInset = 3;  // from the frame widget's edge to the drawing area
  explicit FocusFrame(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QColor c = palette().color(QPalette::Highlight);
    const int w = width(), h = height();
    p.fillRect(0, 0, w, 2, c);
    p.fillRect(0, h - 2, w, 2, c);
    p.fillRect(0, 0, 2, h, c);
    p.fillRect(w - 2, 0, 2, h, c);
  }
};

// The save dialog's list in Japanese whatever the system's language: the type of each entry and
// its date, which the toolkit takes from the system's locale and an untranslated name
// ("Folder"), and the column titles.
class JapaneseFileList final : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant data(const QModelIndex& index, int role) const override {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || files == nullptr || index.column() < 1 || index.column() > 3)
      return QIdentityProxyModel::data(index, role);
    const QModelIndex source = mapToSource(index);
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    const bool folder = files->isDir(source);
    switch (index.column()) {
      case 1:
        return folder ? QString() : japanese.formattedDataSize(files->size(source));
      case 2: {
        if (folder) return QString::fromUtf8("フォルダー");
        const QString suffix = files->fileInfo(source).suffix();
        return suffix.isEmpty() ? QString::fromUtf8("ファイル")
                                : suffix.toUpper() + QString::fromUtf8(" ファイル");
      }
      default:
        return japanese.toString(files->lastModified(source), QStringLiteral("yyyy/MM/dd H:mm"));
    }
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    static const char* const kTitles[] = {"名前", "サイズ", "種類", "更新日時"};
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 4)
      return QString::fromUtf8(kTitles[section]);
    return QIdentityProxyModel::headerData(section, orientation, role);
  }
};

}  // namespace

TForm1::TForm1(QWidget* parent, const std::string& piPictureDirectory)
    : QMainWindow(parent), logic_(*this) {
  Form1 = this;
  InstallAccessibility();
  try {
    BuildLayout();
    AttachHandlers();
    AddShortcuts();
    LoadSoundSettings();
    Image2->SetPicture(LoadPiPicture(piPictureDirectory));
    defaultPalette_ = QApplication::palette();
    defaultWindowPalette_ = palette();
    SetColorScheme(RememberedColorScheme());
    logic_.Start();
  } catch (...) {
    if (Form1 == this) Form1 = nullptr;
    throw;
  }
}

TForm1::~TForm1() {
  if (Form1 == this) Form1 = nullptr;
  // The drawing area outlives this part of the window (the base class deletes the children):
  // losing the focus as it goes must not call back into a form that is gone.
  if (Image1 != nullptr) {
    Image1->onMouseMove = nullptr;
    Image1->onMouseUp = nullptr;
    Image1->onPointerKey = nullptr;
    Image1->onFocusChanged = nullptr;
  }
}

void TForm1::BuildLayout() {
  const FormLayout& layout = MainFormLayout();
  setWindowTitle(Text(layout.caption));
  setWindowIcon(ProgramIcon());

  // The window's background is the system's button-face colour.
  QPalette windowPalette = palette();
  windowPalette.setColor(QPalette::Window, windowPalette.color(QPalette::Button));
  setPalette(windowPalette);

  // The menus from the form's menu tree; each control is also found by its name.
  MainMenu1 = menuBar();
  for (const FormMenuItem& item : layout.menuBar) AddMenuItem(MainMenu1, item);
  N1 = Named<QMenu>(this, "N1");
  S1 = Named<QMenu>(this, "S1");
  N11 = Named<QMenu>(this, "N11");
  N21 = Named<QMenu>(this, "N21");
  N31 = Named<QMenu>(this, "N31");
  D1 = Named<QAction>(this, "D1");
  U1 = Named<QAction>(this, "U1");
  D2 = Named<QAction>(this, "D2");
  U2 = Named<QAction>(this, "U2");
  D3 = Named<QAction>(this, "D3");
  U3 = Named<QAction>(this, "U3");
  S2 = Named<QAction>(this, "S2");
  C1 = Named<QAction>(this, "C1");
  T1 = Named<QAction>(this, "T1");

  // The client area: controls at fixed places, no layout, so resizing moves nothing.
  auto* client = new QWidget(this);
  client->setAutoFillBackground(true);
  client->setFont(ChoiceFont());
  setCentralWidget(client);

  const FormRect area = layout.drawingArea.place;
  Image1 = new TImage1(area.width, area.height, client);
  Place(Image1, area);
  Image1->setAccessibleName(QString::fromUtf8("描画領域"));
  Image1->setAccessibleDescription(QString::fromStdString(DescribePicture(ViewState{}, 0, 0)));
  restTimer_ = new QTimer(this);
  restTimer_->setSingleShot(true);
  restTimer_->setInterval(kPointerRestMilliseconds);
  connect(restTimer_, &QTimer::timeout, this, [this] { RunGuarded(this, [&] { DescribePictureNow(); }); });
  focusFrame_ = new FocusFrame(client);
  focusFrame_->setGeometry(area.left - FocusFrame::kInset, area.top - FocusFrame::kInset,
                           area.width + 2 * FocusFrame::kInset,
                           area.height + 2 * FocusFrame::kInset);
  focusFrame_->setVisible(false);
  focusFrame_->lower();
  Image2 = new TImage2(client);
  Place(Image2, layout.piImage.place);
  Image2->setVisible(layout.piImage.visible);

  // The choice buttons, in the form's order (RadioButton1, 2, 3), with the form's captions;
  // the one checked as laid out is checked before any handler is attached: nothing runs.
  const auto& captions = logic_.ChoiceCaptions();
  QRadioButton** const buttons[] = {&RadioButton1, &RadioButton2, &RadioButton3};
  static_assert(std::size(buttons) == std::tuple_size_v<std::remove_cvref_t<decltype(captions)>>);
  if (layout.choices.size() != std::size(buttons)) throw std::logic_error("three choice buttons");
  for (std::size_t i = 0; i < std::size(buttons); ++i) {
    const FormChoice& choice = layout.choices[i];
    auto* button = new QRadioButton(QString::fromStdString(captions[i]), client);
    button->setObjectName(Text(choice.id));
    Place(button, choice.place);
    button->setAutoExclusive(true);
    button->setChecked(choice.checked);
    *buttons[i] = button;
  }

  // The tab order: the choice buttons and the drawing area by their places in it.
  std::vector<std::pair<int, QWidget*>> order;
  for (std::size_t i = 0; i < std::size(buttons); ++i) {
    order.emplace_back(layout.choices[i].tabOrder, *buttons[i]);
  }
  if (layout.drawingArea.tabOrder >= 0) order.emplace_back(layout.drawingArea.tabOrder, Image1);
  std::stable_sort(order.begin(), order.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1].second, order[i].second);
  // The window opens with the focus on the first control of the tab order, not on the area.
  if (!order.empty()) order.front().second->setFocus();

  // The remembered text size, before the window takes its size from the menu bar's.
  textSize_ = RememberedTextSize();
  ApplyTextSize();

  // The client area below the menu bar; the window's frame opens centred on the screen.
  resize(layout.clientWidth, layout.clientHeight + MainMenu1->sizeHint().height());
  CentreFrame(*this, RequestFrameMargins(*this).value_or(QMargins()));
}

void TForm1::AddMenuItem(QWidget* parent, const FormMenuItem& item) {
  auto* bar = qobject_cast<QMenuBar*>(parent);
  auto* menu = qobject_cast<QMenu*>(parent);
  const QString caption = Text(item.caption);
  if (!item.items.empty()) {
    QMenu* submenu = bar != nullptr ? bar->addMenu(caption) : menu->addMenu(caption);
    submenu->setObjectName(Text(item.id));
    menus_.push_back(submenu);
    for (const FormMenuItem& child : item.items) AddMenuItem(submenu, child);
    return;
  }
  QAction* action = bar != nullptr ? bar->addAction(caption) : menu->addAction(caption);
  action->setObjectName(Text(item.id));
  commandItems_.emplace_back(action, item.command);
}

void TForm1::AttachHandlers() {
  for (const auto& [action, command] : commandItems_) {
    connect(action, &QAction::triggered, this, [this, handler = kMenuCommands[command].handler] {
      RunGuarded(this, [&] { (logic_.*handler)(); });
    });
  }

  // A choice button's handler runs exactly when the check moves to it, from the user or from
  // code: toggled(true) fires then and only then (a click on the checked button does not).
  for (int i = 0; i < 3; ++i) {
    connect(ChoiceButton(i), &QRadioButton::toggled, this, [this, i](bool checked) {
      if (checked) RunGuarded(this, [&] { logic_.CheckChoice(i); });
    });
  }

  Image1->onMouseMove = [this](int X, int Y) {
    pointer_.Follow(X, Y);
    RunGuarded(this, [&] { logic_.Image1MouseMove(X, Y); });
  };
  Image1->onPointerKey = [this](PointerKey key, bool shift) {
    RunGuarded(this, [&] { pointer_.Press(logic_, key, shift); });
  };
  Image1->onFocusChanged = [this](bool focused) { focusFrame_->setVisible(focused); };
  // A menu closing over the drawing area hands the pointer back to it: the toolkit reports that
  // as the pointer entering, but nothing moved, and the command's first picture (drawn for
  // 100, 10) must stay until the pointer does.
  for (QMenu* menu : menus_) {
    connect(menu, &QMenu::aboutToHide, this, [this] {
      const QPoint pointer = QCursor::pos();
      if (Image1->rect().contains(Image1->mapFromGlobal(pointer))) Image1->IgnoreEnterAt(pointer);
    });
  }
  Image1->onMouseUp = [this](MouseButton button, int X, int Y) {
    RunGuarded(this, [&] { logic_.Image1MouseUp(button, X, Y); });
  };
}

QRadioButton* TForm1::ChoiceButton(int index) const {
  switch (index) {
    case 0: return RadioButton1;
    case 1: return RadioButton2;
    case 2: return RadioButton3;
    default: return nullptr;
  }
}

Canvas& TForm1::Image1Canvas() { return Image1->Surface(); }

const PixelBuffer& TForm1::Image2Picture() const { return Image2->Picture(); }

void TForm1::ShowChoiceCaption(int index, std::string_view caption) {
  if (QRadioButton* button = ChoiceButton(index)) {
    button->setText(QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())));
    if (textSize_ != TextSize::Standard) PlaceChoices();
  }
}

void TForm1::ShowChoiceChecked(int index) {
  if (QRadioButton* button = ChoiceButton(index)) button->setChecked(true);
}

void TForm1::ShowImage1Hint(bool on) {
  Image1->setToolTip(on ? QString::fromUtf8(FormLogic::kHintText.data(),
                                            static_cast<qsizetype>(FormLogic::kHintText.size()))
                        : QString());
}

void TForm1::Image1Redrawn(int X, int Y) {
  drawnState_ = logic_.DrawnState();
  drawnX_ = X;
  drawnY_ = Y;
  drawn_ = true;
  Image1->Refresh();
  restTimer_->start();  // again from the start: the pointer has not rested yet
  PlayPictureSound(true);
}

void TForm1::ViewOpened() {
  restTimer_->stop();
  DescribePictureNow();
  PlayPictureSound(false);
}

void TForm1::DescribePictureNow() {
  const QString text = QString::fromStdString(PictureDescription());
  if (text == Image1->accessibleDescription()) return;
  // The toolkit reports a changed description to the accessibility bridge (AT-SPI, for Orca).
  Image1->setAccessibleDescription(text);
  emit DescriptionSaid(text);
}

void TForm1::AddShortcuts() {
  // Window-wide, so they work whatever control has the focus.
  auto* copy = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_C), this);
  copy->setContext(Qt::WindowShortcut);
  connect(copy, &QShortcut::activated, this, [this] { RunGuarded(this, [&] { CopyPicture(); }); });
  auto* save = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this);
  save->setContext(Qt::WindowShortcut);
  connect(save, &QShortcut::activated, this, [this] { RunGuarded(this, [&] { SavePicture(); }); });
  // The colour schemes in turn, and back to the program's own colours; no menu item, the menus
  // are the form's.
  auto* colors = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_H), this);
  colors->setContext(Qt::WindowShortcut);
  connect(colors, &QShortcut::activated, this, [this] { RunGuarded(this, [&] { NextColorScheme(); }); });
  auto* glossary = new QShortcut(QKeySequence(Qt::Key_F2), this);
  glossary->setContext(Qt::WindowShortcut);
  connect(glossary, &QShortcut::activated, this, [this] { RunGuarded(this, [&] { OpenGlossary(); }); });
  auto* again = new QShortcut(QKeySequence(Qt::Key_F4), this);
  again->setContext(Qt::WindowShortcut);
  connect(again, &QShortcut::activated, this, [this] { RunGuarded(this, [&] { SayDescriptionAgain(); }); });
  // The text size, by the keys browsers use for their zoom (Ctrl+= is Ctrl++ without Shift).
  const auto step = [this](int by) {
    const int at = std::clamp(static_cast<int>(textSize_) + by, 0, 2);
    SetTextSize(static_cast<TextSize>(at));
  };
  for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)}) {
    auto* larger = new QShortcut(keys, this);
    larger->setContext(Qt::WindowShortcut);
    connect(larger, &QShortcut::activated, this, [this, step] { RunGuarded(this, [&] { step(1); }); });
  }
  auto* smaller = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus), this);
  smaller->setContext(Qt::WindowShortcut);
  connect(smaller, &QShortcut::activated, this, [this, step] { RunGuarded(this, [&] { step(-1); }); });
  auto* standard = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_0), this);
  standard->setContext(Qt::WindowShortcut);
  connect(standard, &QShortcut::activated, this,
          [this] { RunGuarded(this, [&] { SetTextSize(TextSize::Standard); }); });

  // The picture's sound: O turns it on and off, T the following tone, "," and "." the sweep's
  // length. The window has no room for a button, so the keys are in the window's accessible
  // description (what a screen reader says of the window) and in kansu --help.
  auto soundKey = [this](Qt::Key key, auto run) {
    auto* shortcut = new QShortcut(QKeySequence(key), this);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, [this, run] { RunGuarded(this, [&] { run(); }); });
  };
  soundKey(Qt::Key_O, [this] { ToggleSound(); });
  soundKey(Qt::Key_T, [this] { ToggleSoundTone(); });
  soundKey(Qt::Key_Comma, [this] { ChangeSoundSweep(-1); });
  soundKey(Qt::Key_Period, [this] { ChangeSoundSweep(1); });
  setAccessibleDescription(QStringLiteral(
      "O キーで絵を音で聞けます（もう一度押すと止まります）。T キーで、動かしている間その位置の値の音。"
      "「,」と「.」で音を短く、長くします。"));
}

namespace {

// The sweep's lengths the keys step through, in milliseconds.
constexpr int kSoundSweeps[] = {1000, 1500, 2000, 3000, 5000, 8000, 12000};

}  // namespace

void TForm1::LoadSoundSettings() {
  sound_ = new SoundPlayer(this);
  QSettings settings(QStringLiteral("kansu"), QStringLiteral("kansu"));
  soundOn_ = settings.value(QStringLiteral("sound")).toString() == QStringLiteral("on");
  soundToneOn_ = settings.value(QStringLiteral("sound-tone")).toString() == QStringLiteral("on");
  const int sweep = settings.value(QStringLiteral("sound-sweep")).toInt();
  if (std::find(std::begin(kSoundSweeps), std::end(kSoundSweeps), sweep) != std::end(kSoundSweeps))
    soundSweepMs_ = sweep;
  connect(restTimer_, &QTimer::timeout, this, [this] { RunGuarded(this, [&] { PlayPictureSound(false); }); });
}

void TForm1::PlayPictureSound(bool tone) {
  if (!soundOn_ || (tone && !soundToneOn_) || !drawn_) return;
  sound_->Play(tone ? audio::ComputePointerTone(drawnState_, drawnX_, drawnY_)
                    : audio::ComputeAudioGraph(drawnState_, drawnX_, drawnY_, {soundSweepMs_}));
}

void TForm1::ToggleSound() {
  soundOn_ = !soundOn_;
  QSettings settings(QStringLiteral("kansu"), QStringLiteral("kansu"));
  if (soundOn_) {
    settings.setValue(QStringLiteral("sound"), QStringLiteral("on"));
    PlayPictureSound(false);
  } else {
    settings.remove(QStringLiteral("sound"));
    sound_->Stop();
  }
}

void TForm1::ToggleSoundTone() {
  if (!soundOn_) return;
  soundToneOn_ = !soundToneOn_;
  QSettings settings(QStringLiteral("kansu"), QStringLiteral("kansu"));
  if (soundToneOn_) {
    settings.setValue(QStringLiteral("sound-tone"), QStringLiteral("on"));
  } else {
    settings.remove(QStringLiteral("sound-tone"));
  }
}

void TForm1::ChangeSoundSweep(int step) {
  if (!soundOn_) return;
  const int* at = std::find(std::begin(kSoundSweeps), std::end(kSoundSweeps), soundSweepMs_);
  const auto count = static_cast<int>(std::size(kSoundSweeps));
  int index = at == std::end(kSoundSweeps) ? 3 : static_cast<int>(at - std::begin(kSoundSweeps));
  index = std::clamp(index + step, 0, count - 1);
  soundSweepMs_ = kSoundSweeps[index];
  QSettings settings(QStringLiteral("kansu"), QStringLiteral("kansu"));
  if (soundSweepMs_ == audio::kDefaultSweepMilliseconds) {
    settings.remove(QStringLiteral("sound-sweep"));
  } else {
    settings.setValue(QStringLiteral("sound-sweep"), soundSweepMs_);
  }
  PlayPictureSound(false);
}


void TForm1::SetTextSize(TextSize size, bool remember) {
  if (remember) RememberTextSize(size);
  if (size == textSize_) return;
  textSize_ = size;
  ApplyTextSize();
  // The client area keeps its size; the menu bar's height follows its face.
  const FormLayout& layout = MainFormLayout();
  resize(layout.clientWidth, layout.clientHeight + MainMenu1->sizeHint().height());
}

namespace {

QFont Scaled(const QFont& base, double scale) {
  QFont font = base;
  if (base.pixelSize() > 0) {
    font.setPixelSize(static_cast<int>(base.pixelSize() * scale + 0.5));
  } else {
    font.setPointSizeF(base.pointSizeF() * scale);
  }
  return font;
}

}  // namespace

void TForm1::ApplyTextSize() {
  // The faces as the platform gave them (the application's, and the menus' where its theme has
  // one of their own), kept once for every later size. The standard size never set leaves every
  // face as it was.
  static const QFont base = QApplication::font();
  static const QFont menuBase = QApplication::font("QMenu");
  static const QFont menuBarBase = QApplication::font("QMenuBar");
  static const QFont tipBase = QToolTip::font();
  static bool changed = false;
  if (textSize_ == TextSize::Standard && !changed) return;
  changed = true;
  const double scale = TextScale(textSize_);
  QApplication::setFont(Scaled(base, scale));
  QToolTip::setFont(Scaled(tipBase, scale));
  MainMenu1->setFont(Scaled(menuBarBase, scale));
  for (QMenu* menu : menus_) menu->setFont(Scaled(menuBase, scale));
  if (glossary_ != nullptr) glossary_->setFont(QApplication::font());
  QFont choiceFont = ChoiceFont();
  choiceFont.setPixelSize(static_cast<int>(11 * scale + 0.5));
  for (int i = 0; i < 3; ++i) ChoiceButton(i)->setFont(choiceFont);
  PlaceChoices();
}

void TForm1::PlaceChoices() {
  const FormLayout& layout = MainFormLayout();
  const FormRect area = layout.drawingArea.place;
  int right = 0;
  for (int i = 0; i < 3; ++i) {
    QRadioButton* button = ChoiceButton(i);
    const FormRect place = layout.choices[static_cast<std::size_t>(i)].place;
    if (textSize_ == TextSize::Standard) {
      Place(button, place);
      continue;
    }
    // The whole strip above the drawing area, and the caption's width; a wider caption pushes
    // the next button along.
    const int width = std::max(place.width, button->sizeHint().width());
    const int left = std::max(place.left, right + 6);
    button->setGeometry(left, 0, width, area.top);
    right = left + width;
  }
}

void TForm1::OpenGlossary() {
  if (glossary_ == nullptr) {
    glossary_ = new GlossaryDialog(this);
    glossary_->setFont(QApplication::font());
  }
  glossary_->ShowTerms(drawn_ ? ShownTerms(drawnState_, drawnX_, drawnY_) : ShownTerms(ViewState{}, 0, 0));
  glossary_->show();
  glossary_->raise();
  glossary_->activateWindow();
}

void TForm1::SayDescriptionAgain() {
  restTimer_->stop();
  const QString text = QString::fromStdString(PictureDescription());
  if (text != Image1->accessibleDescription()) {
    DescribePictureNow();  // a new text is reported as it changes
    return;
  }
  // The toolkit reports a description only when it changes; the same text is reported again by
  // an event of its own.
  QAccessibleEvent event(Image1, QAccessible::DescriptionChanged);
  QAccessible::updateAccessibility(&event);
  emit DescriptionSaid(text);
}

std::string TForm1::PictureDescription() const {
  return drawn_ ? DescribePicture(drawnState_, drawnX_, drawnY_) : DescribePicture(ViewState{}, 0, 0);
}

QImage TForm1::Picture() {
  if (Image1->HasSurface()) return Image1->SurfaceView().copy();
  // Asking for the picture must not create the surface: the area shows the window's background
  // until the first redraw. The surface it will be is white.
  QImage white(730, 600, QImage::Format_RGB32);
  white.fill(Qt::white);
  return white;
}

std::string TForm1::PictureSvg() const {
  SvgCanvas svg;
  DrawViewInColors(drawn_ ? drawnState_ : ViewState{}, drawnX_, drawnY_, svg, Image2->Picture(), logic_.Scheme());
  svg.SetTitle(PictureTitle(drawn_ ? drawnState_ : ViewState{}), PictureDescription());
  return svg.Document();
}

ColorScheme TForm1::RememberedColorScheme() {
  const QSettings settings(QStringLiteral("kansu"), QStringLiteral("kansu"));
  const QString name = settings.value(QStringLiteral("colors")).toString();
  const std::optional<ColorScheme> scheme = ParseColorScheme(name.toStdString());
  return scheme ? *scheme : ColorScheme::None;  // none kept, or a value this version does not know
}

void TForm1::SetColorScheme(ColorScheme scheme) {
  logic_.SetColorScheme(scheme);  // the picture, drawn again if there is one
  if (scheme == ColorScheme::None && !schemePalette_) return;  // the program's own, untouched
  schemePalette_ = scheme != ColorScheme::None;
  QPalette palette = defaultPalette_;
  QPalette window = defaultWindowPalette_;
  if (scheme != ColorScheme::None) {
    const SchemeColors c = ColorSchemeColors(scheme);
    const QColor background(c.background.r, c.background.g, c.background.b);
    const QColor text(c.text.r, c.text.g, c.text.b);
    const QColor accent(c.accent.r, c.accent.g, c.accent.b);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
      for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::AlternateBase,
                                             QPalette::Button, QPalette::ToolTipBase}) {
        palette.setColor(group, role, background);
      }
      for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText,
                                             QPalette::ToolTipText, QPalette::BrightText, QPalette::PlaceholderText,
                                             QPalette::Highlight, QPalette::Light, QPalette::Midlight}) {
        palette.setColor(group, role, text);
      }
      palette.setColor(group, QPalette::HighlightedText, background);
      palette.setColor(group, QPalette::Link, accent);
      palette.setColor(group, QPalette::Mid, text.darker(200));
      palette.setColor(group, QPalette::Dark, text.darker(250));
      palette.setColor(group, QPalette::Shadow, text.darker(300));
    }
    window = palette;
  }
  // The rules below go first: a widget under style rules keeps the palette it had when they came.
  setStyleSheet(QString());
  // The menus' popups, tooltips and dialogs are windows of their own: they take the program's.
  QApplication::setPalette(palette);
  setPalette(window);
  // The style draws the choice buttons' rings and the menus' frames a shade darker than the
  // window: on black they would vanish, and the unchecked choices with them. In a scheme they take
  // the text's colour (the menus, children of the window, take the rules too).
  QString rules;
  if (scheme != ColorScheme::None) {
    const Color t = ColorSchemeColors(scheme).text;
    const QString text = QColor(t.r, t.g, t.b).name();
    rules = QStringLiteral(
                "QRadioButton::indicator { width: 11px; height: 11px; border: 1px solid %1; border-radius: 6px;"
                " background: #000000; }"
                "QRadioButton::indicator:checked { background: qradialgradient(cx: 0.5, cy: 0.5, radius: 0.5,"
                " fx: 0.5, fy: 0.5, stop: 0 %1, stop: 0.45 %1, stop: 0.55 #000000, stop: 1 #000000); }"
                "QMenu { border: 1px solid %1; }")
                .arg(text);
  }
  setStyleSheet(rules);
}

void TForm1::NextColorScheme() {
  const auto at = std::find(std::begin(kColorSchemes), std::end(kColorSchemes), logic_.Scheme());
  const ColorScheme next = at == std::end(kColorSchemes)       ? kColorSchemes[0]
                           : std::next(at) == std::end(kColorSchemes) ? ColorScheme::None
                                                                      : *std::next(at);
  SetColorScheme(next);
  QSettings settings(QStringLiteral("kansu"), QStringLiteral("kansu"));
  if (next == ColorScheme::None) {
    settings.remove(QStringLiteral("colors"));
  } else {
    const std::string_view name = ColorSchemeName(next);
    settings.setValue(QStringLiteral("colors"), QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
  }
}

void TForm1::CopyPicture() { QGuiApplication::clipboard()->setImage(Picture()); }

void TForm1::SavePicture() {
  if (saveDialog_) {
    saveDialog_->raise();
    saveDialog_->activateWindow();
    return;
  }
  if (saveDirectory_.isEmpty()) {
    // Not the current directory: started from the desktop's menu that is the program's own
    // folder, where nobody may write.
    saveDirectory_ = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (saveDirectory_.isEmpty() || !QFileInfo(saveDirectory_).isDir()) saveDirectory_ = QDir::homePath();
  }
  static const QString kPngFilter = QString::fromUtf8("PNG 画像 (*.png)");
  static const QString kSvgFilter = QString::fromUtf8("SVG 画像 (*.svg)");
  auto* dialog = new QFileDialog(this, QString::fromUtf8("画像の保存"), saveDirectory_);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setProxyModel(new JapaneseFileList(dialog));
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setFileMode(QFileDialog::AnyFile);
  dialog->setNameFilters({kPngFilter, kSvgFilter});
  dialog->selectNameFilter(kPngFilter);
  dialog->setDefaultSuffix(QStringLiteral("png"));
  dialog->selectFile(QString::fromStdString(PictureName(logic_.State().ViewMode)) + ".png");
  connect(dialog, &QFileDialog::filterSelected, dialog, [dialog](const QString& filter) {
    const bool svg = filter == kSvgFilter;
    dialog->setDefaultSuffix(svg ? QStringLiteral("svg") : QStringLiteral("png"));
    // Keep the name, change its suffix to the format's.
    const QStringList selected = dialog->selectedFiles();
    if (!selected.isEmpty()) {
      const QFileInfo info(selected.first());
      dialog->selectFile(info.completeBaseName() + (svg ? ".svg" : ".png"));
    }
  });
  connect(dialog, &QFileDialog::fileSelected, this, [this, dialog](const QString& file) {
    const bool svg = dialog->selectedNameFilter() == kSvgFilter;
    RunGuarded(this, [&] {
      if (!WritePicture(file, svg).isEmpty()) saveDirectory_ = QFileInfo(file).absolutePath();
    });
  });
  connect(dialog, &QObject::destroyed, this, [this] { saveDialog_ = nullptr; });
  saveDialog_ = dialog;
  dialog->open();
}

QString TForm1::WritePicture(const QString& requested, bool svg) {
  QString path = requested;
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix == QLatin1String("svg")) {
    svg = true;
  } else if (suffix == QLatin1String("png")) {
    svg = false;
  } else {
    path += svg ? QStringLiteral(".svg") : QStringLiteral(".png");
  }
  std::string bytes;
  QString error;
  if (svg) {
    bytes = PictureSvg();
  } else {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (writer.write(Picture())) {
      bytes = WithPngText(png.toStdString(), kPngDescriptionKeyword, PictureDescription());
    } else {
      error = writer.errorString();
    }
  }
  if (error.isEmpty()) {
    // Beside the target and renamed into place; a failure leaves nothing behind.
    if (const auto failure = WriteOutputFile(QFile::encodeName(path).toStdString(), bytes)) {
      error = QString::fromLocal8Bit(failure->c_str());
    }
  }
  if (!error.isEmpty()) {
    ShowFailure(this, QString::fromUtf8("ファイル %1 に保存できません。 %2 ")
                          .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()), error));
    return {};
  }
  return path;
}

}  // namespace kansu
