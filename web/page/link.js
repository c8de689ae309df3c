// The page's address holds what made the picture on the screen, so that a bookmark, a shared
// link or a QR code opens the same picture. The fragment is short and readable:
//
//   #v1/D2/max/r500/160,240     a quadratic view: the version, the view (its menu item), the
//                               choice, "r" and the range setting, the pointer's X,Y
//   #v1/S2/graph/160,240        a trigonometric view: the same without the range
//
// The supports the user picked that a link shares (settings.js) follow after "?":
//   #v1/S2/graph/160,240?colors=yellow-on-black&ruby=on
//   #v1?ruby=on                 the supports only, before any picture
// A link without them opens with the reader's own; a key or value this version does not know is
// left alone and the picture still opens.
// It is the last redraw's (a choice or a release made after it shows only at the next one), and
// it is written with history.replaceState once the pointer has rested, never on every movement.
// Opening it runs what kansu-render runs for the event script
//   menu VIEW; click CHOICE; up RELEASE 0; move X Y
// where RELEASE is the column whose release sets the range (the range itself in modes 1 and 2,
// 365 minus it in mode 3); the README gives the table. Anything else (a malformed fragment, a
// value out of range, another version) opens the start state with a short notice.
// Owns: LINK_VIEWS, LINK_CHOICES, linkRest, linkFragment, readLink, openAddress, addressFollows,
// pictureLink, the hashchange listener.
// Uses: form (wasm, afterRest), failures (guarded), keeping (showStatus), settings
// (settingsQuery, applyLinkSettings, onSettingsChanged).

var LINK_VERSION = "v1";
// The views by their menu items, in kansu_menu's order of commands.
var LINK_VIEWS = [
  { name: "D1", mode: 11 }, { name: "U1", mode: 12 }, { name: "D2", mode: 21 },
  { name: "U2", mode: 22 }, { name: "D3", mode: 31 }, { name: "U3", mode: 32 },
  { name: "S2", mode: 100 }, { name: "C1", mode: 200 }, { name: "T1", mode: 300 },
];
// The choice buttons' words, left to right, by family.
var LINK_CHOICES = { quadratic: ["both", "max", "min"], trig: ["angle", "value", "graph"] };
var LINK_RESTS_MS = 400;
var LINK_NOT_READ = "このリンクは読めませんでした。最初の画面を開きました。";
var LINK_OTHER_VERSION = "このリンクはこの版のものではありません。最初の画面を開きました。";

var linkRest = afterRest(function () { return LINK_RESTS_MS; }, function () { writeAddress(linkFragment()); });
var linkWritten = null; // the fragment this page last wrote ("#..." or "")

function linkFamily(mode) { return mode < 100 ? "quadratic" : "trig"; }

// The range settings a release can make in each quadratic mode: any in mode 2, at most 365
// (the left end of a range symmetric about column 365) in mode 1, at least 0 (a width) in mode 3.
function linkRangeAllowed(mode, range) {
  var kind = Math.floor(mode / 10);
  if (kind === 1) return range <= 365;
  if (kind === 3) return range >= 0;
  return true;
}

// The release column that sets `range`, as kansu-render's "up" does.
function linkReleaseColumn(mode, range) {
  return Math.floor(mode / 10) === 3 ? 365 - range : range;
}

// The fragment (without "#") of the picture on the screen and the shared supports in force;
// "" when no view has been drawn and no support is picked.
function linkFragment() {
  var picture = linkPicture();
  var query = settingsQuery();
  if (!picture) return query ? LINK_VERSION + query : "";
  return picture + query;
}

// The fragment's picture part; "" when no view has been drawn.
function linkPicture() {
  var address = 0;
  guarded(function () { address = wasm._kansu_drawn_state(); });
  if (!address) return "";
  var values = new Int32Array(wasm.HEAPU8.buffer, address, 5);
  var mode = values[0];
  var view = null;
  for (var i = 0; i < LINK_VIEWS.length; ++i) if (LINK_VIEWS[i].mode === mode) view = LINK_VIEWS[i];
  if (!view) return "";
  var family = linkFamily(mode);
  var parts = [LINK_VERSION, view.name, LINK_CHOICES[family][values[1]]];
  if (family === "quadratic") parts.push("r" + values[2]);
  parts.push(values[3] + "," + values[4]);
  return parts.join("/");
}

