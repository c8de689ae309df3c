// The start: the embedded WebAssembly handed to the module, the form shown and started, the
// focus on the first choice button, and the hooks of the browser tests (window.kansu). The last
// room: its early returns end the page's code when the browser cannot run it.
// Owns: unsupported, embeddedWasm, NOT_FETCHED, sameBuild, restartOnce, siteWasm,
// WARM_UP_ROUNDS, MENU_COMMAND_COUNT, window.kansu.
// Uses: form (wasm, formElement, radios, context, hasPicture, pictureData, pictureAddress,
// warmingUp), failures (guarded, thrownText),
// drawing (pageCalls, showPicture, showHint), describing (describePicture, viewOpened,
// pictureRedrawn, pointerRestMs, descriptionElement), layout (fit, showShown, layout),
// link (openAddress, readLink), choices (showFormsChoice), menus (runCommand), pointer (moveTo).

function unsupported(detail) {
  var notice = document.getElementById("unsupported");
  notice.hidden = false;
  if (detail) notice.appendChild(document.createTextNode("（" + detail + "）"));
  formElement.hidden = true;
}

// window.kansuBlocked: the shell found that the server's policy forbids WebAssembly, and says so.
if (typeof WebAssembly !== "object" || typeof createKansuModule !== "function" ||
    window.kansuBlocked) return;

