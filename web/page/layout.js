// The layout: the form's arrangement for the browser's window, the size the picture is shown
// at, the enlarged or reduced copy of it, the fullscreen notice.
// Owns: ARRANGEMENTS, layout, deviceRatio, fitScale, pictureAlong, chooseLayout,
// onDevicePixel, fit, showShown (showReduced), offerFullscreen, sizeExact, refitSoon, the resize
// and afterprint listeners.
// Uses: form (FORM, formElement, menuBar, statusElement, image1, context, radios, hasPicture,
// the sizes), settings (readSetting, writeSetting, shareSetting, onSetting: size=exact), bar
// (barSizes, placeBar, barToggle, barTools, BAR_GAP: the bar stands beside the form, or folds
// into a corner); the reading supports (reading.js) change the texts' size, which is measured
// here like any other.
//
// The texts outside the picture (the menu bar, the choice buttons, the messages, the bar) keep
// the size the browser gives them (its zoom and its text size); the picture takes the largest
// size that fits the room they leave, by the one rule of the desktop's `--scale fit`: a whole
// number of device pixels per picture pixel where that loses at most a quarter of the room,
// else the largest tenth, each device pixel showing the picture pixel under its centre. Below
// one device pixel per picture pixel the picture is reduced so that each device pixel averages
// the picture pixels it covers: a one-pixel line becomes fainter, never absent. With the size
// kept exact (the bar's 等倍, or a link's size=exact) the picture is shown one to one wherever
// the room holds that.
//
// Two arrangements: the window's (the choice buttons in a row above the drawing area, wrapping
// when the texts are large) and a wide one (the choice buttons in a column beside it) that
// suits a wide, low window; the one that shows the picture larger is taken, the window's on a
// tie. Every size is measured from the elements as the browser lays them out, never assumed.
var ARRANGEMENTS = ["window", "wide"];
var AREA_MARGIN = 8; // around the drawing area, as in the window's form
var CHOICES_TOP = 2; // the choice buttons' top in the window's form
var CHOICES_GAP = 5; // between the choice buttons and the drawing area below them
var COLUMN_PITCH = 7; // between the choice buttons of the wide arrangement's column
var FRAME = 4; // the focus frame around the drawing area (page.css), kept inside the form

var shownCanvas = document.getElementById("image1-shown");
var shownContext = shownCanvas.getContext("2d");
// scale: device pixels per picture pixel; ratio: device pixels per CSS pixel (deviceRatio),
// zoomHidden: more than devicePixelRatio says (WebKit's zoom); width, height: the picture's shown
// size in device pixels; reduced or enlarged: the copy in shownCanvas is what the screen shows.
var layout = { arrangement: "window", scale: 1, ratio: 1, zoomHidden: false, reduced: false,
  enlarged: false, width: 0, height: 0, bar: "folded", menuHeight: -1 };

// Device pixels per CSS pixel. Chromium and Firefox count the browser's zoom in
// devicePixelRatio; WebKit (Safari, and the browsers of GTK) leaves it out, so that at 144% a
// screen of ratio 1 still reports 1 while each CSS pixel covers 1.44 device pixels. What every
// engine does tell is how it draws a border thinner than it can show: Chromium and Firefox widen
// it to one CSS pixel, WebKit to one device pixel, and the width reported back is that. So a
// hairline reported narrower or wider than a CSS pixel is one device pixel; one reported a CSS
// pixel wide says nothing, and devicePixelRatio holds (it is then the ratio in WebKit as well,
// unless its screen's ratio times the zoom is exactly 1, as at 50% on a ratio of 2).
var hairline = document.createElement("div");
hairline.id = "device-pixel";
hairline.setAttribute("aria-hidden", "true");
document.body.appendChild(hairline);

function deviceRatio() {
  var reported = window.devicePixelRatio || 1;
  var width = hairline.getBoundingClientRect().width;
  if (!(width > 0) || Math.abs(width - 1) < 1e-6) return reported;
  var ratio = 1 / width;
  return Math.abs(ratio - reported) < 1e-5 * reported ? reported : ratio;
}

