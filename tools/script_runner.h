#pragma once

#include <string>

#include "app/form_logic.h"
#include "tools/event_script.h"

namespace kansu {

// Delivers one script event to the form's handlers, as the window delivers the user's: a menu
// command to its handler, a click to the choice button's check, a movement to
// Image1MouseMove, a release to Image1MouseUp. Returns false, running nothing, for an event no
// control could deliver (a menu command or choice button that does not exist); a parsed script
// holds none.
bool RunScriptEvent(FormLogic& form, const ScriptEvent& event);

// The event as a script line: "menu D1", "click 2", "move 10 20", "up -20 5 right".
std::string DescribeScriptEvent(const ScriptEvent& event);

}  // namespace kansu
