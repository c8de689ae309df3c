// The colour schemes: light text on black for the whole page, its menus, buttons, bar, dialogs
// and notices (the style's html[data-colors] rules) and the picture, whose colours the module
// maps through the core's table (kansu_set_colors), so that the page shows what kansu-render
// --colors draws. The bar's button "配色" steps through them. The choice is the page's setting
// "colors": remembered, and carried by a teacher's link.
// Owns: COLOR_SCHEMES, colorsInForce, applyColors, nextColors, startColors.
// Uses: form (wasm), failures (guarded), layout (refitSoon), bar (the button bar-colors), keeping
// (showStatus), settings (readSetting, writeSetting, onSetting, shareSetting).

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
  // The label's width is the widest label's (the style's): the layout is made again all the same,
  // as for any text of the page that changed.
  if (typeof refitSoon === "function") refitSoon();
}

function nextColors() {
  var next = COLOR_SCHEMES[(colorsInForce + 1) % COLOR_SCHEMES.length];
  writeSetting(COLORS_SETTING, next.value); // the setting's listener shows it
  showStatus("配色：" + next.label);
}

// The module has started: its picture takes the scheme in force.
function startColors() {
  guarded(function () { wasm._kansu_set_colors(colorsInForce); });
}

shareSetting(COLORS_SETTING, COLOR_SCHEMES.slice(1).map(function (s) { return s.value; }));
onSetting(COLORS_SETTING, applyColors);
applyColors(readSetting(COLORS_SETTING));
