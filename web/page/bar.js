// The bar beside the window: the picture saved as PNG or SVG or copied, the picture's link
// copied or shown as a QR code, fullscreen, the reading supports, the picture kept one to one
// (等倍) and help, each a button for finger, pen, mouse and keyboard (Tab reaches them after the
// drawing area; the arrows move along the bar). It stands in the room the layout leaves it right
// of the form (in two columns where one is taller than the window) or below it; where the
// picture takes that room it folds into one button in the browser window's corner, which opens
// it.
// Owns: BAR_TOOLS, barElement, barToggle, barSizes, placeBar, showSizeState, saveSvg, copyLink,
// showQr, the fullscreen button's state.
// Uses: form (wasm, formElement, hasPicture), failures (guarded), describing
// (sayDescriptionAgain), keeping (savePicture, copyPicture, pictureName, showStatus), link
// (pictureLink), layout (sizeExact, setSizeExact, deviceRatio), help (openHelp,
// openBarDialog), reading (setRuby, rubyOn, nextTextSize, openGlossary), qrcode (the QR
// library, joined before the rooms).

var BAR_GAP = 8;
var NO_LINK_CLIPBOARD = "このブラウザーではリンクをコピーできません。" +
  "「QR コード」でリンクを表示して、そこから選んでコピーしてください。";

function saveBlob(blob, name) {
  var url = URL.createObjectURL(blob);
  var link = document.createElement("a");
  link.href = url;
  link.download = name;
  link.hidden = true;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(function () { URL.revokeObjectURL(url); }, 60000);
}

// The picture as SVG, drawn again by the module on its vector surface.
function saveSvg() {
  if (!hasPicture) {
    showStatus("まだ絵がありません。メニューから表示を選んでください。");
    return;
  }
  var text = null;
  guarded(function () {
    var address = wasm._kansu_picture_svg();
    if (address) text = wasm.UTF8ToString(address);
    wasm._kansu_release_svg();
  });
  if (text === null) return; // the failure has been shown
  var name = pictureName() + ".svg";
  saveBlob(new Blob([text], { type: "image/svg+xml" }), name);
  showStatus("「" + name + "」として保存しました。");
}

function copyLink() {
  var address = pictureLink();
  if (!navigator.clipboard || typeof navigator.clipboard.writeText !== "function") {
    showStatus(NO_LINK_CLIPBOARD);
    return;
  }
  navigator.clipboard.writeText(address).then(function () {
    showStatus("リンクをコピーしました。");
  }, function () {
    showStatus(NO_LINK_CLIPBOARD);
  });
}

// ---- The QR code ----

var qrDialog = null;

function buildQrDialog() {
  var dialog = document.createElement("dialog");
  dialog.id = "qr";
  dialog.className = "bar-dialog qr-dialog";
  dialog.setAttribute("aria-labelledby", "qr-title");
  var title = document.createElement("h2");
  title.id = "qr-title";
  title.textContent = "この絵のリンク";
  var canvas = document.createElement("canvas");
  canvas.id = "qr-code";
  canvas.setAttribute("role", "img");
  canvas.setAttribute("aria-label", "この絵のリンクの QR コード");
  var text = document.createElement("p");
  text.id = "qr-link";
  text.className = "qr-link";
  var buttons = document.createElement("form");
  buttons.method = "dialog";
  buttons.className = "bar-dialog-buttons";
  var copy = document.createElement("button");
  copy.type = "button";
  copy.textContent = "リンクをコピー";
  copy.addEventListener("click", copyLink);
  var close = document.createElement("button");
  close.value = "close";
  close.textContent = "閉じる";
  buttons.appendChild(copy);
  buttons.appendChild(close);
  dialog.appendChild(title);
  dialog.appendChild(canvas);
  dialog.appendChild(text);
  dialog.appendChild(buttons);
  document.body.appendChild(dialog);
  return dialog;
}

