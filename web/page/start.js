// The start: the embedded WebAssembly handed to the module, the form shown and started, the
// focus on the first choice button, and the hooks of the browser tests (window.kansu). The last
// room: its early returns end the page's code when the browser cannot run it.
// Owns: unsupported, embeddedWasm, window.kansu.
// Uses: form (wasm, formElement, radios), failures (guarded), drawing (pageCalls, showPicture),
// layout (fit).

function unsupported(detail) {
  var notice = document.getElementById("unsupported");
  notice.hidden = false;
  if (detail) notice.appendChild(document.createTextNode("（" + detail + "）"));
  formElement.hidden = true;
}

if (typeof WebAssembly !== "object" || typeof createKansuModule !== "function") return;

// The WebAssembly lies in the page as base64 (web/assemble.py): handed over as bytes, it is
// never fetched.
function embeddedWasm() {
  var text = document.getElementById("kansu-wasm").textContent.replace(/\s+/g, "");
  var binary = atob(text);
  var bytes = new Uint8Array(binary.length);
  for (var i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

var wasmBinary;
try {
  wasmBinary = embeddedWasm();
} catch (e) {
  unsupported(e && e.message ? String(e.message) : "");
  return;
}

createKansuModule({ page: pageCalls, wasmBinary: wasmBinary }).then(function (module) {
  wasm = module;
  formElement.hidden = false;
  fit();
  var started = 0;
  guarded(function () { started = wasm._kansu_start(); });
  if (!started) return;
  // As the window opens: the focus on the first choice button.
  radios[0].focus({ preventScroll: true });
  performance.mark("kansu-interactive");
  // What the browser tests and the benchmark script read.
  window.kansu = {
    memoryBytes: function () { return wasm.HEAPU8.buffer.byteLength; },
    heapInUse: function () { return wasm._kansu_heap_in_use(); },
    failNext: function (kind) { if (wasm._kansu_fail_next) wasm._kansu_fail_next(kind); },
    module: wasm,
    showPicture: showPicture,
  };
}, function (error) {
  unsupported(error && error.message ? String(error.message) : "");
});
