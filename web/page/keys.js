// The keys of the whole page: Ctrl+S and Ctrl+C, F4 (the picture's description said again), Alt
// with an access key, Alt alone, F10, and the keys handed to the menus while one is selected.
// Owns: altAlone, the document's key listeners, the closing of the bar on a press or a blur.
// Uses: form (wasm, failureDialog), menus (MENU's access keys through matchesKey, openTop,
// menuOpen, menuKey, closeMenus, barFocus, open, selectBar), keeping (savePicture,
// copyPicture), help (barDialogOpen: the page's keys rest while a dialog of the bar is open),
// describing (sayDescriptionAgain).

var altAlone = false;

document.addEventListener("keydown", function (event) {
  if (!wasm || failureDialog.open || barDialogOpen()) return;
  altAlone = event.key === "Alt" && !event.ctrlKey && !event.metaKey && !event.shiftKey;
  if (event.key === "F4" && !event.ctrlKey && !event.metaKey && !event.altKey && !menuOpen()) {
    event.preventDefault();
    sayDescriptionAgain();
    return;
  }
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
  // F10 selects the menu bar (and leaves it again), as on the desktop.
  if (event.key === "F10" && !event.altKey && !event.ctrlKey && !event.metaKey && !event.shiftKey) {
    event.preventDefault();
    if (menuOpen()) closeMenus();
    else selectBar(0);
    return;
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
  if (!wasm || failureDialog.open || barDialogOpen() || event.key !== "Alt" || !altAlone) return;
  altAlone = false;
  event.preventDefault();
  if (menuOpen()) {
    closeMenus();
  } else {
    selectBar(0);
  }
}, true);
