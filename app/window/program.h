#pragma once

#include <QIcon>

#include <optional>
#include <string>

namespace kansu {

// The program's own command-line options.
struct ProgramOptions {
  // `--scale N` (or `--scale=N`): the whole window N times larger, N from 1 to 4, fractions
  // allowed (for a projector). 1 when not given.
  double scale = 1.0;
  // `--scale fit`: the largest size that fits the screen (window_size.h's FitScale).
  bool fit = false;
  // `--help` or `-h`, `--version`: print and end, opening no window.
  bool help = false;
  bool version = false;
};

// The text `--help` prints, and the version line `--version` prints (both end in a newline).
extern const char kUsage[];
extern const char kVersionLine[];

// Reads the program's options from the command line, before the application object exists (the
// scale must be known before). Arguments that are not the program's own are left to Qt. Returns
// an error message (one line, without the program's name) for a bad option.
std::optional<std::string> ParseProgramArguments(int argc, const char* const* argv,
                                                 ProgramOptions& options);

// The scale to show the window at, for `options` with --scale fit or a scale above 1, measured
// on the screen the window opens on with a short-lived application object at scale 1 (`argv` as
// the program's, left unchanged). A --scale N that does not fit is capped; then, or when not even
// scale 1 fits, `note` gets one line (without the program's name) saying so. Call before the
// application object is created.
double ChooseScale(const ProgramOptions& options, int argc, char** argv, std::string& note);

// Makes Qt draw every window `scale` times larger: on top of the screen's own device pixel ratio,
// so HiDPI screens keep their scaling. Call before the application object is created.
void ApplyScale(double scale);

// The program after the application object exists: loads Qt's own Japanese translations (the
// file dialog's and the message boxes' texts, whatever the locale: the program speaks Japanese),
// names the program for the desktop (its menu entry and icon), creates Form1 (reading
// "Pai16.bmp" from the current directory; its frame centred on the screen), shows it and runs
// the event loop until it is closed.
//
// Returns 0 after a normal close. A failure of start-up is shown through the failure reporter
// (failure_report.h), no window is shown, and the result is 1: a failed start is not reported
// as success.
int RunProgram();

// The program's icon: the files the package installs in the icon theme (packaging/icons), built
// in.
QIcon ProgramIcon();

// Installs Qt's Japanese translations (qtbase_ja) once; false when they are not installed.
bool LoadToolkitTranslations();

}  // namespace kansu