// The WebAssembly lies in the one-file page as base64 (web/assemble.py): handed over as bytes,
// it is never fetched. The site's page (web/assemble_site.py) has it beside it as kansu.wasm,
// fetched with the page's build's name (web/site/sw.js) and handed over the same way, whatever
// type the server gives it.
function embeddedWasm() {
  var text = document.getElementById("kansu-wasm").textContent.replace(/\s+/g, "");
  var binary = atob(text);
  var bytes = new Uint8Array(binary.length);
  for (var i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

// Not the browser's fault: no network on a first visit, or a file missing on the server.
var NOT_FETCHED = "ページのファイル（kansu.wasm）を読み込めませんでした。" +
  "ネットワークにつながっているか確かめて、しばらくしてから、もう一度開いてください。" +
  "直らないときは、サーバーの管理者に知らせてください。";

// The WebAssembly must be of the page's own build (index.html names its SHA-256): a new build
// that takes over while the page starts would otherwise mix with the page's scripts. Where the
// digest cannot be computed (no secure context, so no service worker either) it is trusted.
function sameBuild(buffer) {
  var meta = document.querySelector('meta[name="kansu-wasm-sha256"]');
  if (!meta || !window.crypto || !crypto.subtle) return Promise.resolve(true);
  return crypto.subtle.digest("SHA-256", buffer).then(function (digest) {
    var hex = Array.prototype.map.call(new Uint8Array(digest), function (b) {
      return (b < 16 ? "0" : "") + b.toString(16);
    }).join("");
    return hex === meta.content;
  });
}

// Starts the page once more (the new build's files then come whole); only once in a row, so a
// server that keeps serving a mix gets a notice instead of a loop.
function restartOnce() {
  try {
    if (sessionStorage.getItem("kansu-restarted") === "1") return false;
    sessionStorage.setItem("kansu-restarted", "1");
  } catch (e) {
    return false;
  }
  location.reload();
  return true;
}

function siteWasm() {
  var build = document.querySelector('meta[name="kansu-build"]');
  var address = "kansu.wasm" + (build ? "?b=" + encodeURIComponent(build.content) : "");
  return fetch(address).then(function (response) {
    if (!response.ok) throw new Error("HTTP " + response.status);
    return response.arrayBuffer();
  }).then(function (buffer) {
    return sameBuild(buffer).then(function (same) {
      if (!same) {
        if (restartOnce()) return new Promise(function () {});
        throw new Error("別の版のファイルです");
      }
      try { sessionStorage.removeItem("kansu-restarted"); } catch (e) { /* nothing kept */ }
      return new Uint8Array(buffer);
    });
  }).then(null, function (error) {
    var notFetched = new Error("kansu.wasm: " + thrownText(error));
    notFetched.notFetched = true;
    throw notFetched;
  });
}

var WARM_UP_ROUNDS = 3;
var MENU_COMMAND_COUNT = 9; // kansu_menu's commands

var wasmBinary;
try {
  wasmBinary = document.getElementById("kansu-wasm") ? Promise.resolve(embeddedWasm()) : siteWasm();
} catch (e) {
  unsupported(e && e.message ? String(e.message) : "");
  return;
}

var wasmByteCount = 0;
wasmBinary.then(function (bytes) {
  wasmByteCount = bytes.length;
  return createKansuModule({ page: pageCalls, wasmBinary: bytes });
}).then(function (module) {
  wasm = module;
  formElement.hidden = false;
  // Started after all: the shell's notice of a slow start goes.
  if (!window.kansuLoadFailed) document.getElementById("load-failed").hidden = true;
  fit();
  var started = 0;
  guarded(function () { started = wasm._kansu_start(); });
  if (!started) return;
  startColors();
  showFormsChoice();
  guarded(function () { pointerRestMs = wasm._kansu_pointer_rest_ms(); });
  describePicture(); // no picture yet: the drawing area says so
  startReadingSupports();
  // As the window opens: the focus on the first choice button; then the picture of the
  // address the page was opened with, if any.
  radios[0].focus({ preventScroll: true });
  openAddress();
  performance.mark("kansu-interactive");
  // Right after the page is ready, while the user reaches for the menu: every view drawn a few
  // times where nothing shows it, one view per task so that the page stays responsive, each
  // view's texts laid out once, and in the last task the drawing area's surface and bytes made
  // and the page's own picture path run (the canvas's first copy among it), so that the first
  // picture of a command is as quick as a later one.
  var warmUps = WARM_UP_ROUNDS * MENU_COMMAND_COUNT;
  var warmUp = function (step) {
    if (step >= warmUps) {
      performance.mark("kansu-warm");
      return;
    }
    var texts = "";
    warmingUp = true;
    try {
      guarded(function () {
        texts = wasm.UTF8ToString(wasm._kansu_warm_up(step % MENU_COMMAND_COUNT, step === warmUps - 1 ? 1 : 0));
      });
    } finally {
      warmingUp = false;
    }
    if (step < MENU_COMMAND_COUNT) layOutUnseen(texts.split("\n"));
    var prepared = 0;
    if (!hasPicture) guarded(function () { prepared = wasm._kansu_prepared_rgba(); });
    if (!hasPicture && prepared) {
      // The canvas's first copy of an opaque picture from the module's memory costs more than a
      // later one: the bytes the first picture will be drawn into (opaque white, the very
      // ImageData showPicture then uses) are copied into the drawing area, which is cleared
      // again in the same task, before anything is painted: it stays clear, as it is until the
      // first movement.
      if (!pictureData || pictureAddress !== prepared || pictureData.data.buffer !== wasm.HEAPU8.buffer) {
        pictureData = new ImageData(new Uint8ClampedArray(wasm.HEAPU8.buffer, prepared,
          SURFACE_WIDTH * SURFACE_HEIGHT * 4), SURFACE_WIDTH, SURFACE_HEIGHT);
        pictureAddress = prepared;
      }
      context.putImageData(pictureData, 0, 0);
      context.clearRect(0, 0, SURFACE_WIDTH, SURFACE_HEIGHT);
      // The page's own path of a picture, as far as it goes while there is none, so that the
      // browser has compiled it: asked for a picture, the module has none; the description is
      // the one the drawing area has, so nothing changes and nothing is read out, now or when
      // the pointer rests; no hint is shown; a menu number that is no command does nothing.
      showPicture();
      viewOpened();
      pictureRedrawn(); // its description, at rest, is this one too
      showHint(""); // no view has set a hint
      runCommand(-1);
      guarded(function () {
        wasm._kansu_picture_changes();
        wasm._kansu_drawn_state();
      });
    }
    setTimeout(function () { warmUp(step + 1); }, 0);
  };
  // The browser's first layout of a text (its fonts found, its words shaped) costs more than a
  // later one: each view's captions, hint and description are laid out once where nothing shows them,
  // beside the drawing area's own and in their styles, and taken away in the same task, before
  // anything is painted; hidden from screen readers too, and never a live region.
  var unseen = document.createElement("div");
  unseen.className = "visually-hidden";
  unseen.setAttribute("aria-hidden", "true");
  var unseenDescription = unseen.appendChild(document.createElement("div"));
  var unseenCaptions = unseen.appendChild(document.createElement("label"));
  unseenCaptions.className = "choice";
  var unseenHint = unseen.appendChild(document.createElement("div"));
  unseenHint.className = "message";
  var layOutUnseen = function (lines) {
    unseenCaptions.textContent = lines.slice(0, 3).join(" ");
    unseenHint.textContent = lines.slice(3, 4).join("");
    unseenDescription.textContent = lines.slice(4).join(" ");
    descriptionElement.parentNode.insertBefore(unseen, descriptionElement.nextSibling);
    unseen.getBoundingClientRect();
    unseen.remove();
  };
  setTimeout(function () { warmUp(0); }, 0);
  // What the browser tests and the benchmark script read.
  window.kansu = {
    memoryBytes: function () { return wasm.HEAPU8.buffer.byteLength; },
    heapInUse: function () { return wasm._kansu_heap_in_use(); },
    failNext: function (kind) { if (wasm._kansu_fail_next) wasm._kansu_fail_next(kind); },
    module: wasm,
    showPicture: showPicture,
    // A menu command and a movement over the drawing area as the page runs them for the user.
    runCommand: runCommand,
    moveTo: function (x, y) { moveTo({ x: x, y: y }); },
    pictureChanged: showShown,
    layout: function () { return layout; },
    readLink: readLink,
    wasmBytes: wasmByteCount,
  };
}, function (error) {
  if (error && error.notFetched) document.getElementById("unsupported").textContent = NOT_FETCHED;
  unsupported(error && error.message ? String(error.message) : "");
});