// The scale for the largest one that fits (device pixels per picture pixel).
function fitScale(largest) {
  if (!(largest > 0)) return 0;
  if (largest < 1) return largest;
  var whole = Math.floor(largest + 1e-9);
  if (whole >= 0.75 * largest) return whole;
  return Math.floor(largest * 10 + 1e-9) / 10;
}

// The picture pixel along one axis that device pixel position `at` (from the area's edge, any
// value) shows when `count` picture pixels are shown on `shown` device pixels: enlarged, the one
// under the centre of the device pixel that holds the position; reduced, the one under the
// position itself.
function pictureAlong(at, shown, count) {
  if (shown >= count) return Math.floor((Math.floor(at + 1e-6) + 0.5) * count / shown);
  return Math.floor(at * count / shown + 1e-6);
}

// Whether the picture is kept one to one (the bar's 等倍, remembered, or a link's size=exact).
function sizeExact() {
  return readSetting("size") === "exact";
}

function setSizeExact(exact) {
  writeSetting("size", exact ? "exact" : null);
}

shareSetting("size", ["exact"]);
onSetting("size", function () { fit(); });

// The texts' sizes as the browser lays them out now: the menu bar's height at a width, each
// choice button's natural width and height.
function measureTexts() {
  formElement.classList.add("measuring");
  var menuWidth = menuBar.scrollWidth;
  var choices = radios.map(function (radio, index) {
    var r = radio.parentElement.getBoundingClientRect();
    var form = FORM.choices[index];
    return { width: Math.max(form.width, Math.ceil(r.width)), height: Math.max(form.height, Math.ceil(r.height)) };
  });
  formElement.classList.remove("measuring");
  // A choice button's hit area may reach beyond its box (page.css, touch screens): rows keep
  // that much more apart.
  var style = getComputedStyle(radios[0].parentElement);
  var beyond = (parseFloat(style.paddingTop) || 0) + (parseFloat(style.paddingBottom) || 0);
  return { menuWidth: menuWidth, choices: choices, beyond: beyond };
}

function menuHeightAt(width, reserve) {
  menuBar.style.width = width + "px";
  menuBar.style.paddingRight = reserve + "px";
  var height = menuBar.getBoundingClientRect().height;
  return height;
}

// The choice buttons in rows within `width`, at the form's places where they fit: their
// places, and the rows' bottom.
function choiceRows(texts, width) {
  var places = [];
  var x = 0;
  var top = CHOICES_TOP;
  var rowHeight = 0;
  texts.choices.forEach(function (size, index) {
    var left = Math.max(FORM.choices[index].left, x);
    if (places.length && left + size.width > width) {
      // The next row starts where the first does.
      top += rowHeight + CHOICES_GAP + texts.beyond;
      left = FORM.choices[0].left;
      rowHeight = 0;
    }
    places.push({ left: left, top: top, width: size.width, height: size.height });
    x = left + size.width + AREA_MARGIN;
    rowHeight = Math.max(rowHeight, size.height);
  });
  return { places: places, bottom: top + rowHeight, right: x };
}