// A whole 32-bit decimal written as the fragment writes it (no "+", no leading zeros, no "-0").
function linkInteger(text) {
  if (!/^(0|-?[1-9][0-9]{0,9})$/.test(text)) return null;
  var value = Number(text);
  return value >= -2147483648 && value <= 2147483647 ? value : null;
}

// The link in a fragment: { view, command, choice, range, x, y, query }, { query } alone (the
// supports only, no picture), or { error } with the notice. `query` is the part after "?"
// (settings.js reads it), or "".
function readLink(fragment) {
  var text = fragment.charAt(0) === "#" ? fragment.substring(1) : fragment;
  var bad = { error: LINK_NOT_READ };
  var mark = text.indexOf("?");
  var query = mark < 0 ? "" : text.substring(mark + 1);
  if (mark >= 0) text = text.substring(0, mark);
  if (text.length > 80 || query.length > 200) return bad;
  var parts = text.split("/");
  var version = /^v([0-9]{1,4})$/.exec(parts[0]);
  if (!version) return bad;
  if (parts[0] !== LINK_VERSION) return { error: LINK_OTHER_VERSION };
  if (parts.length === 1 && mark >= 0) return { query: query };
  var command = -1;
  for (var i = 0; i < LINK_VIEWS.length; ++i) if (LINK_VIEWS[i].name === parts[1]) command = i;
  if (command < 0) return bad;
  var mode = LINK_VIEWS[command].mode;
  var family = linkFamily(mode);
  if (parts.length !== (family === "quadratic" ? 5 : 4)) return bad;
  var choice = LINK_CHOICES[family].indexOf(parts[2]);
  if (choice < 0) return bad;
  var range = null;
  if (family === "quadratic") {
    if (parts[3].charAt(0) !== "r") return bad;
    range = linkInteger(parts[3].substring(1));
    if (range === null || !linkRangeAllowed(mode, range)) return bad;
  }
  var position = parts[parts.length - 1].split(",");
  if (position.length !== 2) return bad;
  var x = linkInteger(position[0]);
  var y = linkInteger(position[1]);
  if (x === null || y === null) return bad;
  return { view: parts[1], command: command, mode: mode, choice: choice, range: range, x: x, y: y,
    query: query };
}

// The supports the link carries put in force, then the events of its script, through the same
// entry points as the user's input.
function openLink(link) {
  if (link.query) applyLinkSettings(link.query);
  if (link.view === undefined) return;
  guarded(function () {
    wasm._kansu_menu(link.command);
    wasm._kansu_check_choice(link.choice);
    if (link.range !== null) wasm._kansu_mouse_up(0, linkReleaseColumn(link.mode, link.range), 0);
    wasm._kansu_mouse_move(link.x, link.y);
  });
}

function writeAddress(fragment) {
  var target = fragment ? "#" + fragment : "";
  linkWritten = target;
  if (location.hash === target) return;
  try {
    history.replaceState(history.state, "", location.pathname + location.search + target);
  } catch (e) {
    // A browser that refuses (some pages opened from files): the address stays as it was.
  }
}

// The address of the picture on the screen, brought up to date first.
function pictureLink() {
  linkRest.cancel();
  writeAddress(linkFragment());
  return location.href;
}

// After every picture shown: the address follows once the pointer rests.
function addressFollows() {
  if (!wasm) return;
  linkRest.restart();
}

// The address the page was opened with: its picture, or the start state with a notice.
function openAddress() {
  var fragment = location.hash;
  if (!fragment || fragment === "#") return;
  var link = readLink(fragment);
  if (link.error) {
    writeAddress("");
    showStatus(link.error);
    return;
  }
  openLink(link);
  writeAddress(linkFragment());
}

// A support picked or put off shows in the address at once.
onSettingsChanged(function () {
  if (wasm) writeAddress(linkFragment());
});

// A fragment typed into the address bar opens its picture; one that cannot be read leaves the
// picture as it is and puts its address back.
window.addEventListener("hashchange", function () {
  if (!wasm || location.hash === linkWritten) return;
  if (!location.hash || location.hash === "#") {
    writeAddress(linkFragment());
    return;
  }
  var link = readLink(location.hash);
  if (link.error) {
    showStatus(link.error.replace("最初の画面を開きました。", "表示は変わりません。"));
  } else {
    openLink(link);
  }
  writeAddress(linkFragment());
});
