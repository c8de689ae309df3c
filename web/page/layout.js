// The layout: the form's arrangement and scale for the browser's window, the reduced picture,
// the fullscreen notice.
// Owns: ARRANGEMENTS, layout, chooseLayout, onDevicePixel, fit, showReduced, offerFullscreen,
// the resize and afterprint listeners.
// Uses: reading (withTextRoom: the room of larger text and readings), form (FORM, MENU_BAR_HEIGHT, formElement, image1, context, hasPicture, the sizes), bar
// (placeBar: the bar stands beside the form wherever the form is).
//
// The drawing area is shown at a whole number of device pixels per picture pixel wherever the
// browser's window can hold that, in the window's own arrangement where it fits, else in a
// wider one (the choice buttons beside the drawing area) that fits a wide, low window such as
// a Chromebook's. Where neither fits even at one device pixel, the picture is reduced so that
// each screen pixel averages the picture pixels it covers: a one-pixel line becomes fainter,
// never absent (a plain scaled canvas drops whole rows and columns).
var ARRANGEMENTS = [
  { name: "window", width: FORM_WIDTH, height: FORM_HEIGHT, areaLeft: FORM.drawingArea.left,
    areaTop: MENU_BAR_HEIGHT + FORM.drawingArea.top },
  { name: "wide", width: 870, height: 620, areaLeft: 8, areaTop: 20 },
];

var shownCanvas = document.getElementById("image1-shown");
var shownContext = shownCanvas.getContext("2d");
var layout = { arrangement: ARRANGEMENTS[0], scale: 1, reduced: false, width: 0, height: 0 };

function chooseLayout(width, height, ratio) {
  var best = null;
  // Each arrangement as large as the texts outside the picture make it (reading.js).
  var arrangements = ARRANGEMENTS.map(withTextRoom);
  arrangements.forEach(function (a) {
    var whole = Math.floor(Math.min(width / a.width, height / a.height) * ratio + 1e-9);
    if (whole >= 1 && (!best || whole > best.whole)) best = { arrangement: a, whole: whole };
  });
  if (best) return { arrangement: best.arrangement, scale: best.whole / ratio, reduced: false };
  var reduced = null;
  arrangements.forEach(function (a) {
    // A device pixel to spare, for putting the area's corner on one.
    var scale = Math.min((width * ratio - 1) / a.width, (height * ratio - 1) / a.height) / ratio;
    if (!reduced || scale > reduced.scale + 1e-9) reduced = { arrangement: a, scale: scale, reduced: true };
  });
  return reduced;
}

// The form's offset near `offset` (never below 0) that puts the point `inside` it on a device
// pixel's edge.
function onDevicePixel(offset, inside, ratio) {
  var aligned = Math.floor((offset + inside) * ratio + 1e-6) / ratio - inside;
  return aligned >= -1e-6 ? Math.max(0, aligned) : Math.ceil((offset + inside) * ratio - 1e-6) / ratio - inside;
}

function fit() {
  var width = document.documentElement.clientWidth || window.innerWidth;
  var height = document.documentElement.clientHeight || window.innerHeight;
  var ratio = window.devicePixelRatio || 1;
  var chosen = chooseLayout(width, height, ratio);
  var a = chosen.arrangement;
  var scale = chosen.scale;
  formElement.classList.toggle("wide", a.name === "wide");
  formElement.classList.toggle("reduced", chosen.reduced);
  // The area's shown size in device pixels, and its size in the form's units.
  var areaWidth = SURFACE_WIDTH;
  var areaHeight = SURFACE_HEIGHT;
  var deviceWidth = Math.round(SURFACE_WIDTH * scale * ratio);
  var deviceHeight = Math.round(SURFACE_HEIGHT * scale * ratio);
  if (chosen.reduced) {
    deviceWidth = Math.max(1, Math.floor(SURFACE_WIDTH * scale * ratio));
    deviceHeight = Math.max(1, Math.floor(SURFACE_HEIGHT * scale * ratio));
    areaWidth = deviceWidth / ratio / scale;
    areaHeight = deviceHeight / ratio / scale;
  }
  image1.style.width = shownCanvas.style.width = chosen.reduced ? areaWidth + "px" : "";
  image1.style.height = shownCanvas.style.height = chosen.reduced ? areaHeight + "px" : "";
  // Centred, with the drawing area's corner on a device pixel.
  var left = Math.max(0, (width - a.width * scale) / 2);
  var top = Math.max(0, (height - a.height * scale) / 2);
  left = onDevicePixel(left, a.areaLeft * scale, ratio);
  top = onDevicePixel(top, a.areaTop * scale, ratio);
  formElement.style.transform = "translate(" + left + "px," + top + "px) scale(" + scale + ")";
  var changed = chosen.reduced !== layout.reduced || deviceWidth !== layout.width ||
    deviceHeight !== layout.height;
  layout = { arrangement: a, scale: scale, reduced: chosen.reduced, width: deviceWidth, height: deviceHeight };
  if (chosen.reduced && changed) {
    shownCanvas.width = deviceWidth;
    shownCanvas.height = deviceHeight;
    reductionWeights = null;
    showReduced();
    offerFullscreen();
  }
  if (!chosen.reduced && changed) {
    // Nothing is kept for a reduction that is not shown.
    shownCanvas.width = shownCanvas.height = 0;
    reductionWeights = null;
  }
  placeBar();
}

