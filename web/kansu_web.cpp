// The browser edition's entry points: the functions the page calls, exported from the
// WebAssembly module. Each runs one handler of the form through one guard, so an exception
// escaping it is shown in the page's failure dialog and the page goes on, as the window does.

#include <emscripten/emscripten.h>

#include <malloc.h>

#include <cstdint>
#include <exception>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/audio_graph.h"
#include "app/builtin_pi_picture.h"
#include "app/draw_view.h"
#include "app/form_logic.h"
#include "app/glossary.h"
#include "app/keyboard_pointer.h"
#include "app/picture_description.h"
#include "app/reading.h"
#include "canvas/png_encoder.h"
#include "app/picture_name.h"
#include "app/pointer_capture.h"
#include "canvas/svg_canvas.h"
#include "web/page_calls.h"
#include "web/page_host.h"

namespace {

using namespace kansu;

// The form of the page: created by kansu_start, kept for the page's life. The warm-up makes
// forms of its own, whose calls into the page the page ignores (it knows when it runs the
// warm-up).
struct Page {
  PageHost host;
  FormLogic logic{host};
  KeyboardPointer pointer;
  PointerCapture capture;
  std::string pictureName;
  std::string pictureSvg;
  std::string pictureDescription;
  std::string shownTerms;
  std::string descriptionChunk;
  audio::AudioGraph sound;
  std::int32_t soundInfo[2] = {};
  std::int32_t drawn[5] = {};

  explicit Page(PixelBuffer piPicture) : host(std::move(piPicture)) { host.Attach(logic); }
};

Page* page = nullptr;

// What the entry points do to a form; the warm-up runs the same on its own forms.
void MouseMove(Page& p, int x, int y) {
  p.pointer.Follow(x, y);
  p.logic.Image1MouseMove(x, y);
}

const char* PictureDescription(Page& p) {
  const PageHost::Drawn* drawn = p.host.LastDrawn();
  p.pictureDescription = drawn ? DescribePicture(drawn->state, drawn->X, drawn->Y) : DescribePicture(ViewState{}, 0, 0);
  return p.pictureDescription.c_str();
}

void ReportFailure(const char* what) {
  const std::string text = what ? what : "";
  kansu_page_failure(text.data(), static_cast<int>(text.size()));
}

// Runs a handler: an exception escaping it goes to the page's failure dialog, with the
// exception's message (an empty one for anything that is not a std::exception).
template <class Handler>
void RunGuarded(Handler&& handler) noexcept {
  try {
    handler();
  } catch (const std::exception& e) {
    try {
      ReportFailure(e.what());
    } catch (...) {
    }
  } catch (...) {
    try {
      ReportFailure("");
    } catch (...) {
    }
  }
}

#ifdef KANSU_WEB_FAULTS
// The browser tests' way to make a handler fail: 1 throws a std::runtime_error, 2 traps.
int armedFault = 0;

void FailIfArmed() {
  const int fault = armedFault;
  armedFault = 0;
  if (fault == 1) throw std::runtime_error("テストのための失敗");
  if (fault == 2) __builtin_trap();
}
#else
void FailIfArmed() {}
#endif

// The page's button numbers (0 left, 1 middle, 2 right); others count as left.
MouseButton PageButton(int button) {
  return button == 1 ? MouseButton::Middle : button == 2 ? MouseButton::Right : MouseButton::Left;
}

}  // namespace

