// The reading supports, each off until the user picks it: ふりがな over every kanji outside the
// picture, larger text for everything outside the picture, and the glossary of the program's
// terms with their readings and translations for students learning Japanese.
// - ふりがな: one general mechanism, not copies of the texts: every text node the page shows
//   (menus, choice buttons, hint, bar, help, notices, dialogs, and whatever text a room writes
//   later) is cut into pieces by the core's table of words, and each read kanji word becomes
//   <ruby>word<rt aria-hidden="true">reading</rt></ruby>; a screen reader reads the plain text
//   once. Texts in another language (lang not Japanese), texts no one sees (visually-hidden) and
//   the picture are left alone. Switched off, every ruby becomes its plain text again.
// - Text size: 標準, 大 (1.25) and 特大 (1.5), on the root as data-text, times the size the
//   browser gives the texts (page.css). The layout measures the texts as laid out, readings
//   included, and gives the picture the room they leave (layout.js).
// - The glossary: every term, the terms of the picture on the screen first (the core knows the
//   texts each picture shows), the Japanese and its reading first, then Chinese (simplified),
//   Portuguese, Filipino, Vietnamese, English and Spanish.
// The choices are remembered and carried by a teacher's link (settings `ruby` and `text`).
// Owns: READINGS, GLOSSARY, rubyOn, textSize, TEXT_SIZES, rubyPieces, applyRuby, removeRuby,
// setRuby, setTextSize, glossaryDialog, openGlossary, startReadingSupports, the observer and the
// glossary key's listener.
// Uses: settings (readSetting, writeSetting, onSetting, shareSetting), form (wasm, formElement,
// failureDialog), failures (guarded), help (newBarDialog, closingButtons,
// openBarDialog, barDialogOpen), menus (menuOpen), layout (fit).

var READINGS = []; // [[word, reading], ...], longest first: the core's table
var GLOSSARY = null; // { languages: [{code, name}], terms: [{term, reading, zh, pt, ...}] }
var KANJI = /[\u3400-\u4DBF\u4E00-\u9FFF\uF900-\uFAFF\u3005]/;
var TEXT_SIZES = [
  { value: null, label: "標準", scale: 1 },
  { value: "large", label: "大", scale: 1.25 },
  { value: "larger", label: "特大", scale: 1.5 },
];
var rubyOn = false;
var textSize = TEXT_SIZES[0];

// The text cut by the table: [[base, reading], ...], reading "" where none is shown. Kanji the
// table cannot read stay plain (the core's tests keep every text of the program readable).
function rubyPieces(text) {
  var pieces = [];
  var plain = "";
  var at = 0;
  while (at < text.length) {
    var c = text.charAt(at);
    if (!KANJI.test(c)) {
      plain += c;
      ++at;
      continue;
    }
    var found = null;
    for (var i = 0; i < READINGS.length; ++i) {
      if (text.startsWith(READINGS[i][0], at)) {
        found = READINGS[i];
        break;
      }
    }
    if (!found) {
      plain += c;
      ++at;
      continue;
    }
    var length = 0;
    while (length < found[0].length && KANJI.test(found[0].charAt(length))) ++length;
    if (plain) pieces.push([plain, ""]);
    plain = "";
    pieces.push([text.substr(at, length), found[1]]);
    at += length;
  }
  if (plain) pieces.push([plain, ""]);
  return pieces;
}

// Whether the text under this element is shown in Japanese for the eye: not in another
// language, not visually hidden, not the inside of a ruby or of an element without text.
function takesRuby(element) {
  if (!element || element.closest("ruby, script, style, noscript, textarea, select, canvas, .visually-hidden")) {
    return false;
  }
  var language = element.closest("[lang]");
  return !language || /^ja\b/i.test(language.getAttribute("lang"));
}

function rubyText(node) {
  var text = node.nodeValue;
  if (!text || !KANJI.test(text) || !takesRuby(node.parentElement)) return;
  var pieces = rubyPieces(text);
  if (!pieces.some(function (piece) { return piece[1]; })) return;
  var fragment = document.createDocumentFragment();
  pieces.forEach(function (piece) {
    if (!piece[1]) {
      fragment.appendChild(document.createTextNode(piece[0]));
      return;
    }
    var ruby = document.createElement("ruby");
    ruby.className = "kansu-ruby";
    ruby.appendChild(document.createTextNode(piece[0]));
    var rt = document.createElement("rt");
    rt.setAttribute("aria-hidden", "true");
    rt.textContent = piece[1];
    ruby.appendChild(rt);
    fragment.appendChild(ruby);
  });
  node.parentNode.replaceChild(fragment, node);
}

function applyRuby(root) {
  if (root.nodeType === Node.TEXT_NODE) {
    rubyText(root);
    return;
  }
  if (root.nodeType !== Node.ELEMENT_NODE && root.nodeType !== Node.DOCUMENT_FRAGMENT_NODE) return;
  var walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
  var nodes = [];
  for (var node = walker.nextNode(); node; node = walker.nextNode()) nodes.push(node);
  nodes.forEach(rubyText);
}

function removeRuby(root) {
  var parents = [];
  Array.prototype.slice.call(root.querySelectorAll("ruby.kansu-ruby")).forEach(function (ruby) {
    var parent = ruby.parentNode;
    parent.replaceChild(document.createTextNode(ruby.firstChild ? ruby.firstChild.nodeValue : ""), ruby);
    if (parents.indexOf(parent) < 0) parents.push(parent);
  });
  parents.forEach(function (parent) { parent.normalize(); });
}

