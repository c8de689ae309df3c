#pragma once

#include <QImage>
#include <QMainWindow>
#include <QPalette>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/audio_graph.h"
#include "app/form_layout.h"
#include "app/form_logic.h"
#include "app/keyboard_pointer.h"
#include "app/view_state.h"
#include "app/window/image_controls.h"
#include "app/window/reading_supports.h"

class QAction;
class QFileDialog;
class QMenu;
class QMenuBar;
class QRadioButton;
class QTimer;

namespace kansu {

class SoundPlayer;

// The main window: the menu, the three choice buttons and the two image controls, built from
// the form's description (app/form_layout.h) and placed absolutely in its client area below the
// menu bar (resizing the window moves nothing). It shows the form's state and passes every event to FormLogic through one guard,
// so an exception escaping a handler is shown in the error box and the program goes on.
//
// Beyond the layout, reached by keys only: the drawing area takes focus (click or tab) and shows
// a focus frame around, never over, its picture; the arrow keys then drive the keyboard pointer.
// Ctrl+C copies the drawing area's picture to the clipboard and Ctrl+S saves it as PNG or SVG
// (both carrying the picture's description), and F4 says the description again, whatever control
// has the focus.
//
// For assistive technology the drawing area is named "描画領域" and its accessible description
// is what the picture shows (DescribePicture): updated when a view opens, and when the pointer
// has rested for kPointerRestMilliseconds after a redraw, not on every movement, so a screen
// reader is not flooded while the pointer moves.
class TForm1 : public QMainWindow, public FormHost {
  Q_OBJECT

 public:
  // Builds the window from its layout, reads "Pai16.bmp" from `piPictureDirectory` (empty: the
  // current directory) onto Image2, then starts the form (ViewMode 0, the quadratic captions).
  // Throws StartupError when the picture cannot be read; Form1 is then null again.
  explicit TForm1(QWidget* parent = nullptr, const std::string& piPictureDirectory = {});
  ~TForm1() override;

  FormLogic& Logic() { return logic_; }
  const KeyboardPointer& Pointer() const { return pointer_; }

  // The drawing area's picture as shown: the surface, 730 x 600, or white before it exists.
  QImage Picture();
  // The same picture as an SVG document: the last redraw, drawn again on a vector surface (every
  // redraw paints the whole area, so the last one is the whole picture).
  std::string PictureSvg() const;
  // Ctrl+C: the picture to the clipboard.
  void CopyPicture();
  // Ctrl+S: opens the save dialog (window-modal; returns at once), named after the view.
  void SavePicture();
  // What the picture shows in words: the description of the last finished redraw (or that
  // there is no picture yet), as the drawing area's accessible description holds it.
  std::string PictureDescription() const;
  // F4: the description said again. The accessible description is brought up to the picture
  // now shown and reported to assistive technology even when its text did not change.
  void SayDescriptionAgain();
  // Writes the picture to `path`: SVG when it ends in ".svg", PNG when in ".png", otherwise in
  // the format of `svg` with that suffix added. Written by WriteOutputFile (beside the target,
  // then renamed into place); a failure is shown in the error box and leaves any existing file
  // as it was.
  // Returns the path written, or an empty string on failure.
  QString WritePicture(const QString& path, bool svg);
  // The colour scheme of the picture and of every control (a palette of the scheme's colours;
  // the program's own palette for None). Ctrl+Shift+H steps to the next one and remembers it
  // (QSettings "colors", read when the window opens).
  void SetColorScheme(ColorScheme scheme);
  void NextColorScheme();
  static ColorScheme RememberedColorScheme();
  // The open save dialog, or null.
  QFileDialog* SaveDialog() const { return saveDialog_; }

