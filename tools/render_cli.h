#pragma once

namespace kansu {

// kansu-render: runs an event script through the same view state, handlers and DrawView as the
// window, with no window, and writes the trace, the state and the picture. The same in every
// build and with no toolkit: the pi picture is loaded with LoadPiPicture (the core's decoder) and
// the PNG is the core's encoder's, so both builds write the same bytes. `argv` as main() gets it;
// returns the exit status:
//   0  success
//   1  the picture cannot be loaded, an output cannot be written (standard output included),
//      not enough memory
//   2  bad arguments, or a script that cannot be read, is over 128 MiB or is not valid (nothing
//      runs then)
// Every failure prints one line to standard error. The script is read as a stream and kept as
// a CompactEventList; files are written through WriteOutputFile.
int RunKansuRender(int argc, char** argv);

}  // namespace kansu
