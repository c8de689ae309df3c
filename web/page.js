// The page of the browser edition: the window's menus, choice buttons and drawing area over the
// form in the WebAssembly module (web/kansu_web.cpp). It scales itself to fit the browser's
// window, passes mouse, touch, pen and keyboard input on as the window's pointer events, shows
// the surface's pixels unchanged, and shows a failure inside a handler in a dialog.
(function () {
  "use strict";

  var SURFACE_WIDTH = 730;
  var SURFACE_HEIGHT = 600;
  var FORM_WIDTH = 746;
  var FORM_HEIGHT = 652; // the 20-pixel menu bar and the 746 x 632 client area

  // The menu tree; the command numbers are kansu_menu's.
  var MENU = [
    { id: "N1", caption: "　２次関数の最大・最小(&P)　", items: [
      { id: "N11", caption: "範囲固定・グラフ移動(&1)", items: [
        { id: "D1", caption: "下に凸(&D)", command: 0 },
        { id: "U1", caption: "上に凸(&U)", command: 1 } ] },
      { id: "N21", caption: "グラフ固定・範囲の幅が変化(&2)", items: [
        { id: "D2", caption: "下に凸(&D)", command: 2 },
        { id: "U2", caption: "上に凸(&U)", command: 3 } ] },
      { id: "N31", caption: "グラフ固定・範囲の位置が移動(&3)", items: [
        { id: "D3", caption: "下に凸(&D)", command: 4 },
        { id: "U3", caption: "上に凸(&U)", command: 5 } ] } ] },
    { id: "S1", caption: "　三角関数のグラフ(&S)", items: [
      { id: "S2", caption: "正弦（ＳＩＮ）(&S)", command: 6 },
      { id: "C1", caption: "余弦（ＣＯＳ）(&C)", command: 7 },
      { id: "T1", caption: "正接（ＴＡＮ）(&T)", command: 8 } ] },
  ];

  var NO_CLIPBOARD = "このページからは画像をクリップボードにコピーできません" +
    "（ファイルから開いたページや、対応していないブラウザーでは許されていません）。" +
    "Ctrl+S で PNG ファイルとして保存してください。";

  var formElement = document.getElementById("form1");
  var menuBar = document.getElementById("MainMenu1");
  var popupLayer = document.getElementById("popups");
  var grab = document.getElementById("grab");
  var image1 = document.getElementById("image1");
  var context = image1.getContext("2d");
  var statusElement = document.getElementById("status");
  var failureDialog = document.getElementById("failure");
  var radios = [
    document.getElementById("RadioButton1"),
    document.getElementById("RadioButton2"),
    document.getElementById("RadioButton3"),
  ];

  var wasm = null; // the started module
  var redrawPending = false;
  var hasPicture = false;
  var pictureData = null; // the picture's ImageData and its address in the module's memory
  var pictureAddress = 0;

  // ---- Failures ----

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
  // the same way, the module's stack is put back where it was, and the page goes on.
  function guarded(call) {
    var stack = wasm.stackSave();
    try {
      call();
    } catch (e) {
      try { wasm.stackRestore(stack); } catch (ignored) { /* nothing more to put back */ }
      showFailure(thrownText(e));
    }
    if (redrawPending) showPicture();
  }

  // ---- The drawing area ----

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
    context.putImageData(pictureData, 0, 0);
    hasPicture = true;
  }

  // The module's calls into the page (web/page_library.js). They never throw into the module.
  var pageCalls = {
    choiceCaption: function (index, text) {
      var radio = radios[index];
      if (radio) radio.nextElementSibling.textContent = text;
    },
    choiceChecked: function (index) {
      // Setting checked from code fires no change event: the form has run the handler itself.
      var radio = radios[index];
      if (radio) radio.checked = true;
    },
    hint: function (text) {
      if (text) image1.title = text;
      else image1.removeAttribute("title");
    },
    redrawn: function () {
      redrawPending = true;
    },
    failure: function (message) {
      showFailure(message);
    },
  };

  // A position of a pointer event as a surface pixel: the canvas may be scaled, and a captured
  // pointer may be far outside it (negative positions included).
  function surfacePoint(event) {
    var rect = image1.getBoundingClientRect();
    var x = Math.floor((event.clientX - rect.left) * SURFACE_WIDTH / rect.width);
    var y = Math.floor((event.clientY - rect.top) * SURFACE_HEIGHT / rect.height);
    return { x: toInt32(x), y: toInt32(y) };
  }

  function toInt32(v) {
    if (!(v === v)) return 0;
    return Math.max(-2147483648, Math.min(2147483647, v));
  }

  function moveTo(point) {
    guarded(function () { wasm._kansu_mouse_move(point.x, point.y); });
  }

  function releaseAt(button, point) {
    guarded(function () { wasm._kansu_mouse_up(button, point.x, point.y); });
  }

  // Buttons held after a press on the drawing area, by pointer: only their releases count, as
  // on the desktop, where the release goes to the control that got the press.
  var pressed = new Map();
  var BUTTON_BITS = { 0: 1, 1: 4, 2: 2 };

  function pageButton(button) {
    return button === 1 || button === 2 ? button : 0; // pen eraser and others count as left
  }

  image1.addEventListener("pointerdown", function (event) {
    if (!wasm || !event.isPrimary) return;
    var held = pressed.get(event.pointerId) || 0;
    pressed.set(event.pointerId, held | (BUTTON_BITS[event.button] || 1));
    if (event.button === 0) {
      // The pointer stays captured while the left button (or the finger, or the pen's tip) is
      // held: movements and the release keep coming when it leaves the area.
      try { image1.setPointerCapture(event.pointerId); } catch (e) { /* already gone */ }
    }
    if (event.pointerType !== "mouse") {
      // A finger or a pen touching down is where the drag starts: a movement there.
      moveTo(surfacePoint(event));
    }
    if (event.pointerType === "mouse") image1.focus({ preventScroll: true });
  });

  image1.addEventListener("pointermove", function (event) {
    if (!wasm || !event.isPrimary) return;
    var point = surfacePoint(event);
    // A second mouse button released while another is still held comes as a movement.
    if (event.button >= 0 && pressed.has(event.pointerId)) {
      var bit = BUTTON_BITS[event.button] || 1;
      var held = pressed.get(event.pointerId);
      if ((held & bit) && !(event.buttons & bit)) {
        pressed.set(event.pointerId, held & ~bit);
        moveTo(point);
        releaseAt(pageButton(event.button), point);
        return;
      }
      if (!(held & bit) && (event.buttons & bit)) pressed.set(event.pointerId, held | bit);
    }
    moveTo(point);
  });

  image1.addEventListener("pointerup", function (event) {
    if (!wasm || !event.isPrimary) return;
    var held = pressed.get(event.pointerId) || 0;
    pressed.delete(event.pointerId);
    var bit = BUTTON_BITS[event.button] || 1;
    if (!(held & bit)) return; // pressed elsewhere: not ours
    releaseAt(event.pointerType === "touch" ? 0 : pageButton(event.button), surfacePoint(event));
  });

  image1.addEventListener("pointercancel", function (event) {
    pressed.delete(event.pointerId);
  });

  image1.addEventListener("contextmenu", function (event) { event.preventDefault(); });

  // ---- The keyboard pointer ----

  var POINTER_KEYS = { ArrowLeft: 0, ArrowRight: 1, ArrowUp: 2, ArrowDown: 3, Enter: 4, " ": 4 };

  image1.addEventListener("keydown", function (event) {
    if (!wasm || event.altKey || event.ctrlKey || event.metaKey || menuOpen()) return;
    var key = POINTER_KEYS[event.key];
    if (key === undefined) return;
    event.preventDefault();
    guarded(function () { wasm._kansu_pointer_key(key, event.shiftKey ? 1 : 0); });
  });

  // ---- Choice buttons ----

  radios.forEach(function (radio, index) {
    // "change" fires only when the check moves to this button: the handler runs exactly then.
    radio.addEventListener("change", function () {
      if (radio.checked && wasm) guarded(function () { wasm._kansu_check_choice(index); });
    });
  });

  // ---- Menus ----

  function captionNodes(caption) {
    var fragment = document.createDocumentFragment();
    var amp = caption.indexOf("&");
    if (amp < 0 || amp + 1 >= caption.length) {
      fragment.appendChild(document.createTextNode(caption));
      return fragment;
    }
    fragment.appendChild(document.createTextNode(caption.substring(0, amp)));
    var key = document.createElement("span");
    key.className = "key";
    key.textContent = caption.charAt(amp + 1);
    fragment.appendChild(key);
    fragment.appendChild(document.createTextNode(caption.substring(amp + 2)));
    return fragment;
  }

  function accessKey(item) {
    var amp = item.caption.indexOf("&");
    return amp >= 0 ? item.caption.charAt(amp + 1).toUpperCase() : "";
  }

  function matchesKey(item, event) {
    var key = accessKey(item);
    if (!key) return false;
    return event.code === "Key" + key || event.code === "Digit" + key ||
      event.code === "Numpad" + key || String(event.key).toUpperCase() === key;
  }

  var barItems = MENU.map(function (menu, index) {
    var element = document.createElement("div");
    element.className = "menubar-item";
    element.id = menu.id;
    element.setAttribute("role", "menuitem");
    element.setAttribute("aria-haspopup", "true");
    element.appendChild(captionNodes(menu.caption));
    element.addEventListener("pointerdown", function (event) {
      event.preventDefault();
      if (open.length && openTopIndex === index) closeMenus();
      else openTop(index, false);
    });
    element.addEventListener("pointerenter", function () {
      if (open.length && openTopIndex !== index) openTop(index, false);
    });
    menuBar.appendChild(element);
    return element;
  });

  // The open popups, outermost first: { items, element, active, rows }.
  var open = [];
  var openTopIndex = -1;
  var barFocus = -1; // the menu bar item selected by the keyboard (Alt) with no popup open

  function menuOpen() { return open.length > 0 || barFocus >= 0; }

  function setBarActive(index) {
    barItems.forEach(function (element, i) { element.classList.toggle("active", i === index); });
  }

  function closeMenus() {
    open.forEach(function (level) { level.element.remove(); });
    open = [];
    openTopIndex = -1;
    barFocus = -1;
    setBarActive(-1);
    grab.hidden = true;
  }

  function closeLevelsAbove(depth) {
    while (open.length > depth) open.pop().element.remove();
  }

  function openTop(index, byKeyboard) {
    closeMenus();
    openTopIndex = index;
    setBarActive(index);
    grab.hidden = false;
    var bar = barItems[index];
    openPopup(MENU[index].items, bar.offsetLeft, 20, byKeyboard);
  }

  function openPopup(items, left, top, byKeyboard) {
    var depth = open.length;
    var element = document.createElement("div");
    element.className = "popup";
    element.setAttribute("role", "menu");
    var level = { items: items, element: element, active: -1, rows: [] };
    items.forEach(function (item, index) {
      var row = document.createElement("div");
      row.className = "popup-item" + (item.items ? " submenu" : "");
      row.id = item.id;
      row.setAttribute("role", "menuitem");
      row.appendChild(captionNodes(item.caption));
      row.addEventListener("pointerenter", function () {
        if (open[depth] !== level) return;
        highlight(depth, index);
        if (item.items) openSubmenu(depth, index, false);
        else closeLevelsAbove(depth + 1);
      });
      row.addEventListener("click", function (event) {
        event.preventDefault();
        activate(depth, index, false);
      });
      element.appendChild(row);
      level.rows.push(row);
    });
    element.style.left = left + "px";
    element.style.top = top + "px";
    popupLayer.appendChild(element);
    open.push(level);
    if (byKeyboard) highlight(depth, 0);
  }

  function highlight(depth, index) {
    var level = open[depth];
    level.active = index;
    level.rows.forEach(function (row, i) { row.classList.toggle("active", i === index); });
  }

  function openSubmenu(depth, index, byKeyboard) {
    closeLevelsAbove(depth + 1);
    var level = open[depth];
    var row = level.rows[index];
    var left = level.element.offsetLeft + level.element.offsetWidth - 4;
    var top = level.element.offsetTop + row.offsetTop;
    openPopup(level.items[index].items, left, top, byKeyboard);
  }

  function activate(depth, index, byKeyboard) {
    var item = open[depth] && open[depth].items[index];
    if (!item) return;
    highlight(depth, index);
    if (item.items) {
      openSubmenu(depth, index, byKeyboard);
      return;
    }
    closeMenus();
    runCommand(item.command);
  }

  function runCommand(command) {
    if (wasm) guarded(function () { wasm._kansu_menu(command); });
  }

  grab.addEventListener("pointerdown", function (event) {
    event.preventDefault();
    closeMenus();
  });

  // Keys while a menu or the menu bar is selected: the arrows move, Enter or Space opens or
  // runs, Escape goes back one level, an item's access key opens or runs it.
  function menuKey(event) {
    if (barFocus >= 0 && open.length === 0) {
      if (event.key === "ArrowLeft" || event.key === "ArrowRight") {
        barFocus = (barFocus + (event.key === "ArrowLeft" ? MENU.length - 1 : 1)) % MENU.length;
        setBarActive(barFocus);
      } else if (event.key === "Enter" || event.key === " " || event.key === "ArrowDown" ||
                 event.key === "ArrowUp") {
        openTop(barFocus, true);
      } else if (event.key === "Escape") {
        closeMenus();
      } else {
        for (var i = 0; i < MENU.length; ++i) {
          if (matchesKey(MENU[i], event)) { openTop(i, true); break; }
        }
      }
      return;
    }
    var depth = open.length - 1;
    var level = open[depth];
    var count = level.items.length;
    switch (event.key) {
      case "ArrowDown":
        highlight(depth, (level.active + 1) % count);
        return;
      case "ArrowUp":
        highlight(depth, level.active <= 0 ? count - 1 : level.active - 1);
        return;
      case "ArrowRight":
        if (level.active >= 0 && level.items[level.active].items) {
          openSubmenu(depth, level.active, true);
        } else {
          openTop((openTopIndex + 1) % MENU.length, true);
        }
        return;
      case "ArrowLeft":
        if (depth > 0) closeLevelsAbove(depth);
        else openTop((openTopIndex + MENU.length - 1) % MENU.length, true);
        return;
      case "Enter":
      case " ":
        if (level.active >= 0) activate(depth, level.active, true);
        return;
      case "Escape":
        if (depth > 0) closeLevelsAbove(depth);
        else closeMenus();
        return;
      default:
        for (var j = 0; j < count; ++j) {
          if (matchesKey(level.items[j], event)) { activate(depth, j, true); return; }
        }
    }
  }

  // ---- Keys of the whole page ----

  var altAlone = false;

  document.addEventListener("keydown", function (event) {
    if (!wasm || failureDialog.open) return;
    altAlone = event.key === "Alt" && !event.ctrlKey && !event.metaKey && !event.shiftKey;
    if ((event.ctrlKey || event.metaKey) && !event.altKey && !event.shiftKey) {
      if (event.code === "KeyS") {
        event.preventDefault();
        savePicture();
        return;
      }
      if (event.code === "KeyC") {
        event.preventDefault();
        copyPicture();
        return;
      }
    }
    if (event.altKey && !event.ctrlKey && !event.metaKey) {
      for (var i = 0; i < MENU.length; ++i) {
        if (matchesKey(MENU[i], event)) {
          event.preventDefault();
          openTop(i, true);
          return;
        }
      }
    }
    if (menuOpen() && event.key !== "Alt") {
      event.preventDefault();
      event.stopPropagation();
      menuKey(event);
    }
  }, true);

  // The menu bar selected by Alt alone is left by a press anywhere or when the window loses
  // the focus, as open menus are.
  document.addEventListener("pointerdown", function () {
    if (barFocus >= 0 && open.length === 0) closeMenus();
  }, true);
  window.addEventListener("blur", function () { closeMenus(); });

  // Alt pressed and released alone selects the menu bar (and leaves it again).
  document.addEventListener("keyup", function (event) {
    if (!wasm || failureDialog.open || event.key !== "Alt" || !altAlone) return;
    altAlone = false;
    event.preventDefault();
    if (menuOpen()) {
      closeMenus();
    } else {
      barFocus = 0;
      setBarActive(0);
    }
  }, true);

  // ---- Keeping the picture ----

  function pictureName() {
    var name = "kansu";
    guarded(function () { name = wasm.UTF8ToString(wasm._kansu_picture_name()); });
    return name;
  }

  var statusTimer = 0;

  function showStatus(text) {
    statusElement.textContent = text;
    statusElement.hidden = false;
    clearTimeout(statusTimer);
    statusTimer = setTimeout(function () { statusElement.hidden = true; }, 5000);
  }

  function savePicture() {
    if (!hasPicture) {
      showStatus("まだ絵がありません。メニューから表示を選んでください。");
      return;
    }
    var name = pictureName() + ".png";
    image1.toBlob(function (blob) {
      if (!blob) {
        showStatus("画像を作れませんでした。");
        return;
      }
      var url = URL.createObjectURL(blob);
      var link = document.createElement("a");
      link.href = url;
      link.download = name;
      link.style.display = "none";
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(function () { URL.revokeObjectURL(url); }, 60000);
      showStatus("「" + name + "」として保存しました。");
    }, "image/png");
  }

  function copyPicture() {
    if (!hasPicture) {
      showStatus("まだ絵がありません。メニューから表示を選んでください。");
      return;
    }
    if (!navigator.clipboard || typeof navigator.clipboard.write !== "function" ||
        typeof ClipboardItem !== "function") {
      showStatus(NO_CLIPBOARD);
      return;
    }
    var png = new Promise(function (resolve, reject) {
      image1.toBlob(function (blob) { if (blob) resolve(blob); else reject(new Error("toBlob")); },
        "image/png");
    });
    var write;
    try {
      write = navigator.clipboard.write([new ClipboardItem({ "image/png": png })]);
    } catch (e) {
      showStatus(NO_CLIPBOARD);
      return;
    }
    write.then(function () {
      showStatus("画像をクリップボードにコピーしました。");
    }, function () {
      showStatus(NO_CLIPBOARD);
    });
  }

  // ---- Scaling ----

  // The page fills the browser's window, keeping its proportions. A whole number of device
  // pixels per surface pixel keeps every pixel the same size; it is used when it loses no more
  // than a quarter of the size that fits, otherwise the page takes the whole size that fits.
  function fit() {
    var width = document.documentElement.clientWidth || window.innerWidth;
    var height = document.documentElement.clientHeight || window.innerHeight;
    var ratio = window.devicePixelRatio || 1;
    var fits = Math.min(width / FORM_WIDTH, height / FORM_HEIGHT);
    var device = fits * ratio;
    var whole = Math.floor(device);
    var scale = whole >= 1 && whole / device >= 0.75 ? whole / ratio : fits;
    var left = Math.max(0, Math.floor((width - FORM_WIDTH * scale) / 2));
    var top = Math.max(0, Math.floor((height - FORM_HEIGHT * scale) / 2));
    formElement.style.transform = "translate(" + left + "px," + top + "px) scale(" + scale + ")";
  }

  window.addEventListener("resize", fit);

  // ---- Start ----

  function unsupported(detail) {
    var notice = document.getElementById("unsupported");
    notice.hidden = false;
    if (detail) notice.appendChild(document.createTextNode("（" + detail + "）"));
    formElement.hidden = true;
  }

  if (typeof WebAssembly !== "object" || typeof createKansuModule !== "function") return;

  // The WebAssembly lies in the page as base64 (web/assemble.py): handed over as bytes, it is
  // never fetched.
  function embeddedWasm() {
    var text = document.getElementById("kansu-wasm").textContent.replace(/\s+/g, "");
    var binary = atob(text);
    var bytes = new Uint8Array(binary.length);
    for (var i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }

  var wasmBinary;
  try {
    wasmBinary = embeddedWasm();
  } catch (e) {
    unsupported(e && e.message ? String(e.message) : "");
    return;
  }

  createKansuModule({ page: pageCalls, wasmBinary: wasmBinary }).then(function (module) {
    wasm = module;
    formElement.hidden = false;
    fit();
    var started = 0;
    guarded(function () { started = wasm._kansu_start(); });
    if (!started) return;
    // As the window opens: the focus on the first choice button.
    radios[0].focus({ preventScroll: true });
    performance.mark("kansu-interactive");
    // What the browser tests and the benchmark script read.
    window.kansu = {
      memoryBytes: function () { return wasm.HEAPU8.buffer.byteLength; },
      heapInUse: function () { return wasm._kansu_heap_in_use(); },
      failNext: function (kind) { if (wasm._kansu_fail_next) wasm._kansu_fail_next(kind); },
      module: wasm,
      showPicture: showPicture,
    };
  }, function (error) {
    unsupported(error && error.message ? String(error.message) : "");
  });
})();