  // The larger text (Ctrl++ and Ctrl+- step it, Ctrl+0 goes back to standard): the application's
  // face for the menus, the hint and the dialogs, and the choice buttons' face, each that many
  // times larger; the choice buttons take the room their captions need in the strip above the
  // drawing area, whose place and picture do not change. Remembered unless `remember` is false.
  void SetTextSize(TextSize size, bool remember = true);
  TextSize CurrentTextSize() const { return textSize_; }
  // F2: the glossary of the program's terms, the terms of the picture on the screen first.
  void OpenGlossary();
  GlossaryDialog* Glossary() const { return glossary_; }
  // The picture's sound (audio::ComputeAudioGraph of the picture on the surface), off until the
  // user turns it on with the key O; remembered in QSettings("kansu", "kansu") under "sound"
  // ("on", or absent). While it is on, the sound plays when a view opens and when the pointer has
  // rested after a redraw; with the following tone (key T, "sound-tone") a short tone of the value
  // under the pointer plays at every redraw; "," and "." make the sweep shorter and longer
  // ("sound-sweep", in milliseconds).
  bool SoundOn() const { return soundOn_; }
  bool SoundToneOn() const { return soundToneOn_; }
  int SoundSweepMilliseconds() const { return soundSweepMs_; }
  void ToggleSound();
  void ToggleSoundTone();
  void ChangeSoundSweep(int step);
  SoundPlayer& Sound() { return *sound_; }

  // FormHost
  Canvas& Image1Canvas() override;
  const PixelBuffer& Image2Picture() const override;
  void ShowChoiceCaption(int index, std::string_view caption) override;
  void ShowChoiceChecked(int index) override;
  void ShowImage1Hint(bool on) override;
  void Image1Redrawn(int X, int Y) override;
  void ViewOpened() override;

  // The controls, named as in the layout.
  QMenuBar* MainMenu1 = nullptr;
  QMenu* N1 = nullptr;
  QMenu* S1 = nullptr;
  QMenu* N11 = nullptr;
  QMenu* N21 = nullptr;
  QMenu* N31 = nullptr;
  QAction* D1 = nullptr;
  QAction* U1 = nullptr;
  QAction* D2 = nullptr;
  QAction* U2 = nullptr;
  QAction* D3 = nullptr;
  QAction* U3 = nullptr;
  QAction* S2 = nullptr;
  QAction* C1 = nullptr;
  QAction* T1 = nullptr;
  QRadioButton* RadioButton1 = nullptr;
  QRadioButton* RadioButton2 = nullptr;
  QRadioButton* RadioButton3 = nullptr;
  TImage1* Image1 = nullptr;
  TImage2* Image2 = nullptr;

 signals:
  // The drawing area's description was reported to assistive technology: a new one, or the same
  // said again (F4).
  void DescriptionSaid(const QString& text);

 private:
  void BuildLayout();
  // Adds the layout's menu item (a QMenu when it has sub-items, a QAction otherwise, named by
  // its id) and its sub-items to `parent`, a menu bar or a menu.
  void AddMenuItem(QWidget* parent, const FormMenuItem& item);
  void AddShortcuts();
  void AttachHandlers();
  QRadioButton* ChoiceButton(int index) const;
  // The drawing area's accessible description: what the last finished redraw shows.
  void DescribePictureNow();
  // The faces of the text size in force, and the choice buttons placed for their captions.
  void ApplyTextSize();
  void PlaceChoices();
  void LoadSoundSettings();
  // Plays the picture's sound (or the following tone) when the sound is on.
  void PlayPictureSound(bool tone);

  FormLogic logic_;
  KeyboardPointer pointer_;
  // The menus with sub-items, and the items that run a command with its kMenuCommands index.
  std::vector<QMenu*> menus_;
  std::vector<std::pair<QAction*, int>> commandItems_;
  QWidget* focusFrame_ = nullptr;
  QFileDialog* saveDialog_ = nullptr;
  QTimer* restTimer_ = nullptr;  // the pointer's rest after a redraw
  QString saveDirectory_;
  QPalette defaultPalette_;        // the program's, as it started
  QPalette defaultWindowPalette_;  // the window's own
  bool schemePalette_ = false;     // a scheme's palette is set
  // The state and position of the last finished redraw (the picture on the surface).
  ViewState drawnState_;
  int drawnX_ = 0;
  int drawnY_ = 0;
  bool drawn_ = false;
  TextSize textSize_ = TextSize::Standard;
  GlossaryDialog* glossary_ = nullptr;
  SoundPlayer* sound_ = nullptr;
  bool soundOn_ = false;
  bool soundToneOn_ = false;
  int soundSweepMs_ = audio::kDefaultSweepMilliseconds;
};

// The one main window of the program, set from the start of its construction; null before,
// after it is destroyed, and again when its construction fails.
extern TForm1* Form1;

}  // namespace kansu
