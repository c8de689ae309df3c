// The menus: the menu bar built from the menu tree, its popups, the mouse on them and the keys
// while a menu or the bar is selected; an item runs its command in the module.
// For assistive technology they are a menu bar of the ARIA pattern: the bar and the popups are
// "menubar" and "menu", the items "menuitem", those with a submenu "aria-haspopup" with
// "aria-expanded"; the keyboard focus moves to the highlighted item (the look stays: the
// highlight is the focus's mark), and goes back where it was when the menus close. The bar is one
// stop of the Tab order (its items a roving tab stop, F10 reaches it too): a bar item with the
// focus opens its menu on Enter, Space or the arrows up and down, and on a click event with no
// press before it (a screen reader's browse mode activates an item so), so a user who does not
// know the access keys still reaches every view.
// Owns: opensMenu, captionNodes, accessKey, matchesKey, barItems, the open popups (open,
// openTopIndex, barFocus, focusBefore), menuOpen, inMenus, focusItem, setBarActive, selectBar, closeLevel,
// closeAll, closeMenus, closeLevelsAbove, openTop, openPopup, highlight, openSubmenu, activate,
// runCommand, menuKey, barItemKey, the bar's tab stop.
// Uses: form (MENU, MENU_BAR_HEIGHT, wasm, menuBar, popupLayer, grab), failures (guarded).

// An item with sub-items opens a menu; any other runs its command.
function opensMenu(item) {
  return item.items.length > 0;
}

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
  element.setAttribute("aria-haspopup", "menu");
  element.setAttribute("aria-expanded", "false");
  element.tabIndex = index === 0 ? 0 : -1;
  element.appendChild(captionNodes(menu.caption));
  element.addEventListener("pointerdown", function (event) {
    event.preventDefault();
    pressedBarItem = index;
    if (open.length && openTopIndex === index) closeMenus();
    else openTop(index, false);
  });
  // A click that no press on the item began: a screen reader's activation, or the browser's
  // for an item reached in browse mode. It opens the menu with its first item highlighted (the
  // focus there), or closes it when it is open.
  element.addEventListener("click", function (event) {
    var pressed = pressedBarItem === index;
    pressedBarItem = -1;
    if (pressed) return;
    event.preventDefault();
    if (open.length && openTopIndex === index) closeMenus();
    else openTop(index, true);
  });
  element.addEventListener("keydown", function (event) { barItemKey(event, index); });
  element.addEventListener("focus", function () {
    barItems.forEach(function (item, i) { item.tabIndex = i === index ? 0 : -1; });
    // Reached by Tab (no menu mode): the highlight marks the focus, and the menus closing
    // bring the focus back here.
    if (!menuOpen()) {
      setBarActive(index);
      if (focusBefore === null || barItems.indexOf(focusBefore) >= 0) focusBefore = element;
    }
  });
  element.addEventListener("blur", function (event) {
    if (inMenus(event.relatedTarget)) return;
    if (!menuOpen()) setBarActive(-1);
    if (focusBefore === element) focusBefore = null;
  });
  element.addEventListener("pointerenter", function () {
    if (open.length && openTopIndex !== index) openTop(index, false);
  });
  menuBar.appendChild(element);
  return element;
});

var pressedBarItem = -1; // the bar item a press began on, until its click

// The open popups, outermost first: { items, element, active, rows, owner } (owner: the item
// that opened it).
var open = [];
var openTopIndex = -1;
var barFocus = -1; // the menu bar item selected by the keyboard (Alt) with no popup open
var focusBefore = null; // where the focus was before it moved into the menus

function menuOpen() { return open.length > 0 || barFocus >= 0; }

function inMenus(element) {
  return !!element && (menuBar.contains(element) || popupLayer.contains(element));
}

// The focus to a menu item, remembering where it came from (once, until the menus close).
function focusItem(element) {
  if (focusBefore === null && !inMenus(document.activeElement)) focusBefore = document.activeElement;
  element.focus({ preventScroll: true });
}

function setBarActive(index) {
  barItems.forEach(function (element, i) { element.classList.toggle("active", i === index); });
}

// The menu bar selected by the keyboard with no menu open (Alt alone, then the arrows).
function selectBar(index) {
  barFocus = index;
  setBarActive(index);
  focusItem(barItems[index]);
}

function closeLevel(level) {
  level.element.remove();
  level.owner.setAttribute("aria-expanded", "false");
}

// Every popup closed and the bar unselected; the focus is left alone (another menu is opening).
function closeAll() {
  open.forEach(closeLevel);
  open = [];
  openTopIndex = -1;
  barFocus = -1;
  setBarActive(-1);
  grab.hidden = true;
}

// The menus closed, and the focus back where it was before it moved into them.
function closeMenus() {
  // A focused item whose popup was replaced leaves the focus on the body.
  var active = document.activeElement;
  var focusWasInMenus = inMenus(active) || (focusBefore !== null && (!active || active === document.body));
  closeAll();
  var back = focusBefore;
  focusBefore = null;
  if (!focusWasInMenus) return;
  if (back && document.contains(back) && typeof back.focus === "function") back.focus({ preventScroll: true });
  else if (inMenus(document.activeElement)) document.activeElement.blur();
}

