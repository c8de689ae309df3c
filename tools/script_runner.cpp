/*
 * Replays parsed script events on a FormLogic through the same handlers the window calls, and
 * writes an event back as its script line.
 */
#include "tools/script_runner.h"

namespace kansu {

bool RunScriptEvent(FormLogic& form, const ScriptEvent& event) {
  switch (event.kind) {
    case ScriptEvent::Kind::Menu:
      // Searches the menu commands in order by name, and the first match runs. A name that matches
      // none returns false with nothing run.
      for (const MenuCommand& command : kMenuCommands) {
        if (event.menu == command.name) {
          (form.*command.handler)();
          return true;
        }
      }
      return false;
    case ScriptEvent::Kind::Click:
      // Script choices count from 1 to 3 and the form's from 0 to 2, so "click 2" checks index 1.
      if (event.choice < 1 || event.choice > 3) return false;
      form.CheckChoice(event.choice - 1);
      return true;
    case ScriptEvent::Kind::Move:
      form.Image1MouseMove(event.x, event.y);
      return true;
    case ScriptEvent::Kind::Up:
      // Any button other than Right or Middle, Left included, is delivered as the left button.
      form.Image1MouseUp(event.button == ScriptEvent::Button::Right    ? MouseButton::Right
                         : event.button == ScriptEvent::Button::Middle ? MouseButton::Middle
                                                                       : MouseButton::Left,
                         event.x, event.y);
      return true;
  }
  return false;
}

std::string DescribeScriptEvent(const ScriptEvent& event) {
  const std::string at = std::to_string(event.x) + " " + std::to_string(event.y);
  switch (event.kind) {
    case ScriptEvent::Kind::Menu:
      return "menu " + event.menu;
    case ScriptEvent::Kind::Click:
      return "click " + std::to_string(event.choice);
    case ScriptEvent::Kind::Move:
      return "move " + at;
    case ScriptEvent::Kind::Up:
      // A left release is written with no button word, as "up 10 20".
      return "up " + at +
             (event.button == ScriptEvent::Button::Right    ? " right"
              : event.button == ScriptEvent::Button::Middle ? " middle"
                                                            : "");
  }
  // Reached only for a kind outside the cases listed above.
  return {};
}

}  // namespace kansu
