// The picture in words, for a screen reader: the module's description of the picture on the
// screen (what the core's DescribePicture says of the last redraw) in a polite live region,
// which is also the drawing area's accessible description. It is read out when a view opens,
// and when the pointer has rested after a redraw, never on every movement: a moving pointer
// would drown everything else.
// Owns: descriptionElement, descriptionRest, pointerRestMs, describePicture, pictureRedrawn,
// viewOpened.
// Uses: form (wasm, image1, afterRest), failures (guarded).

var descriptionElement = document.getElementById("picture-description");
var pointerRestMs = 500; // the module's, read when it starts
var descriptionRest = afterRest(function () { return pointerRestMs; }, function () { describePicture(); });

// The live region gets the description of the picture now on the screen; an unchanged text is
// left as it is, so nothing is read twice.
function describePicture() {
  descriptionRest.cancel();
  if (!wasm) return;
  var text = null;
  guarded(function () { text = wasm.UTF8ToString(wasm._kansu_picture_description()); });
  if (text && descriptionElement.textContent !== text) descriptionElement.textContent = text;
}

// A redraw: the description waits until the pointer rests. Called from inside the module's
// handler: it calls nothing that could show the picture there (guarded() would), so the picture
// is copied once, after the handler, by the call that ran it.
function pictureRedrawn() {
  descriptionRest.restart();
}

// A view opened: its first picture is described at once.
function viewOpened() {
  describePicture();
}