// Texts written later (a status, a menu opening, a dialog built, the description's rewording)
// get their readings as they appear.
var rubyObserver = new MutationObserver(function (records) {
  if (!rubyOn) return;
  records.forEach(function (record) {
    if (record.type === "characterData") {
      if (record.target.parentNode) rubyText(record.target);
      return;
    }
    Array.prototype.forEach.call(record.addedNodes, function (node) {
      if (node.parentNode) applyRuby(node);
    });
  });
});

function showReadingSupports() {
  var root = document.documentElement;
  root.classList.toggle("ruby", rubyOn);
  if (textSize.value) root.setAttribute("data-text", textSize.value);
  else root.removeAttribute("data-text");
  var rubyButton = document.getElementById("bar-ruby");
  if (rubyButton) rubyButton.setAttribute("aria-pressed", rubyOn ? "true" : "false");
  var sizeButton = document.getElementById("bar-text");
  if (sizeButton) {
    sizeButton.textContent = "文字：" + textSize.label;
    sizeButton.setAttribute("aria-label", "文字の大きさ：" + textSize.label);
  }
  // The layout measures the texts as they now are and gives the picture the room they leave.
  if (!formElement.hidden) fit();
}

function setRuby(on, remember) {
  on = !!on;
  if (on !== rubyOn) {
    rubyOn = on;
    if (on) {
      rubyObserver.observe(document.body, { childList: true, subtree: true, characterData: true });
      applyRuby(document.body);
    } else {
      rubyObserver.disconnect();
      removeRuby(document.body);
    }
  }
  if (remember) writeSetting("ruby", on ? "on" : null);
  showReadingSupports();
}

function setTextSize(value, remember) {
  var size = TEXT_SIZES.filter(function (s) { return s.value === value; })[0] || TEXT_SIZES[0];
  textSize = size;
  if (remember) writeSetting("text", size.value);
  showReadingSupports();
}

function nextTextSize() {
  var at = TEXT_SIZES.indexOf(textSize);
  setTextSize(TEXT_SIZES[(at + 1) % TEXT_SIZES.length].value, true);
}

// ---- The glossary ----

var glossaryDialog = null;

function buildGlossary() {
  var dialog = newBarDialog("glossary", "glossary-dialog", "用語集");
  var table = document.createElement("table");
  table.className = "glossary-table";
  var head = table.createTHead().insertRow();
  var headers = [["用語", "ja"], ["読み方", "ja"]].concat(GLOSSARY.languages.map(function (l) {
    return [l.name, l.code];
  }));
  headers.forEach(function (h) {
    var cell = document.createElement("th");
    cell.scope = "col";
    cell.lang = h[1];
    cell.textContent = h[0];
    head.appendChild(cell);
  });
  dialog.appendChild(table);
  closingButtons(dialog);
  return dialog;
}

// The rows, the terms of the picture on the screen first (under their own heading row).
function fillGlossary(dialog) {
  var shown = [];
  guarded(function () { shown = JSON.parse(wasm.UTF8ToString(wasm._kansu_shown_terms())); });
  var table = dialog.querySelector("table");
  Array.prototype.slice.call(table.tBodies).forEach(function (body) { body.remove(); });
  var codes = GLOSSARY.languages.map(function (l) { return l.code; });
  var keys = ["zh", "pt", "fil", "vi", "en", "es"];
  var group = function (title, terms, className) {
    var body = table.createTBody();
    body.className = className;
    var heading = body.insertRow();
    var cell = document.createElement("th");
    cell.scope = "rowgroup";
    cell.colSpan = 2 + keys.length;
    cell.textContent = title;
    heading.appendChild(cell);
    terms.forEach(function (term) {
      var row = body.insertRow();
      row.className = "glossary-term";
      var name = document.createElement("th");
      name.scope = "row";
      name.textContent = term.term;
      row.appendChild(name);
      var reading = row.insertCell();
      reading.className = "glossary-reading";
      reading.textContent = term.reading;
      keys.forEach(function (key, index) {
        var translation = row.insertCell();
        translation.lang = codes[index];
        translation.textContent = term[key];
      });
    });
  };
  var onScreen = GLOSSARY.terms.filter(function (t) { return shown.indexOf(t.term) >= 0; });
  var others = GLOSSARY.terms.filter(function (t) { return shown.indexOf(t.term) < 0; });
  group("この画面の用語", onScreen, "glossary-shown");
  if (others.length) group("ほかの用語", others, "glossary-others");
}

function openGlossary() {
  if (!wasm || !GLOSSARY) return;
  if (!glossaryDialog) glossaryDialog = buildGlossary();
  fillGlossary(glossaryDialog);
  if (!glossaryDialog.open) openBarDialog(glossaryDialog);
}

// F2 opens the glossary, as on the desktop.
document.addEventListener("keydown", function (event) {
  if (event.key !== "F2" || event.ctrlKey || event.metaKey || event.altKey) return;
  if (!wasm || failureDialog.open || barDialogOpen() || menuOpen()) return;
  event.preventDefault();
  openGlossary();
});

// The link carries the choices; a change from elsewhere (a link opened in this page) is shown.
var readingsStarted = false;
shareSetting("ruby", ["on"]);
shareSetting("text", ["large", "larger"]);
onSetting("ruby", function (value) { if (readingsStarted) setRuby(value === "on", false); });
onSetting("text", function (value) { if (readingsStarted) setTextSize(value, false); });

// Called when the module has started: the core's tables, then the remembered choices (or the
// link's).
function startReadingSupports() {
  guarded(function () {
    READINGS = JSON.parse(wasm.UTF8ToString(wasm._kansu_word_readings()));
    GLOSSARY = JSON.parse(wasm.UTF8ToString(wasm._kansu_glossary()));
  });
  readingsStarted = true;
  var size = readSetting("text");
  textSize = TEXT_SIZES.filter(function (s) { return s.value === size; })[0] || TEXT_SIZES[0];
  setRuby(readSetting("ruby") === "on", false);
}
