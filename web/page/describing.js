// The picture in words, for a screen reader: the module's description of the picture on the
// screen (what the core's DescribePicture says of the last redraw) in a polite live region,
// which is also the drawing area's accessible description. It is read out when a view opens,
// and when the pointer has rested after a redraw, never on every movement: a moving pointer
// would drown everything else.
// A live region announces a text once; F4 and the bar's "説明を読む" say it again: the region is
// emptied and, a moment later, given the text anew, which screen readers announce as new.
// Owns: descriptionElement, descriptionRest, pointerRestMs, describePicture, pictureRedrawn,
// viewOpened, sayDescriptionAgain, SAY_AGAIN_GAP_MS.
// Uses: form (wasm, image1, afterRest), failures (guarded).

var descriptionElement = document.getElementById("picture-description");
var pointerRestMs = 500; // the module's, read when it starts
var descriptionRest = afterRest(function () { return pointerRestMs; }, function () { describePicture(); });

// The live region gets the description of the picture now on the screen; an unchanged text is
// left as it is, so nothing is read twice.
function describePicture() {
  descriptionRest.cancel();
  clearTimeout(sayAgainTimer);
  if (!wasm) return;
  var text = null;
  guarded(function () { text = wasm.UTF8ToString(wasm._kansu_picture_description()); });
  if (text && descriptionElement.textContent !== text) descriptionElement.textContent = text;
}

// The time the region stays empty before the text comes back: long enough that screen readers
// see two changes, not one that changed nothing.
var SAY_AGAIN_GAP_MS = 150;
var sayAgainTimer = 0;

// The description of the picture now on the screen, said again (also while the pointer has not
// rested yet: the student asks for what is there).
function sayDescriptionAgain() {
  describePicture();
  if (!wasm) return;
  var text = descriptionElement.textContent;
  descriptionElement.textContent = "";
  sayAgainTimer = setTimeout(function () { descriptionElement.textContent = text; }, SAY_AGAIN_GAP_MS);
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
