// The keyboard pointer: the arrows, Enter and Space on the focused drawing area move and
// release the pointer as the module's pointer keys.
// Owns: POINTER_KEYS, the drawing area's keydown listener.
// Uses: form (wasm, image1), failures (guarded), menus (menuOpen).

var POINTER_KEYS = { ArrowLeft: 0, ArrowRight: 1, ArrowUp: 2, ArrowDown: 3, Enter: 4, " ": 4 };

image1.addEventListener("keydown", function (event) {
  if (!wasm || event.altKey || event.ctrlKey || event.metaKey || menuOpen()) return;
  var key = POINTER_KEYS[event.key];
  if (key === undefined) return;
  event.preventDefault();
  guarded(function () { wasm._kansu_pointer_key(key, event.shiftKey ? 1 : 0); });
});