// The arrangement, the picture's scale and the bar's place for a window of width x height CSS
// pixels at `ratio` device pixels each.
function chooseLayout(width, height, ratio, texts, bar, exact) {
  var best = null;
  var options = [];
  if (bar) {
    if (height >= bar.column.height + 2 * BAR_GAP) options.push("right");
    else if (height >= bar.columns.height + 2 * BAR_GAP) options.push("columns");
    if (width >= bar.row.width + 2 * BAR_GAP) options.push("below");
    options.push("folded");
  } else {
    options.push("none");
  }
  ARRANGEMENTS.forEach(function (arrangement) {
    options.forEach(function (place) {
      var w = width;
      var h = height;
      if (place === "right") w -= bar.column.width + 2 * BAR_GAP;
      if (place === "columns") w -= bar.columns.width + 2 * BAR_GAP;
      if (place === "below") h -= bar.row.height + 2 * BAR_GAP;
      var reserve = place === "folded" ? bar.toggle.width + 2 * BAR_GAP : 0;
      var corner = place === "folded" ? bar.toggle.height + 2 * BAR_GAP : 0;
      var menuHeight = menuHeightAt(w, reserve);
      var candidate = { arrangement: arrangement, bar: place, menuHeight: menuHeight, room: [w, h] };
      var roomWidth, roomHeight;
      if (arrangement === "window") {
        var rows = choiceRows(texts, w - reserve);
        candidate.choices = rows.places;
        candidate.areaTop = Math.max(rows.bottom + CHOICES_GAP, corner - menuHeight);
        candidate.choicesWidth = rows.right;
        roomWidth = w - 2 * AREA_MARGIN;
        roomHeight = h - menuHeight - candidate.areaTop - AREA_MARGIN;
      } else {
        var column = 0;
        texts.choices.forEach(function (size) { column = Math.max(column, size.width); });
        candidate.column = column;
        candidate.areaTop = FRAME;
        roomWidth = w - 3 * AREA_MARGIN - column;
        roomHeight = h - menuHeight - 2 * FRAME;
      }
      var largest = Math.min(roomWidth * ratio / SURFACE_WIDTH, roomHeight * ratio / SURFACE_HEIGHT);
      var scale = fitScale(largest);
      if (exact && scale > 1) scale = 1;
      candidate.scale = scale;
      // The larger picture; on a tie, the bar unfolded and the window's own arrangement.
      if (!best || scale > best.scale + 1e-9) best = candidate;
    });
  });
  return best;
}

// The form's offset near `offset` (never below 0) that puts the point `inside` it on a device
// pixel's edge.
function onDevicePixel(offset, inside, ratio) {
  var aligned = Math.floor((offset + inside) * ratio + 1e-6) / ratio - inside;
  return aligned >= -1e-6 ? Math.max(0, aligned) : Math.ceil((offset + inside) * ratio - 1e-6) / ratio - inside;
}

