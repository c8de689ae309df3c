#pragma once

// The picture a script of events leaves on the form: its state after the script and the last
// redraw's position (a command's (100, 10) or the last movement's; (0, 0) when nothing was drawn),
// for tests that ask what that picture says, sounds or shows.

#include <gtest/gtest.h>

#include "app/form_logic.h"
#include "canvas/null_canvas.h"
#include "support/stand_in_host.h"
#include "tools/event_script.h"
#include "tools/script_runner.h"

namespace kansu::testing {

struct ScriptPicture {
  ViewState state;
  int X = 0;
  int Y = 0;
};

inline ScriptPicture PictureAfter(const char* script) {
  StandInHost<NullCanvas> host;
  FormLogic form(host);
  form.Start();
  const ParsedScript parsed = ParseEventScript(script);
  EXPECT_FALSE(parsed.error) << script;
  for (const ScriptEvent& event : parsed.events) RunScriptEvent(form, event);
  ScriptPicture p{form.State()};
  if (!host.redraws.empty()) {
    p.X = host.redraws.back().first;
    p.Y = host.redraws.back().second;
  }
  return p;
}

}  // namespace kansu::testing