extern "C" {

// Builds the form (the pi picture on the hidden image, ViewMode 0, the quadratic captions).
// Returns 1 when the page may go on, 0 when start-up failed (the failure has been shown).
EMSCRIPTEN_KEEPALIVE int kansu_start() {
  if (page) return 1;
  int started = 0;
  RunGuarded([&] {
    auto created = std::make_unique<Page>(BuiltInPiPicture());
    created->logic.Start();
    page = created.release();
    started = 1;
  });
  return started;
}

// A menu command: 0 D1, 1 U1, 2 D2, 3 U2, 4 D3, 5 U3, 6 S2, 7 C1, 8 T1; others do nothing.
EMSCRIPTEN_KEEPALIVE void kansu_menu(int command) {
  if (!page) return;
  if (command < 0 || command >= static_cast<int>(std::size(kMenuCommands))) return;
  RunGuarded([&] { (page->logic.*kMenuCommands[command].handler)(); });
}

// The user checked choice button `index` (0..2).
EMSCRIPTEN_KEEPALIVE void kansu_check_choice(int index) {
  if (!page) return;
  RunGuarded([&] { page->logic.CheckChoice(index); });
}

// A pointer movement over the drawing area (mouse, touch or pen), in surface pixels; the
// keyboard pointer continues from there.
EMSCRIPTEN_KEEPALIVE void kansu_mouse_move(int x, int y) {
  if (!page) return;
  RunGuarded([&] {
    MouseMove(*page, x, y);
    FailIfArmed();
  });
}

// A button release: 0 left, 1 middle, 2 right (the page's button numbers); others count as left.
EMSCRIPTEN_KEEPALIVE void kansu_mouse_up(int button, int x, int y) {
  if (!page) return;
  RunGuarded([&] { page->logic.Image1MouseUp(PageButton(button), x, y); });
}

// The mouse's buttons (and a pen's barrel button) near the drawing area, through the one rule
// of the window and the page (app/pointer_capture.h): `button` is the page's number (0 left,
// 1 middle, 2 right), `overArea` whether the event happened over the area's pixels, `buttons`
// the buttons the browser reports held (1 left, 2 right, 4 middle). A press anywhere on the
// page is reported; movements and releases reach the form when the rule says so.
EMSCRIPTEN_KEEPALIVE void kansu_pointer_press(int button, int overArea) {
  if (!page) return;
  page->capture.Press(PageButton(button), overArea != 0);
}

EMSCRIPTEN_KEEPALIVE void kansu_pointer_move(int x, int y, int overArea, int buttons) {
  if (!page || !page->capture.Move(overArea != 0, static_cast<unsigned>(buttons) & 7u)) return;
  kansu_mouse_move(x, y);
}

EMSCRIPTEN_KEEPALIVE void kansu_pointer_release(int button, int x, int y, int overArea) {
  if (!page || !page->capture.Release(PageButton(button), overArea != 0)) return;
  kansu_mouse_up(button, x, y);
}

// The browser took the pointer's capture or cancelled it: the buttons held are forgotten.
EMSCRIPTEN_KEEPALIVE void kansu_pointer_lost() {
  if (page) page->capture.Lose();
}

// Whether the left button is held after a press on the area (the page then captures the
// pointer).
EMSCRIPTEN_KEEPALIVE int kansu_pointer_captured() { return page && page->capture.Captured() ? 1 : 0; }

// A key on the focused drawing area: 0 left, 1 right, 2 up, 3 down, 4 release (Enter, Space).
EMSCRIPTEN_KEEPALIVE void kansu_pointer_key(int key, int shift) {
  if (!page || key < 0 || key > 4) return;
  static constexpr PointerKey kKeys[] = {PointerKey::Left, PointerKey::Right, PointerKey::Up,
                                         PointerKey::Down, PointerKey::Release};
  RunGuarded([&] { page->pointer.Press(page->logic, kKeys[key], shift != 0); });
}

// The choice button the form has checked (0..2): what the page shows checked, whatever the
// browser restored into its controls.
EMSCRIPTEN_KEEPALIVE int kansu_checked_choice() { return page ? page->logic.CheckedChoice() : 0; }

// Draws the view of menu command `command` (0..8, as kansu_menu) in each choice on a form of
// its own, which nothing shows, through the same code as the page's form: the redraws, the
// calls into the page (which the page ignores during this call), the picture's bytes and its
// changed rectangles, the description. The page's form and picture are
// untouched, but for its surface and picture's bytes, which are made when `prepare` is nonzero
// (the page's last step: after the warm-up's own form has given its memory back, so that the
// module's memory need not grow for both) if they are not yet (PageHost::Prepare), so that its
// first picture allocates nothing. The browser compiles the
// module's functions on their first call, and optimises them only after several: the page runs
// this for every command a few times right after it starts, so that the first picture of a
// command is as quick as a later one. Returns the texts that form would have shown in the page,
// one a line: its three choice captions, its hint (an empty line for none), then the
// descriptions of its first and last pictures (UTF-8,
// valid until the next call); the page lays them out where nothing shows them, since the
// browser's first layout of a text costs more than a later one. Other commands do nothing and
// return an empty text.
EMSCRIPTEN_KEEPALIVE const char* kansu_warm_up(int command, int prepare) {
  static std::string texts;
  texts.clear();
  if (command < 0 || command >= static_cast<int>(std::size(kMenuCommands))) return texts.c_str();
  RunGuarded([&] {
    {
      Page quiet(BuiltInPiPicture());
      quiet.logic.Start();
      // As the page's first picture of the command: the view opened and described, its bytes
      // taken whole, then a movement and the rectangles it changed.
      (quiet.logic.*kMenuCommands[command].handler)();
      const std::string opened = PictureDescription(quiet);
      quiet.host.PictureRgba();
      MouseMove(quiet, 365, 300);
      quiet.host.PictureRgba();
      for (int choice : {1, 2, 0}) {
        quiet.logic.CheckChoice(choice);
        MouseMove(quiet, 200 + 100 * choice, 300);
        quiet.logic.Image1MouseUp(MouseButton::Left, 200 + 100 * choice, 300);
        quiet.pointer.Follow(365, 300);
        quiet.pointer.Press(quiet.logic, PointerKey::Right, false);
      }
      quiet.host.PictureRgba();
      for (int index = 0; index < 3; ++index) texts.append(quiet.host.ChoiceCaption(index)).push_back('\n');
      texts.append(quiet.host.Hint()).push_back('\n');
      texts.append(opened).push_back('\n');
      texts.append(PictureDescription(quiet));
    }
    // After the quiet form has given its memory back: the page's own.
    if (page && prepare) page->host.Prepare();
  });
  return texts.c_str();
}

// The drawing area's picture as 730 x 600 RGBA bytes, brought up to date; null before the first
// redraw.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* kansu_picture_rgba() {
  if (!page) return nullptr;
  const std::uint8_t* rgba = nullptr;
  RunGuarded([&] { rgba = page->host.PictureRgba(); });
  return rgba;
}

