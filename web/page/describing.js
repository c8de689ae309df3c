// The picture in words, for a screen reader: the module's description of the picture on the
// screen (what the core's DescribePicture says of the last redraw) in a polite live region,
// which is also the drawing area's accessible description. It is read out when a view opens,
// and when the pointer has rested after a redraw, never on every movement: a moving pointer
// would drown everything else.
// Owns: descriptionElement, restTimer, describePicture, pictureRedrawn, viewOpened.
// Uses: form (wasm, image1), failures (guarded).

var descriptionElement = document.getElementById("picture-description");
var restTimer = 0;

// The live region gets the description of the picture now on the screen; an unchanged text is
// left as it is, so nothing is read twice.
function describePicture() {
  clearTimeout(restTimer);
  restTimer = 0;
  if (!wasm) return;
  var text = null;
  guarded(function () { text = wasm.UTF8ToString(wasm._kansu_picture_description()); });
  if (text && descriptionElement.textContent !== text) descriptionElement.textContent = text;
}

// A redraw: the description waits until the pointer rests.
function pictureRedrawn() {
  clearTimeout(restTimer);
  var rest = 500;
  guarded(function () { rest = wasm._kansu_pointer_rest_ms(); });
  restTimer = setTimeout(describePicture, rest);
}

// A view opened: its first picture is described at once.
function viewOpened() {
  describePicture();
}