function fit() {
  if (formElement.hidden) return;
  var width = document.documentElement.clientWidth || window.innerWidth;
  var height = document.documentElement.clientHeight || window.innerHeight;
  var ratio = deviceRatio();
  var texts = measureTexts();
  var bar = barSizes();
  var chosen = chooseLayout(width, height, ratio, texts, bar, sizeExact());
  // Under WebKit's zoom (deviceRatio) each offset on the way to the drawing area is a whole
  // number of device pixels by itself: WebKit puts each on its device pixels on its own, so only
  // whole ones add up to the place meant. Elsewhere the form's translation takes up the fraction.
  var zoomHidden = ratio !== (window.devicePixelRatio || 1); // deviceRatio gives it back unchanged otherwise
  var whole = function (v) { return zoomHidden ? Math.round(v * ratio) / ratio : v; };
  chosen.areaTop = whole(chosen.areaTop);
  var scale = chosen.scale;
  var reduced = scale < 1;
  var enlarged = scale > 1;
  var deviceWidth = SURFACE_WIDTH;
  var deviceHeight = SURFACE_HEIGHT;
  if (reduced) {
    deviceWidth = Math.max(1, Math.floor(SURFACE_WIDTH * scale + 1e-9));
    deviceHeight = Math.max(1, Math.floor(SURFACE_HEIGHT * scale + 1e-9));
  } else if (enlarged) {
    deviceWidth = Math.round(SURFACE_WIDTH * scale);
    deviceHeight = Math.round(SURFACE_HEIGHT * scale);
  }
  var areaWidth = deviceWidth / ratio;
  var areaHeight = deviceHeight / ratio;
  var wide = chosen.arrangement === "wide";
  formElement.classList.toggle("wide", wide);
  formElement.classList.toggle("reduced", reduced);
  formElement.classList.toggle("enlarged", enlarged);

  // The form's size and the places in it (CSS pixels; the client area starts below the menu bar).
  var areaLeft = AREA_MARGIN;
  var formWidth, clientHeight;
  var places;
  if (wide) {
    formWidth = AREA_MARGIN + areaWidth + 2 * AREA_MARGIN + chosen.column;
    clientHeight = chosen.areaTop + areaHeight + FRAME;
    places = texts.choices.map(function (size, index) {
      var top = 4 + index * (size.height + COLUMN_PITCH);
      return { left: areaLeft + areaWidth + AREA_MARGIN, top: top, width: chosen.column, height: size.height };
    });
    if (chosen.bar === "folded") {
      // Below the folded bar's button, which stands over the column.
      var below = bar.toggle.height + 2 * BAR_GAP - chosen.menuHeight;
      places.forEach(function (p) { p.top += Math.max(0, below); });
    }
    clientHeight = Math.max(clientHeight, places[places.length - 1].top + places[places.length - 1].height + 4);
  } else {
    formWidth = Math.max(2 * AREA_MARGIN + areaWidth, chosen.choicesWidth);
    clientHeight = chosen.areaTop + areaHeight + AREA_MARGIN;
    places = chosen.choices;
  }
  formWidth = Math.min(Math.max(formWidth, Math.min(texts.menuWidth, chosen.room[0])), chosen.room[0]);
  var reserve = chosen.bar === "folded" ? bar.toggle.width + 2 * BAR_GAP : 0;
  var menuHeight = menuHeightAt(formWidth, 0);
  if (reserve && formWidth > width - reserve - 1) menuHeight = menuHeightAt(formWidth, reserve);
  if (Math.abs(menuHeight - chosen.menuHeight) > 0.5) {
    // The menu bar wraps otherwise at the form's width than at the room's: the area moves with it.
    chosen.menuHeight = menuHeight;
  }
  if (!wide) areaLeft = Math.max(AREA_MARGIN, (formWidth - areaWidth) / 2);
  areaLeft = whole(areaLeft);
  if (zoomHidden) chosen.menuHeight = Math.ceil(chosen.menuHeight * ratio - 1e-6) / ratio;
  var formHeight = chosen.menuHeight + clientHeight;
  setPixels(formElement, {
    "layout-form-width": formWidth, "layout-form-height": formHeight, "layout-client-top": chosen.menuHeight,
    "layout-client-height": clientHeight, "layout-area-left": areaLeft, "layout-area-top": chosen.areaTop,
    "layout-area-width": areaWidth, "layout-area-height": areaHeight,
  });
  messagePlaces = {
    // Right of the choice buttons, above the drawing area, growing up over the menu bar's
    // empty end; in the wide arrangement, below the choice buttons' column.
    free: wide ? { left: places[0].left + (areaLeft - AREA_MARGIN), width: chosen.column,
      top: places[places.length - 1].top + places[places.length - 1].height + AREA_MARGIN } :
      { left: chosen.choicesWidth, width: areaLeft + areaWidth - chosen.choicesWidth,
        bottom: clientHeight - chosen.areaTop + FRAME },
    // Over the foot of the drawing area, where nothing else holds them.
    foot: { left: areaLeft + FRAME, width: Math.max(0, areaWidth - 2 * FRAME),
      bottom: clientHeight - chosen.areaTop - areaHeight + FRAME },
  };
  places.forEach(function (p, index) {
    setPixels(radios[index].parentElement, {
      "layout-left": wide ? p.left + (areaLeft - AREA_MARGIN) : p.left, "layout-top": p.top,
      "layout-width": p.width, "layout-height": p.height,
    });
  });

  // Centred in the window where the bar still fits beside it, else in the room the bar leaves;
  // the drawing area's corner on a device pixel.
  var left = Math.max(0, (width - formWidth) / 2);
  var top = Math.max(0, (height - formHeight) / 2);
  var beside = chosen.bar === "right" ? bar.column.width : chosen.bar === "columns" ? bar.columns.width : 0;
  if (beside && left + formWidth + beside + 2 * BAR_GAP > width) {
    left = Math.max(0, (chosen.room[0] - formWidth) / 2);
  }
  if (chosen.bar === "below" && top + formHeight + bar.row.height + 2 * BAR_GAP > height) {
    top = Math.max(0, (chosen.room[1] - formHeight) / 2);
  }
  left = zoomHidden ? whole(left) : onDevicePixel(left, areaLeft, ratio);
  top = zoomHidden ? whole(top) : onDevicePixel(top, chosen.menuHeight + chosen.areaTop, ratio);
  // Placed by a translation, which keeps the fraction of a CSS pixel that puts the corner on a
  // device pixel. Under WebKit's zoom a translation is drawn a fraction of a device pixel off
  // (its length passes through WebKit's 64ths of a zoomed pixel), and the picture's edge pixels
  // are blended with the background; its layout puts boxes on whole device pixels, so there
  // the form is placed by its layout.
  formElement.style.transform = zoomHidden ? "" : "translate(" + left + "px," + top + "px)";
  formElement.style.left = zoomHidden ? left + "px" : "";
  formElement.style.top = zoomHidden ? top + "px" : "";

  var changed = reduced !== layout.reduced || enlarged !== layout.enlarged ||
    deviceWidth !== layout.width || deviceHeight !== layout.height;
  layout = { arrangement: chosen.arrangement, scale: scale, ratio: ratio, zoomHidden: zoomHidden,
    reduced: reduced, enlarged: enlarged, width: deviceWidth, height: deviceHeight, bar: chosen.bar,
    menuHeight: chosen.menuHeight };
  ++fitCount;
  if ((reduced || enlarged) && changed) {
    shownCanvas.width = deviceWidth;
    shownCanvas.height = deviceHeight;
    reductionWeights = null;
    enlargement = null;
    showShown();
    if (reduced) offerFullscreen();
  }
  if (!reduced && !enlarged && changed) {
    // Nothing is kept for a copy that is not shown.
    shownCanvas.width = shownCanvas.height = 0;
    reductionWeights = null;
    enlargement = null;
  }
  showSizeState();
  placeBar(chosen.bar);
  placeMessages();
}