// Before the first redraw, once the warm-up has made them: the bytes kansu_picture_rgba will
// return, an opaque white picture, which the page copies where nothing shows it; null otherwise.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* kansu_prepared_rgba() { return page ? page->host.PreparedRgba() : nullptr; }

// The rectangles that changed with the last kansu_picture_rgba, as a count and then x, y, width
// and height of each (32-bit ints); the count is 0 when nothing changed or there is no picture.
EMSCRIPTEN_KEEPALIVE const std::int32_t* kansu_picture_changes() {
  static const std::int32_t kNone = 0;
  if (!page) return &kNone;
  return page->host.PictureChanges();
}

// The name stem of the picture of the current view ("sin", "quadratic1-down", ...), UTF-8.
EMSCRIPTEN_KEEPALIVE const char* kansu_picture_name() {
  if (!page) return "kansu";
  RunGuarded([&] { page->pictureName = PictureName(page->logic.State().ViewMode); });
  return page->pictureName.c_str();
}

// What made the picture on the screen, for the page's address: ViewMode, ShowChoice, RangeParam
// and the position (X, Y) of the last redraw, as five ints; null before the first redraw.
EMSCRIPTEN_KEEPALIVE const std::int32_t* kansu_drawn_state() {
  if (!page) return nullptr;
  const PageHost::Drawn* drawn = page->host.LastDrawn();
  if (!drawn) return nullptr;
  page->drawn[0] = drawn->state.ViewMode;
  page->drawn[1] = drawn->state.ShowChoice;
  page->drawn[2] = drawn->state.RangeParam;
  page->drawn[3] = drawn->X;
  page->drawn[4] = drawn->Y;
  return page->drawn;
}

// The picture on the screen as an SVG document (UTF-8, NUL-terminated): the last redraw drawn
// again on the vector surface, as the desktop's Ctrl+S and kansu-render --svg make it. Null
// before the first redraw or when it could not be made (the failure has been shown).
EMSCRIPTEN_KEEPALIVE const char* kansu_picture_svg() {
  if (!page) return nullptr;
  const PageHost::Drawn* drawn = page->host.LastDrawn();
  if (!drawn) return nullptr;
  const char* text = nullptr;
  RunGuarded([&] {
    page->pictureSvg.clear();
    page->pictureSvg.shrink_to_fit();
    SvgCanvas svg;
    DrawViewInColors(drawn->state, drawn->X, drawn->Y, svg, page->host.Image2Picture(), page->logic.Scheme());
    svg.SetTitle(PictureTitle(drawn->state), DescribePicture(drawn->state, drawn->X, drawn->Y));
    page->pictureSvg = svg.Document();
    text = page->pictureSvg.c_str();
  });
  return text;
}

// The picture's colour scheme: 0 none (the views' own colours), 1 white on black, 2 yellow on
// black, 3 green on black. The picture on the screen is drawn again in it at once (a redraw the
// page copies as any other); other values are ignored.
EMSCRIPTEN_KEEPALIVE void kansu_set_colors(int scheme) {
  if (!page || scheme < 0 || scheme > static_cast<int>(std::size(kColorSchemes))) return;
  RunGuarded([&] { page->logic.SetColorScheme(scheme == 0 ? ColorScheme::None : kColorSchemes[scheme - 1]); });
}

