// The menus: the menu bar built from the menu tree, its popups, the mouse on them and the keys
// while a menu or the bar is selected; an item runs its command in the module.
// Owns: captionNodes, accessKey, matchesKey, barItems, the open popups (open, openTopIndex,
// barFocus), menuOpen, setBarActive, closeMenus, closeLevelsAbove, openTop, openPopup,
// highlight, openSubmenu, activate, runCommand, menuKey.
// Uses: form (MENU, wasm, menuBar, popupLayer, grab), failures (guarded).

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

// A press outside the menus only closes them: the click that follows a tap there (which lands
// on whatever was under the menus) is not the controls'.
var swallowClick = false;
document.addEventListener("pointerdown", function () { swallowClick = false; }, true);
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