// Draws the code as large as the window allows (for the back of a classroom), every module a
// whole number of device pixels, with the quiet zone of four modules around it.
function drawQr(canvas, address) {
  var code = qrcode(0, "M");
  code.addData(address, "Byte");
  code.make();
  var count = code.getModuleCount();
  var ratio = deviceRatio();
  var room = Math.min(document.documentElement.clientWidth - 64,
    document.documentElement.clientHeight - 200, 900);
  var cell = Math.max(2, Math.floor(Math.max(room, 120) * ratio / (count + 8)));
  var size = cell * (count + 8);
  canvas.width = size;
  canvas.height = size;
  canvas.style.width = size / ratio + "px";
  canvas.style.height = size / ratio + "px";
  var draw = canvas.getContext("2d");
  draw.fillStyle = "#fff";
  draw.fillRect(0, 0, size, size);
  draw.fillStyle = "#000";
  for (var row = 0; row < count; ++row) {
    for (var column = 0; column < count; ++column) {
      if (code.isDark(row, column)) draw.fillRect((column + 4) * cell, (row + 4) * cell, cell, cell);
    }
  }
}

function showQr() {
  var address = pictureLink();
  if (!qrDialog) qrDialog = buildQrDialog();
  drawQr(qrDialog.querySelector("#qr-code"), address);
  qrDialog.querySelector("#qr-link").textContent = address;
  if (!qrDialog.open) openBarDialog(qrDialog);
}

// ---- Fullscreen ----

// The Fullscreen API, standard or prefixed (Safari on iPad), or null where there is none.
function fullscreenApi() {
  var root = document.documentElement;
  if (root.requestFullscreen && document.fullscreenEnabled !== false) {
    return {
      active: function () { return !!document.fullscreenElement; },
      enter: function () { return root.requestFullscreen(); },
      leave: function () { return document.exitFullscreen(); },
      events: ["fullscreenchange"],
    };
  }
  if (root.webkitRequestFullscreen && document.webkitFullscreenEnabled !== false) {
    return {
      active: function () { return !!document.webkitFullscreenElement; },
      enter: function () { return root.webkitRequestFullscreen(); },
      leave: function () { return document.webkitExitFullscreen(); },
      events: ["webkitfullscreenchange"],
    };
  }
  return null;
}

var fullscreen = fullscreenApi();

// An installed app whose window already fills the screen has nothing to gain.
function fillsScreen() {
  var matches = function (query) { return window.matchMedia && window.matchMedia(query).matches; };
  if (matches("(display-mode: fullscreen)")) return true;
  return matches("(display-mode: standalone)") && window.innerWidth >= screen.width &&
    window.innerHeight >= screen.height;
}

function toggleFullscreen() {
  if (!fullscreen) return;
  var step;
  try {
    step = fullscreen.active() ? fullscreen.leave() : fullscreen.enter();
  } catch (e) {
    step = Promise.reject(e);
  }
  if (step && typeof step.then === "function") {
    step.then(null, function () { showStatus("全画面にできませんでした。"); });
  }
}

// ---- The bar ----

