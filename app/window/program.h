#pragma once

namespace kansu {

// The program after the application object exists: creates Form1 (reading "Pai16.bmp" from
// the current directory), shows it and runs the event loop until it is closed.
//
// Returns 0 after a normal close. A failure of start-up is shown through the failure reporter
// (failure_report.h), no window is shown, and the result is 1: a failed start is not reported
// as success.
int RunProgram();

}  // namespace kansu
