#include "app/window/tform1.h"

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImageWriter>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPalette>
#include <QRadioButton>
#include <QShortcut>
#include <QStandardPaths>
#include <QTimer>

#include <cstddef>
#include <iterator>

#include "app/draw_view.h"
#include "app/window/pi_picture.h"
#include "app/window/program.h"
#include "app/window/window_size.h"
#include "app/picture_description.h"
#include "app/picture_name.h"
#include "canvas/svg_canvas.h"
#include "io/output_file.h"
#include "app/window/failure_report.h"

namespace kansu {

TForm1* Form1 = nullptr;

namespace {

constexpr const char* kTitle =
    "　関数のグラフ ２題                (ver.1.00      2009.12.31   by kansu)";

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

}  // namespace

TForm1::TForm1(QWidget* parent, const std::string& piPictureDirectory)
    : QMainWindow(parent), logic_(*this) {
  Form1 = this;
  try {
    BuildLayout();
    AttachHandlers();
    AddShortcuts();
    Image2->SetPicture(LoadPiPicture(piPictureDirectory));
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
  setWindowTitle(QString::fromUtf8(kTitle));
  setWindowIcon(ProgramIcon());

  // The window's background is the system's button-face colour.
  QPalette windowPalette = palette();
  windowPalette.setColor(QPalette::Window, windowPalette.color(QPalette::Button));
  setPalette(windowPalette);

  MainMenu1 = menuBar();
  N1 = MainMenu1->addMenu(QString::fromUtf8("　２次関数の最大・最小(&P)　"));
  N11 = N1->addMenu(QString::fromUtf8("範囲固定・グラフ移動(&1)"));
  D1 = N11->addAction(QString::fromUtf8("下に凸(&D)"));
  U1 = N11->addAction(QString::fromUtf8("上に凸(&U)"));
  N21 = N1->addMenu(QString::fromUtf8("グラフ固定・範囲の幅が変化(&2)"));
  D2 = N21->addAction(QString::fromUtf8("下に凸(&D)"));
  U2 = N21->addAction(QString::fromUtf8("上に凸(&U)"));
  N31 = N1->addMenu(QString::fromUtf8("グラフ固定・範囲の位置が移動(&3)"));
  D3 = N31->addAction(QString::fromUtf8("下に凸(&D)"));
  U3 = N31->addAction(QString::fromUtf8("上に凸(&U)"));
  S1 = MainMenu1->addMenu(QString::fromUtf8("　三角関数のグラフ(&S)"));
  S2 = S1->addAction(QString::fromUtf8("正弦（ＳＩＮ）(&S)"));
  C1 = S1->addAction(QString::fromUtf8("余弦（ＣＯＳ）(&C)"));
  T1 = S1->addAction(QString::fromUtf8("正接（ＴＡＮ）(&T)"));

  // The client area: controls at fixed places, no layout, so resizing moves nothing.
  auto* client = new QWidget(this);
  client->setAutoFillBackground(true);
  client->setFont(ChoiceFont());
  setCentralWidget(client);

  Image1 = new TImage1(730, 600, client);
  Image1->setGeometry(8, 24, 730, 600);
  Image1->setAccessibleName(QString::fromUtf8("描画領域"));
  Image1->setAccessibleDescription(QString::fromStdString(DescribePicture(ViewState{}, 0, 0)));
  restTimer_ = new QTimer(this);
  restTimer_->setSingleShot(true);
  restTimer_->setInterval(kPointerRestMilliseconds);
  connect(restTimer_, &QTimer::timeout, this, [this] { RunGuarded(this, [&] { DescribePictureNow(); }); });
  focusFrame_ = new FocusFrame(client);
  focusFrame_->setGeometry(8 - FocusFrame::kInset, 24 - FocusFrame::kInset,
                           730 + 2 * FocusFrame::kInset, 600 + 2 * FocusFrame::kInset);
  focusFrame_->setVisible(false);
  focusFrame_->lower();
  Image2 = new TImage2(client);
  Image2->setGeometry(352, 88, 16, 16);
  Image2->setVisible(false);

  const auto& captions = logic_.ChoiceCaptions();
  auto makeButton = [&](int index, int left, int width) {
    auto* button = new QRadioButton(QString::fromStdString(captions[index]), client);
    button->setGeometry(left, 2, width, 17);
    button->setAutoExclusive(true);
    return button;
  };
  RadioButton1 = makeButton(0, 32, 113);
  RadioButton2 = makeButton(1, 172, 97);
  RadioButton3 = makeButton(2, 288, 97);
  // Checked as laid out, before any handler is attached: nothing runs.
  RadioButton1->setChecked(true);
  setTabOrder(RadioButton1, RadioButton2);
  setTabOrder(RadioButton2, RadioButton3);
  setTabOrder(RadioButton3, Image1);
  // The window opens with the focus on the first choice button (tab order 0), not on the area.
  RadioButton1->setFocus();

  // The client area is 746 x 632 below the menu bar; the window's frame opens centred on the
  // screen.
  resize(kClientWidth, kClientHeight + MainMenu1->sizeHint().height());
  CentreFrame(*this, RequestFrameMargins(*this).value_or(QMargins()));
}

void TForm1::AttachHandlers() {
  // The menu items in the menus' order, as the commands are listed.
  QAction* const items[] = {D1, U1, D2, U2, D3, U3, S2, C1, T1};
  static_assert(std::size(items) == std::size(kMenuCommands));
  for (std::size_t i = 0; i < std::size(items); ++i) {
    connect(items[i], &QAction::triggered, this, [this, handler = kMenuCommands[i].handler] {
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
  for (QMenu* menu : {N1, S1, N11, N21, N31}) {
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
  drawnState_ = logic_.State();
  drawnX_ = X;
  drawnY_ = Y;
  drawn_ = true;
  Image1->Refresh();
  restTimer_->start();  // again from the start: the pointer has not rested yet
}

void TForm1::ViewOpened() {
  restTimer_->stop();
  DescribePictureNow();
}

void TForm1::DescribePictureNow() {
  const QString text = QString::fromStdString(
      drawn_ ? DescribePicture(drawnState_, drawnX_, drawnY_) : DescribePicture(ViewState{}, 0, 0));
  // The toolkit reports a changed description to the accessibility bridge (AT-SPI, for Orca)
  // and nothing when it is the same.
  Image1->setAccessibleDescription(text);
}

void TForm1::AddShortcuts() {
  // Window-wide, so they work whatever control has the focus.
  auto* copy = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_C), this);
  copy->setContext(Qt::WindowShortcut);
  connect(copy, &QShortcut::activated, this, [this] { RunGuarded(this, [&] { CopyPicture(); }); });
  auto* save = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this);
  save->setContext(Qt::WindowShortcut);
  connect(save, &QShortcut::activated, this, [this] { RunGuarded(this, [&] { SavePicture(); }); });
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
  if (drawn_) DrawView(drawnState_, drawnX_, drawnY_, svg, Image2->Picture());
  return svg.Document();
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
    if (writer.write(Picture())) bytes = png.toStdString();
    else error = writer.errorString();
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
