// kansu-render for node (build-web/kansu-render.js): the same driver, options and output as the
// desktop build, over the WebAssembly core. Files are the machine's own (NODERAWFS). The pi
// picture is read with the core's bitmap decoder and the picture written with its PNG encoder, as
// in the desktop build, so both write the same bytes.

#include <emscripten.h>

#include "tools/render_cli.h"

namespace {

// The process's own id (the C library would give every process the same one, so that
// /proc/ID/fd/1 named another process's output, or this one's under another process's id).
EM_JS(int, KansuProcessId, (), { return process.pid; });

}  // namespace

extern "C" long __syscall_getpid() { return KansuProcessId(); }

int main(int argc, char** argv) { return kansu::RunKansuRender(argc, argv); }