// For each shown pixel along one axis, the picture pixels it covers and how much of each: the
// first of them, their count, and where their weights start in `weights`.
function weightsAlong(from, to) {
  var ratio = to / from;
  var first = new Int32Array(to);
  var count = new Int32Array(to);
  var start = new Int32Array(to);
  var weights = [];
  for (var j = 0; j < to; ++j) {
    var begin = j / ratio;
    var end = Math.min(from, (j + 1) / ratio);
    var i = Math.floor(begin);
    first[j] = i;
    start[j] = weights.length;
    for (; i < end; ++i) {
      weights.push((Math.min(end, i + 1) - Math.max(begin, i)) * ratio);
    }
    count[j] = i - first[j];
  }
  return { first: first, count: count, start: start, weights: Float32Array.from(weights) };
}

// The shown pixels along one axis whose picture pixels may lie in [begin, end): a few more
// than those, which are made again the same.
function shownAlong(begin, end, from, to) {
  return [Math.max(0, Math.floor(begin * to / from) - 1), Math.min(to, Math.ceil(end * to / from) + 1)];
}

var reductionWeights = null;
var reductionRows = null; // the rows reduced across, three channels, for every picture row
var reducedImage = null;
var reductionWhole = false; // reductionRows and reducedImage are those of the picture shown

// The reduced picture: each shown pixel is the mean of the picture pixels it covers (by area),
// rows first, then columns. With no `changed`, all of it from the canvas's pixels; otherwise
// only where the rectangles `changed` ([x, y, width, height] in picture pixels) fall, from
// `source` (the picture's RGBA bytes, those just copied into the canvas): a movement changes a
// small part of the picture, and reading the whole canvas back and reducing it again cost more
// than a frame.
function showReduced(changed, source) {
  if (!layout.reduced || !hasPicture) return;
  var w = layout.width;
  var h = layout.height;
  if (!reductionWeights) {
    reductionWeights = { x: weightsAlong(SURFACE_WIDTH, w), y: weightsAlong(SURFACE_HEIGHT, h) };
    reductionRows = new Float32Array(SURFACE_HEIGHT * w * 3);
    reducedImage = new ImageData(w, h);
    reductionWhole = false;
  }
  if (!changed || !reductionWhole) {
    changed = [[0, 0, SURFACE_WIDTH, SURFACE_HEIGHT]];
    source = context.getImageData(0, 0, SURFACE_WIDTH, SURFACE_HEIGHT).data;
  }
  for (var r = 0; r < changed.length; ++r) {
    var x = changed[r][0];
    var y = changed[r][1];
    var columns = shownAlong(x, x + changed[r][2], SURFACE_WIDTH, w);
    var rows = shownAlong(y, y + changed[r][3], SURFACE_HEIGHT, h);
    reduceRows(source, y, y + changed[r][3], columns[0], columns[1]);
    reduceColumns(rows[0], rows[1], columns[0], columns[1]);
    shownContext.putImageData(reducedImage, 0, 0, columns[0], rows[0], columns[1] - columns[0], rows[1] - rows[0]);
  }
  reductionWhole = true;
}

// Picture rows [y0, y1) reduced across, for the shown columns [j0, j1).
function reduceRows(source, y0, y1, j0, j1) {
  var w = layout.width;
  var wx = reductionWeights.x;
  var rows = reductionRows;
  var j, k, n, at, sr, sg, sb, weight;
  for (var y = y0; y < y1; ++y) {
    var rowStart = y * SURFACE_WIDTH * 4;
    var out = (y * w + j0) * 3;
    for (j = j0; j < j1; ++j) {
      sr = sg = sb = 0;
      k = wx.start[j];
      at = rowStart + wx.first[j] * 4;
      for (n = wx.count[j]; n > 0; --n, at += 4) {
        weight = wx.weights[k++];
        sr += source[at] * weight;
        sg += source[at + 1] * weight;
        sb += source[at + 2] * weight;
      }
      rows[out++] = sr;
      rows[out++] = sg;
      rows[out++] = sb;
    }
  }
}

// The shown rows [i0, i1) of the shown columns [j0, j1), from the rows reduced across.
function reduceColumns(i0, i1, j0, j1) {
  var w = layout.width;
  var wy = reductionWeights.y;
  var rows = reductionRows;
  var target = reducedImage.data;
  var j, k, n, at, sr, sg, sb, weight;
  for (var i = i0; i < i1; ++i) {
    var base = (i * w + j0) * 4;
    var firstRow = wy.first[i];
    var rowsCount = wy.count[i];
    var k0 = wy.start[i];
    for (j = j0; j < j1; ++j) {
      sr = sg = sb = 0;
      k = k0;
      at = (firstRow * w + j) * 3;
      for (n = rowsCount; n > 0; --n, at += w * 3) {
        weight = wy.weights[k++];
        sr += rows[at] * weight;
        sg += rows[at + 1] * weight;
        sb += rows[at + 2] * weight;
      }
      target[base++] = sr + 0.5;
      target[base++] = sg + 0.5;
      target[base++] = sb + 0.5;
      target[base++] = 255;
    }
  }
}

// Said once, where it covers nothing: fullscreen shows the picture exactly.
var fullscreenOffered = false;
function offerFullscreen() {
  if (fullscreenOffered) return;
  fullscreenOffered = true;
  var notice = document.getElementById("fullscreen-notice");
  var button = document.getElementById("fullscreen-button");
  var root = document.documentElement;
  button.hidden = typeof root.requestFullscreen !== "function";
  notice.hidden = false;
  setTimeout(function () { notice.hidden = true; }, 15000);
}

document.getElementById("fullscreen-button").addEventListener("click", function () {
  document.getElementById("fullscreen-notice").hidden = true;
  var request = document.documentElement.requestFullscreen();
  if (request && request.catch) request.catch(function () { /* the browser said no */ });
});

window.addEventListener("resize", fit);
// A print is laid out by the print style alone; the screen's layout comes back afterwards.
window.addEventListener("afterprint", fit);