// ---- The messages ----

var messagesElement = statusElement.parentElement;
var messagePlaces = null;

function setMessagesPlace(place) {
  messagesElement.style.left = place.left + "px";
  messagesElement.style.width = Math.max(0, place.width) + "px";
  messagesElement.style.top = place.top !== undefined ? place.top + "px" : "auto";
  messagesElement.style.bottom = place.bottom !== undefined ? place.bottom + "px" : "auto";
  messagesElement.classList.toggle("downward", place.top !== undefined);
}

// The messages where they cover nothing (no text of the form, not the picture, not the bar,
// inside the window), else over the foot of the picture: whole and seen either way.
function placeMessages() {
  if (!messagePlaces) return;
  var shown = Array.prototype.some.call(messagesElement.children, function (e) { return !e.hidden; });
  if (!shown) return;
  var free = messagePlaces.free;
  if (free.width >= 100) {
    setMessagesPlace(free);
    var box = messagesElement.getBoundingClientRect();
    var content = box;
    Array.prototype.forEach.call(messagesElement.children, function (e) {
      if (e.hidden) return;
      var r = e.getBoundingClientRect();
      content = { left: Math.min(content.left, r.left), top: Math.min(content.top, r.top),
        right: Math.max(content.right, r.right), bottom: Math.max(content.bottom, r.bottom) };
    });
    var height = document.documentElement.clientHeight || window.innerHeight;
    var width = document.documentElement.clientWidth || window.innerWidth;
    var covered = content.top < 0 || content.left < 0 || content.bottom > height || content.right > width;
    var others = [image1, barToggle, barTools].concat(Array.prototype.slice.call(menuBar.children),
      radios.map(function (radio) { return radio.parentElement; }));
    others.forEach(function (e) {
      var r = e.getBoundingClientRect();
      if (r.width > 0 && r.height > 0 && r.left < content.right && content.left < r.right &&
          r.top < content.bottom && content.top < r.bottom) covered = true;
    });
    if (!covered) return;
  }
  setMessagesPlace(messagePlaces.foot);
}

