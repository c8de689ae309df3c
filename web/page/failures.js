// Failures: a failure inside a handler, shown in a dialog as the desktop shows it in a box, and
// guarded(), through which every call into the module goes.
// Owns: programName, displayedMessage, thrownText, showFailure, guardedDepth, guarded.
// Uses: form (wasm, failureDialog, redrawPending), drawing (showPicture), menus (closeMenus).

// The program's name, as the desktop's box title is the program file's name without its
// extension: the page's file name ("kansu.html" gives "kansu").
function programName() {
  var path = location.pathname || "";
  var file = path.substring(path.lastIndexOf("/") + 1);
  try { file = decodeURIComponent(file); } catch (e) { /* keep it as it is */ }
  var dot = file.lastIndexOf(".");
  if (dot > 0) file = file.substring(0, dot);
  return file || "kansu";
}

// As the desktop's box shows a message: a "." is appended when the last character's code is
// greater than that of ".".
function displayedMessage(message) {
  if (message.length > 0 && message.charCodeAt(message.length - 1) > 0x2e) return message + ".";
  return message;
}

// The text of a thrown value: its message, or the value itself when it has none.
function thrownText(e) {
  return e && e.message !== undefined ? String(e.message) : String(e);
}

function showFailure(message) {
  document.getElementById("failure-title").textContent = programName();
  document.getElementById("failure-text").textContent = displayedMessage(message);
  closeMenus();
  if (!failureDialog.open) {
    if (typeof failureDialog.showModal === "function") failureDialog.showModal();
    else failureDialog.setAttribute("open", "");
  }
}

// Runs a call into the module. An exception escaping a handler is caught in C++ and reported
// through page.failure; a trap of the WebAssembly (a RuntimeError) arrives here: it is shown
// the same way, the module's stack is put back where it was, and the page goes on. A new
// picture is shown after the outermost call: a call made from inside the module's own calls
// into the page (a view opened, say) leaves it to the call that ran the handler, so that a
// picture is copied once, when the handler has finished.
var guardedDepth = 0;

function guarded(call) {
  var stack = wasm.stackSave();
  ++guardedDepth;
  try {
    call();
  } catch (e) {
    try { wasm.stackRestore(stack); } catch (ignored) { /* nothing more to put back */ }
    showFailure(thrownText(e));
  } finally {
    --guardedDepth;
  }
  if (redrawPending && guardedDepth === 0) showPicture();
}
