// The colour schemes: light text on black for the whole page, its menus, buttons, bar, dialogs
// and notices (the style's html[data-colors] rules) and the picture, whose colours the module
// maps through the core's table (kansu_set_colors), so that the page shows what kansu-render
// --colors draws. The bar's button "配色" steps through them. The choice is the page's setting
// "colors": remembered, and carried by a teacher's link.
// Owns: COLOR_SCHEMES, colorsInForce, applyColors, nextColors, startColors.
// Uses: form (wasm), failures (guarded), bar (the button bar-colors, placeBar), keeping
// (showStatus), settings (readSetting, writeSetting, onSetting, shareSetting) where the page has
// them.

// In the module's order (kansu_set_colors): none, then the three schemes.
var COLOR_SCHEMES = [
  { value: null, label: "標準" },
  { value: "white-on-black", label: "白黒反転" },
  { value: "yellow-on-black", label: "黄/黒" },
  { value: "green-on-black", label: "緑/黒" },
];
var COLORS_SETTING = "colors";
var colorsInForce = 0;

function colorsIndexOf(value) {
  for (var i = 1; i < COLOR_SCHEMES.length; ++i) {
    if (COLOR_SCHEMES[i].value === value) return i;
  }
  return 0; // none, or a value this page does not know
}

function pageHasSettings() {
  return typeof readSetting === "function" && typeof writeSetting === "function";
}

// The setting in force; a page without the settings' room keeps it in the browser's storage.
function storedColors() {
  if (pageHasSettings()) return readSetting(COLORS_SETTING);
  try {
    return window.localStorage.getItem("kansu." + COLORS_SETTING);
  } catch (e) {
    return null; // storage refused (a private window, a file:// page in some browsers)
  }
}

function storeColors(value) {
  if (pageHasSettings()) {
    writeSetting(COLORS_SETTING, value);
    return;
  }
  try {
    if (value === null) window.localStorage.removeItem("kansu." + COLORS_SETTING);
    else window.localStorage.setItem("kansu." + COLORS_SETTING, value);
  } catch (e) {
    // Not remembered; the page still shows it.
  }
}

// Shows scheme `value` (null: none): the page's style at once, the picture when the module runs.
function applyColors(value) {
  var index = colorsIndexOf(value);
  colorsInForce = index;
  var root = document.documentElement;
  if (index) root.setAttribute("data-colors", COLOR_SCHEMES[index].value);
  else root.removeAttribute("data-colors");
  var button = document.getElementById("bar-colors");
  if (button) button.textContent = "配色：" + COLOR_SCHEMES[index].label;
  if (wasm) guarded(function () { wasm._kansu_set_colors(index); });
  if (typeof placeBar === "function") placeBar(); // the button's width may have changed
}

function nextColors() {
  var next = COLOR_SCHEMES[(colorsInForce + 1) % COLOR_SCHEMES.length];
  storeColors(next.value);
  if (!pageHasSettings()) applyColors(next.value); // otherwise the setting's listener does
  showStatus("配色：" + next.label);
}

// The module has started: its picture takes the scheme in force.
function startColors() {
  guarded(function () { wasm._kansu_set_colors(colorsInForce); });
}

if (pageHasSettings()) {
  if (typeof shareSetting === "function") shareSetting(COLORS_SETTING);
  if (typeof onSetting === "function") onSetting(COLORS_SETTING, applyColors);
}
applyColors(storedColors());