if (typeof MutationObserver === "function") {
  new MutationObserver(placeMessages).observe(messagesElement,
    { subtree: true, childList: true, characterData: true, attributes: true, attributeFilter: ["hidden"] });
}

// ---- The enlarged picture ----

var enlargement = null; // for each device column and row, the picture's column and row

// The enlarged picture: each device pixel the picture pixel under its centre. With no
// `changed`, all of it from the canvas's pixels; otherwise only where the rectangles `changed`
// ([x, y, width, height] in picture pixels) fall, from `source` (the picture's RGBA bytes).
function showEnlarged(changed, source) {
  var w = layout.width;
  var h = layout.height;
  if (!enlargement) {
    var columns = new Int32Array(w);
    var rows = new Int32Array(h);
    for (var j = 0; j < w; ++j) columns[j] = pictureAlong(j, w, SURFACE_WIDTH);
    for (var i = 0; i < h; ++i) rows[i] = pictureAlong(i, h, SURFACE_HEIGHT);
    enlargement = { columns: columns, rows: rows, image: new ImageData(w, h), whole: false };
  }
  if (!changed || !enlargement.whole) {
    changed = [[0, 0, SURFACE_WIDTH, SURFACE_HEIGHT]];
    source = context.getImageData(0, 0, SURFACE_WIDTH, SURFACE_HEIGHT).data;
  }
  var from = new Uint32Array(source.buffer, source.byteOffset, SURFACE_WIDTH * SURFACE_HEIGHT);
  var target = new Uint32Array(enlargement.image.data.buffer);
  for (var r = 0; r < changed.length; ++r) {
    var x = changed[r][0];
    var y = changed[r][1];
    // The device pixels whose picture pixels lie in the rectangle.
    var j0 = Math.max(0, Math.floor(x * w / SURFACE_WIDTH) - 1);
    var j1 = Math.min(w, Math.ceil((x + changed[r][2]) * w / SURFACE_WIDTH) + 1);
    var i0 = Math.max(0, Math.floor(y * h / SURFACE_HEIGHT) - 1);
    var i1 = Math.min(h, Math.ceil((y + changed[r][3]) * h / SURFACE_HEIGHT) + 1);
    var lastRow = -1;
    for (var row = i0; row < i1; ++row) {
      var at = row * w;
      var pictureRow = enlargement.rows[row];
      if (pictureRow === lastRow) {
        target.copyWithin(at + j0, at - w + j0, at - w + j1);
        continue;
      }
      lastRow = pictureRow;
      var base = pictureRow * SURFACE_WIDTH;
      for (var column = j0; column < j1; ++column) target[at + column] = from[base + enlargement.columns[column]];
    }
    shownContext.putImageData(enlargement.image, 0, 0, j0, i0, j1 - j0, i1 - i0);
  }
  enlargement.whole = true;
}

// The copy the screen shows, where there is one: enlarged or reduced.
function showShown(changed, source) {
  if (!hasPicture) return;
  if (layout.enlarged) showEnlarged(changed, source);
  else if (layout.reduced) showReduced(changed, source);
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

// A text of the form that changed (a view's captions, their readings) is laid out again once,
// before the next frame, unless the layout has been made again since.
var fitCount = 0;
var refitPending = false;
function refitSoon() {
  if (refitPending) return;
  refitPending = true;
  var asked = fitCount;
  requestAnimationFrame(function () {
    refitPending = false;
    if (fitCount === asked) fit();
  });
}

window.addEventListener("resize", fit);
// The texts' size changes without the window's (the browser's text size, the page's own): the
// menu bar's height tells, as it follows them.
if (typeof ResizeObserver === "function") {
  new ResizeObserver(function () {
    if (Math.abs(menuBar.getBoundingClientRect().height - layout.menuHeight) > 0.5) fit();
  }).observe(menuBar);
}
// A print is laid out by the print style alone; the screen's layout comes back afterwards.
window.addEventListener("afterprint", fit);
