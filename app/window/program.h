#pragma once

#include <optional>
#include <string>

namespace kansu {

// The program's own command-line options.
struct ProgramOptions {
  // `--scale N` (or `--scale=N`): the whole window N times larger, N from 1 to 4, fractions
  // allowed (for a projector). 1 when not given.
  double scale = 1.0;
};

// Reads the program's options from the command line, before the application object exists (the
// scale must be known before). Arguments that are not the program's own are left to Qt. Returns
// an error message (one line, without the program's name) for a bad option.
std::optional<std::string> ParseProgramArguments(int argc, const char* const* argv,
                                                 ProgramOptions& options);

// Makes Qt draw every window `scale` times larger: on top of the screen's own device pixel ratio,
// so HiDPI screens keep their scaling. Call before the application object is created.
void ApplyScale(double scale);

// The program after the application object exists: creates Form1 (reading "Pai16.bmp" from
// the current directory), shows it and runs the event loop until it is closed.
//
// Returns 0 after a normal close. A failure of start-up is shown through the failure reporter
// (failure_report.h), no window is shown, and the result is 1: a failed start is not reported
// as success.
int RunProgram();

}  // namespace kansu