function closeLevelsAbove(depth) {
  var focusWasAbove = open.slice(depth).some(function (level) {
    return level.element.contains(document.activeElement);
  });
  while (open.length > depth) closeLevel(open.pop());
  // The focus goes back to the item whose submenu closed.
  var level = open[depth - 1];
  if (focusWasAbove && level && level.active >= 0) focusItem(level.rows[level.active]);
}

function openTop(index, byKeyboard) {
  closeAll();
  openTopIndex = index;
  setBarActive(index);
  grab.hidden = false;
  var bar = barItems[index];
  // Below the item, on whichever row of the menu bar it stands (larger text wraps the bar).
  openPopup(MENU[index].items, bar, bar.offsetLeft, menuBar.offsetTop + bar.offsetTop + bar.offsetHeight, byKeyboard);
}

function openPopup(items, owner, left, top, byKeyboard) {
  var depth = open.length;
  var element = document.createElement("div");
  element.className = "popup";
  element.id = owner.id + "-menu";
  element.setAttribute("role", "menu");
  element.setAttribute("aria-labelledby", owner.id);
  owner.setAttribute("aria-expanded", "true");
  var level = { items: items, element: element, active: -1, rows: [], owner: owner };
  items.forEach(function (item, index) {
    var row = document.createElement("div");
    row.className = "popup-item" + (opensMenu(item) ? " submenu" : "");
    row.id = item.id;
    row.setAttribute("role", "menuitem");
    row.tabIndex = -1;
    if (opensMenu(item)) {
      row.setAttribute("aria-haspopup", "menu");
      row.setAttribute("aria-expanded", "false");
    }
    row.appendChild(captionNodes(item.caption));
    row.addEventListener("pointerenter", function () {
      if (open[depth] !== level) return;
      highlight(depth, index);
      if (opensMenu(item)) openSubmenu(depth, index, false);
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
  if (index >= 0) focusItem(level.rows[index]);
}

function openSubmenu(depth, index, byKeyboard) {
  closeLevelsAbove(depth + 1);
  var level = open[depth];
  var row = level.rows[index];
  var left = level.element.offsetLeft + level.element.offsetWidth - 4;
  var top = level.element.offsetTop + row.offsetTop;
  openPopup(level.items[index].items, row, left, top, byKeyboard);
}

function activate(depth, index, byKeyboard) {
  var item = open[depth] && open[depth].items[index];
  if (!item) return;
  highlight(depth, index);
  if (opensMenu(item)) {
    openSubmenu(depth, index, byKeyboard);
    return;
  }
  closeMenus();
  runCommand(item.command);
}

function runCommand(command) {
  if (wasm) guarded(function () { wasm._kansu_menu(command); });
}

// A press outside the menus only closes them: the click that follows a tap there (which lands
// on whatever was under the menus) is not the controls'.
var swallowClick = false;
document.addEventListener("pointerdown", function () {
  swallowClick = false;
  pressedBarItem = -1;
}, true);
document.addEventListener("click", function (event) {
  if (!swallowClick) return;
  swallowClick = false;
  event.preventDefault();
  event.stopPropagation();
}, true);

grab.addEventListener("pointerdown", function (event) {
  event.preventDefault();
  swallowClick = true;
  closeMenus();
});

// Keys on a bar item that has the focus with no menu open (reached by Tab or after a menu
// closed): Enter, Space and the arrow down open its menu at its first item, the arrow up at its
// last; the arrows left and right, Home and End move along the bar.
function barItemKey(event, index) {
  if (menuOpen() || event.altKey || event.ctrlKey || event.metaKey) return;
  var move = -1;
  switch (event.key) {
    case "Enter":
    case " ":
    case "ArrowDown":
      openTop(index, true);
      break;
    case "ArrowUp":
      openTop(index, true);
      highlight(0, open[0].items.length - 1);
      break;
    case "ArrowLeft": move = (index + MENU.length - 1) % MENU.length; break;
    case "ArrowRight": move = (index + 1) % MENU.length; break;
    case "Home": move = 0; break;
    case "End": move = MENU.length - 1; break;
    default: return;
  }
  event.preventDefault();
  event.stopPropagation();
  if (move >= 0) barItems[move].focus({ preventScroll: true });
}

// Keys while a menu or the menu bar is selected: the arrows move, Enter or Space opens or
// runs, Escape goes back one level, an item's access key opens or runs it.
function menuKey(event) {
  if (barFocus >= 0 && open.length === 0) {
    if (event.key === "ArrowLeft" || event.key === "ArrowRight") {
      selectBar((barFocus + (event.key === "ArrowLeft" ? MENU.length - 1 : 1)) % MENU.length);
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
      if (level.active >= 0 && opensMenu(level.items[level.active])) {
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