var BAR_TOOLS = [
  { id: "bar-png", label: "PNG 保存", title: "絵を PNG ファイルとして保存（Ctrl+S）", run: function () { savePicture(); } },
  { id: "bar-svg", label: "SVG 保存", title: "絵を SVG ファイルとして保存（印刷向き）", run: saveSvg },
  { id: "bar-copy", label: "絵をコピー", title: "絵をクリップボードにコピー（Ctrl+C）", run: function () { copyPicture(); } },
  { id: "bar-link", label: "リンクをコピー", title: "この絵を開くリンクをコピー", run: copyLink },
  { id: "bar-qr", label: "QR コード", title: "この絵を開くリンクを QR コードで表示", run: showQr },
  { id: "bar-fullscreen", label: "全画面", title: "画面全体に表示", run: toggleFullscreen },
  { id: "bar-size", label: "等倍", title: "絵を拡大せず、画面の画素一つに絵の画素一つで表示", run: function () { setSizeExact(!sizeExact()); } },
  { id: "bar-ruby", label: "ふりがな", title: "漢字に読み方（ふりがな）を付ける", run: function () { setRuby(!rubyOn, true); } },
  { id: "bar-text", label: "文字：標準", title: "絵の外の文字の大きさ（標準・大・特大）", run: function () { nextTextSize(); } },
  { id: "bar-glossary", label: "用語集", title: "用語の読み方と訳（F2）", run: function () { openGlossary(); } },
  { id: "bar-describe", label: "説明を読む", title: "絵の説明をもう一度読み上げる（F4）", run: sayDescriptionAgain },
  { id: "bar-colors", label: "配色：標準", title: "画面の配色（標準、白黒反転、黄/黒、緑/黒）を順に切り替え", run: function () { nextColors(); } },
  { id: "bar-help", label: "ヘルプ", title: "キーと操作の説明", run: function () { openHelp(); } },
];

var barElement = document.createElement("div");
barElement.id = "toolbar";
barElement.className = "toolbar";
barElement.setAttribute("role", "group");
barElement.setAttribute("aria-label", "道具");
barElement.hidden = true;

var barToggle = document.createElement("button");
barToggle.type = "button";
barToggle.id = "bar-toggle";
barToggle.className = "bar-toggle";
barToggle.textContent = "道具";
barToggle.setAttribute("aria-expanded", "false");
barToggle.setAttribute("aria-controls", "bar-tools");

var barTools = document.createElement("div");
barTools.id = "bar-tools";
barTools.className = "bar-tools";

var barButtons = BAR_TOOLS.map(function (tool) {
  var button = document.createElement("button");
  button.type = "button";
  button.id = tool.id;
  button.className = "bar-button";
  button.textContent = tool.label;
  button.title = tool.title;
  button.addEventListener("click", function () {
    if (!wasm) return;
    closeFoldedBar(false);
    tool.run();
  });
  barTools.appendChild(button);
  return button;
});
barElement.appendChild(barToggle);
barElement.appendChild(barTools);
// Inside the page's main landmark, beside the form it serves.
document.getElementById("main").appendChild(barElement);

var fullscreenButton = document.getElementById("bar-fullscreen");

function showFullscreenState() {
  fullscreenButton.hidden = !fullscreen || (fillsScreen() && !fullscreen.active());
  var on = !!fullscreen && fullscreen.active();
  fullscreenButton.textContent = on ? "全画面を終了" : "全画面";
  fullscreenButton.setAttribute("aria-pressed", on ? "true" : "false");
}

// 等倍: pressed while the picture is kept one to one.
var sizeButton = document.getElementById("bar-size");
function showSizeState() {
  sizeButton.setAttribute("aria-pressed", sizeExact() ? "true" : "false");
}

if (fullscreen) {
  fullscreen.events.forEach(function (name) {
    document.addEventListener(name, showFullscreenState);
  });
}

// The QR code of a page opened from a file helps nobody: no other device can open its address.
if (location.protocol === "file:") document.getElementById("bar-qr").hidden = true;
// A browser with no way to put an image on the clipboard gets no button for it (Ctrl+C still
// says why).
if (!navigator.clipboard || typeof navigator.clipboard.write !== "function" ||
    typeof ClipboardItem !== "function") {
  document.getElementById("bar-copy").hidden = true;
}

function closeFoldedBar(returnFocus) {
  if (!barElement.classList.contains("open")) return;
  barElement.classList.remove("open");
  barToggle.setAttribute("aria-expanded", "false");
  if (returnFocus) barToggle.focus({ preventScroll: true });
}

barToggle.addEventListener("click", function () {
  var open = !barElement.classList.contains("open");
  barElement.classList.toggle("open", open);
  barToggle.setAttribute("aria-expanded", open ? "true" : "false");
  if (open) {
    var first = barButtons.filter(function (b) { return !b.hidden; })[0];
    if (first) first.focus({ preventScroll: true });
  }
});

