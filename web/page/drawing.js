// The drawing area: the surface's pixels shown unchanged, and the module's calls into the page
// (web/page_library.js), which never throw into the module.
// Owns: showPicture, canvasLost, pageCalls, showHint.
// Uses: form (wasm, image1, context, radios, the surface's size, redrawPending, hasPicture,
// pictureData, pictureAddress, warmingUp), failures (showFailure, thrownText), link (addressFollows),
// layout (layout, showShown, refitSoon), describing (pictureRedrawn, viewOpened), sound (soundRedrawn,
// soundViewOpened).

function showPicture() {
  redrawPending = false;
  var rgba = 0;
  try {
    rgba = wasm._kansu_picture_rgba();
  } catch (e) {
    showFailure(thrownText(e));
    return;
  }
  if (!rgba) return;
  // One ImageData over the module's memory, made again only when the memory or the picture
  // moved: a new one for every redraw costs more than the copy itself.
  if (!pictureData || pictureAddress !== rgba || pictureData.data.buffer !== wasm.HEAPU8.buffer) {
    var bytes = new Uint8ClampedArray(wasm.HEAPU8.buffer, rgba, SURFACE_WIDTH * SURFACE_HEIGHT * 4);
    pictureData = new ImageData(bytes, SURFACE_WIDTH, SURFACE_HEIGHT);
    pictureAddress = rgba;
  }
  // Only the rectangles the module says changed (the whole picture when most of it changed): the
  // copy into the canvas costs more than most redraws. The first picture's rectangles are those
  // that differ from opaque white, laid on opaque white.
  var changes = wasm._kansu_picture_changes() >> 2; // a count, then x, y, width, height of each
  // The enlarged or reduced copy, where it is shown, follows the same rectangles (all of it the
  // first time).
  var fresh = !hasPicture || !canvasHoldsPicture; // the canvas holds no picture yet
  var changed = layout.reduced || layout.enlarged ? (fresh ? [[0, 0, SURFACE_WIDTH, SURFACE_HEIGHT]] : []) : null;
  if (hasPicture && !canvasHoldsPicture) {
    context.putImageData(pictureData, 0, 0);
  } else {
    if (!hasPicture) {
      context.fillStyle = "#ffffff";
      context.fillRect(0, 0, SURFACE_WIDTH, SURFACE_HEIGHT);
    }
    for (var i = 0, count = wasm.HEAP32[changes]; i < count; ++i) {
      var at = changes + 1 + 4 * i;
      context.putImageData(pictureData, 0, 0, wasm.HEAP32[at], wasm.HEAP32[at + 1], wasm.HEAP32[at + 2], wasm.HEAP32[at + 3]);
      if (changed && !fresh) changed.push([wasm.HEAP32[at], wasm.HEAP32[at + 1], wasm.HEAP32[at + 2], wasm.HEAP32[at + 3]]);
    }
  }
  hasPicture = true;
  canvasHoldsPicture = true;
  addressFollows();
  if (changed) showShown(changed, pictureData.data);
}

// Whether the canvas still holds the picture last copied into it, so that a redraw may copy only
// what changed. A 2D context the browser lost and restored (memory pressure, a GPU reset) comes
// back blank: the picture is then copied whole, at once and at the next redraw.
var canvasHoldsPicture = false;

function canvasLost() {
  canvasHoldsPicture = false;
  if (!hasPicture || !pictureData || pictureData.data.buffer !== wasm.HEAPU8.buffer) return;
  context.putImageData(pictureData, 0, 0);
  canvasHoldsPicture = true;
  showShown();
}

image1.addEventListener("contextrestored", canvasLost);

// The hint is the drawing area's tooltip, which a finger never brings up: where the primary
// pointer cannot hover, it is shown beside the picture for a few seconds when a view sets it.
var hintElement = document.getElementById("hint");
var hintTimer = 0;
var noHover = window.matchMedia ? window.matchMedia("(hover: none), (pointer: coarse)") : null;

function showHint(text) {
  clearTimeout(hintTimer);
  var touch = Boolean(noHover && noHover.matches);
  hintElement.textContent = text;
  hintElement.hidden = !(text && touch);
  if (!hintElement.hidden) hintTimer = setTimeout(function () { hintElement.hidden = true; }, 6000);
}

// The module's calls into the page (web/page_library.js). They never throw into the module.
// Those of the warm-up's form are ignored, but for a failure.
var pageCalls = {
  choiceCaption: function (index, text) {
    if (warmingUp) return;
    var radio = radios[index];
    if (!radio || radio.nextElementSibling.textContent === text) return;
    radio.nextElementSibling.textContent = text;
    // A caption of another length may need another place.
    refitSoon();
  },
  choiceChecked: function (index) {
    if (warmingUp) return;
    // Setting checked from code fires no change event: the form has run the handler itself.
    var radio = radios[index];
    if (radio) radio.checked = true;
    keepAsDefault(index);
  },
  hint: function (text) {
    if (warmingUp) return;
    if (text) image1.title = text;
    else image1.removeAttribute("title");
    showHint(text);
  },
  redrawn: function () {
    if (warmingUp) return;
    redrawPending = true;
    pictureRedrawn();
    soundRedrawn();
  },
  viewOpened: function () {
    if (warmingUp) return;
    viewOpened();
    soundViewOpened();
  },
  failure: function (message) {
    showFailure(message);
  },
};