// What the picture on the screen shows, in Japanese words (UTF-8, NUL-terminated): the
// description of the last redraw (DescribePicture), or that there is no picture yet. Valid until
// the next call.
EMSCRIPTEN_KEEPALIVE const char* kansu_picture_description() {
  if (!page) return "";
  RunGuarded([&] { PictureDescription(*page); });
  return page->pictureDescription.c_str();
}

// The core's table of words and their readings (WordReadingsJson) and its glossary
// (GlossaryJson), for the page's ふりがな and glossary; UTF-8, NUL-terminated, valid for the run.
EMSCRIPTEN_KEEPALIVE const char* kansu_word_readings() {
  static const std::string json = WordReadingsJson();
  return json.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* kansu_glossary() {
  static const std::string json = GlossaryJson();
  return json.c_str();
}

// The glossary's terms in the texts the form shows with the picture on the screen (ShownTerms),
// as a JSON array of strings. Valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* kansu_shown_terms() {
  if (!page) return "[]";
  RunGuarded([&] {
    const PageHost::Drawn* drawn = page->host.LastDrawn();
    const std::vector<std::string_view> terms =
        drawn ? ShownTerms(drawn->state, drawn->X, drawn->Y) : ShownTerms(ViewState{}, 0, 0);
    std::string json = "[";
    for (std::string_view term : terms) {
      if (json.size() > 1) json += ',';
      json += '"';
      json += term;
      json += '"';
    }
    page->shownTerms = json + "]";
  });
  return page->shownTerms.c_str();
}

// The PNG text chunk (iTXt "Description") that carries the description of the picture on the
// screen, for the page to insert after the header of the PNG file it saves; its length is
// kansu_picture_description_chunk_size(). Valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* kansu_picture_description_chunk() {
  if (!page) return nullptr;
  const char* bytes = nullptr;
  RunGuarded([&] {
    page->descriptionChunk = PngTextChunk(kPngDescriptionKeyword, PictureDescription(*page));
    bytes = page->descriptionChunk.data();
  });
  return bytes;
}
EMSCRIPTEN_KEEPALIVE int kansu_picture_description_chunk_size() {
  return page ? static_cast<int>(page->descriptionChunk.size()) : 0;
}

// The sound of the picture on the screen (audio::ComputeAudioGraph of the last redraw, the sweep
// `sweepMilliseconds` long), or with `pointerTone` the short tone of the value under the pointer
// (audio::ComputePointerTone): two ints, the number of frames and the address of the interleaved
// 16-bit samples (22050 frames a second, left and right), valid until the next call or
// kansu_release_sound. Null before the first redraw or when it could not be made (the failure has
// been shown).
EMSCRIPTEN_KEEPALIVE const std::int32_t* kansu_picture_sound(int sweepMilliseconds, int pointerTone) {
  if (!page) return nullptr;
  const PageHost::Drawn* drawn = page->host.LastDrawn();
  if (!drawn) return nullptr;
  const std::int32_t* info = nullptr;
  RunGuarded([&] {
    page->sound = {};
    page->sound = pointerTone ? audio::ComputePointerTone(drawn->state, drawn->X, drawn->Y)
                              : audio::ComputeAudioGraph(drawn->state, drawn->X, drawn->Y,
                                                         {sweepMilliseconds});
    page->soundInfo[0] = static_cast<std::int32_t>(page->sound.Frames());
    page->soundInfo[1] = static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(page->sound.samples.data()));
    info = page->soundInfo;
  });
  return info;
}

// Frees the last sound (the page has copied it).
EMSCRIPTEN_KEEPALIVE void kansu_release_sound() {
  if (page) page->sound = {};
}

// How long the pointer rests after a redraw before the page reads the description out.
EMSCRIPTEN_KEEPALIVE int kansu_pointer_rest_ms() { return kPointerRestMilliseconds; }

// Frees the last SVG document (it may be large; the page has read it).
EMSCRIPTEN_KEEPALIVE void kansu_release_svg() {
  if (!page) return;
  page->pictureSvg.clear();
  page->pictureSvg.shrink_to_fit();
}

// Bytes of the heap in use: the browser tests watch it for growth.
EMSCRIPTEN_KEEPALIVE std::size_t kansu_heap_in_use() { return mallinfo().uordblks; }

#ifdef KANSU_WEB_FAULTS
EMSCRIPTEN_KEEPALIVE void kansu_fail_next(int kind) { armedFault = kind; }
#endif

}  // extern "C"