// The arrows move along the bar, Home and End to its ends; Escape closes the folded bar.
barElement.addEventListener("keydown", function (event) {
  if (event.altKey || event.ctrlKey || event.metaKey) return;
  if (event.key === "Escape" && barElement.classList.contains("open")) {
    event.preventDefault();
    closeFoldedBar(true);
    return;
  }
  var shown = barButtons.filter(function (b) { return !b.hidden; });
  var at = shown.indexOf(document.activeElement);
  if (at < 0) return;
  var next = -1;
  if (event.key === "ArrowDown" || event.key === "ArrowRight") next = (at + 1) % shown.length;
  else if (event.key === "ArrowUp" || event.key === "ArrowLeft") next = (at + shown.length - 1) % shown.length;
  else if (event.key === "Home") next = 0;
  else if (event.key === "End") next = shown.length - 1;
  if (next < 0) return;
  event.preventDefault();
  shown[next].focus({ preventScroll: true });
});

document.addEventListener("pointerdown", function (event) {
  if (!barElement.contains(event.target)) closeFoldedBar(false);
}, true);

// The bar's sizes as laid out now, for the layout to leave it room: a column, two columns, a
// row, and the folded bar's one button. The folded bar stays open if it was.
function barSizes() {
  var open = barElement.classList.contains("open");
  barElement.hidden = false;
  showFullscreenState();
  barElement.classList.remove("folded", "horizontal", "columns", "open");
  barElement.style.left = "0px";
  barElement.style.top = "0px";
  var size = function (element) {
    var r = element.getBoundingClientRect();
    return { width: Math.ceil(r.width), height: Math.ceil(r.height) };
  };
  var column = size(barTools);
  // A column taller than the window stands as two, side by side.
  barElement.classList.add("columns");
  var columns = size(barTools);
  barElement.classList.remove("columns");
  barElement.classList.add("horizontal");
  var row = size(barTools);
  barElement.classList.remove("horizontal");
  barElement.classList.add("folded");
  var toggle = size(barToggle);
  barElement.classList.remove("folded");
  barElement.classList.toggle("open", open);
  return { column: column, columns: columns, row: row, toggle: toggle };
}

// Puts the bar where the layout left it room (fit): a column (or two) right of the form, a row
// below it, or folded into one button in the window's top-right corner.
function placeBar(place) {
  if (formElement.hidden) return;
  barElement.hidden = false;
  showFullscreenState();
  var width = document.documentElement.clientWidth || window.innerWidth;
  var height = document.documentElement.clientHeight || window.innerHeight;
  var form = formElement.getBoundingClientRect();
  var open = barElement.classList.contains("open");
  barElement.classList.remove("folded", "horizontal", "columns");
  if (place === "right" || place === "columns" || place === "below") {
    closeFoldedBar(false);
    barElement.classList.remove("open");
    barElement.classList.toggle("horizontal", place === "below");
    barElement.classList.toggle("columns", place === "columns");
    var box = barTools.getBoundingClientRect();
    var left = form.right + BAR_GAP;
    var top = form.top;
    if (place === "below") {
      left = Math.max(BAR_GAP, Math.min(form.left + (form.width - box.width) / 2, width - box.width - BAR_GAP));
      top = form.bottom + BAR_GAP;
    }
    // The bar stays inside the window even when the form is taller than it.
    top = Math.max(BAR_GAP, Math.min(top, height - box.height - BAR_GAP));
    barElement.style.left = Math.round(left) + "px";
    barElement.style.top = Math.round(top) + "px";
    return;
  }
  barElement.classList.add("folded");
  barElement.classList.toggle("open", open);
  var toggle = barToggle.getBoundingClientRect();
  barElement.style.left = Math.round(width - toggle.width - BAR_GAP) + "px";
  barElement.style.top = BAR_GAP + "px";
}
