// Help: the keys and the gestures of the page, in Japanese, in one dialog opened from the bar,
// by F1 anywhere and by "?" on the drawing area. Closed by Escape or its button; the focus goes
// back where it was.
// Owns: HELP_SECTIONS, helpDialog, newBarDialog, closingButtons, buildHelp, openBarDialog, openHelp, barDialogOpen, the help
// keys' listeners.
// Uses: form (wasm, image1, failureDialog), menus (menuOpen).

// What each key or gesture does, by section: [what the user does, what happens].
var HELP_SECTIONS = [
  { title: "描画領域", rows: [
    ["マウスを動かす", "絵がマウスの位置に合わせて変わります。"],
    ["クリック", "２次関数の表示では、範囲（幅・端・位置）が変わります。次に動かしたときに絵に表れます。"],
    ["指やペンでなぞる", "マウスを動かしたときと同じです。"],
    ["指やペンで軽くたたく", "クリックと同じです。"],
    ["Tab", "選択ボタン、描画領域、道具のボタンへ順に移ります。"],
    ["矢印キー（描画領域で）", "位置を 1 画素動かします。Shift を押しながらなら 10 画素です。"],
    ["Enter、Space（描画領域で）", "その位置でクリックします。"],
    ["F1、?（描画領域で）", "この説明を開きます。Esc で閉じます。"],
    ["読み上げ", "スクリーンリーダーは、表示を選んだときと、動かしたあとで止まったときに、絵の説明（定義域と軸、最大値・最小値をとる所、角度や値）を読み上げます。"],
    ["F4、説明を読む", "絵の説明をもう一度読み上げます。"] ] },
  { title: "メニュー", rows: [
    ["Alt+P、Alt+S", "「２次関数の最大・最小」「三角関数のグラフ」のメニューを開きます。"],
    ["Alt", "メニューバーを選びます。もう一度押すと戻ります。"],
    ["矢印キー、Enter、Esc", "メニューの中を動く、選ぶ、閉じる。下線の文字のキーでも選べます。"] ] },
  { title: "絵とリンク（道具のボタン）", rows: [
    ["PNG 保存、Ctrl+S", "絵を PNG ファイルとして保存します。"],
    ["SVG 保存", "印刷しても線がぼやけない SVG ファイルとして保存します。"],
    ["絵をコピー、Ctrl+C", "絵をクリップボードにコピーします（ブラウザーが許すとき）。"],
    ["リンクをコピー", "今の絵を開くリンク（アドレス）をコピーします。"],
    ["QR コード", "今の絵を開くリンクを QR コードで大きく表示します。生徒の端末のカメラで読み取れます。"],
    ["全画面", "画面全体に表示します。Esc で戻ります。"] ] },
  { title: "ライセンス", rows: [
    ["kansu", "MIT ライセンスのフリーソフトウェアです。だれでも使う、コピーする、変更することができます。"],
    ["文字（フォント）", "IPAゴシックから作ったもので、IPA フォントライセンス v1.0 で使えます。"],
    ["QR コード", "qrcode-generator（Kazuhiko Arase、MIT ライセンス）で作ります。"] ] },
];

var helpDialog = null;

// A modal dialog of the bar with its title (read first when it opens, not scrolled to its last
// button); the caller adds its content and then closingButtons().
function newBarDialog(id, className, titleText) {
  var dialog = document.createElement("dialog");
  dialog.id = id;
  dialog.className = "bar-dialog " + className;
  dialog.setAttribute("aria-labelledby", id + "-title");
  var title = document.createElement("h2");
  title.id = id + "-title";
  title.textContent = titleText;
  title.tabIndex = -1;
  title.autofocus = true;
  dialog.appendChild(title);
  return dialog;
}

// The dialog's closing button, at its end; the dialog goes into the page.
function closingButtons(dialog) {
  var buttons = document.createElement("form");
  buttons.method = "dialog";
  buttons.className = "bar-dialog-buttons";
  var close = document.createElement("button");
  close.value = "close";
  close.textContent = "閉じる";
  buttons.appendChild(close);
  dialog.appendChild(buttons);
  document.body.appendChild(dialog);
}

function buildHelp() {
  var dialog = newBarDialog("help", "help-dialog", "使い方（キーと操作）");
  HELP_SECTIONS.forEach(function (section) {
    var heading = document.createElement("h3");
    heading.textContent = section.title;
    dialog.appendChild(heading);
    var list = document.createElement("dl");
    section.rows.forEach(function (row) {
      var term = document.createElement("dt");
      term.textContent = row[0];
      var text = document.createElement("dd");
      text.textContent = row[1];
      list.appendChild(term);
      list.appendChild(text);
    });
    dialog.appendChild(list);
  });
  closingButtons(dialog);
  return dialog;
}

// Opens a modal dialog of the bar; the focus goes back to where it was when it closes.
function openBarDialog(dialog) {
  var before = document.activeElement;
  dialog.addEventListener("close", function restore() {
    dialog.removeEventListener("close", restore);
    if (before && typeof before.focus === "function") before.focus({ preventScroll: true });
  });
  if (typeof dialog.showModal === "function") dialog.showModal();
  else dialog.setAttribute("open", "");
}

function openHelp() {
  if (!helpDialog) helpDialog = buildHelp();
  if (!helpDialog.open) openBarDialog(helpDialog);
}

// While a dialog of the bar is open, the page's own keys (Ctrl+S, Alt and the menus) rest.
function barDialogOpen() {
  return !!document.querySelector("dialog.bar-dialog[open]");
}

// F1 anywhere (the browser's own help would open instead), "?" on the drawing area.
function helpKey(event) {
  if (!wasm || failureDialog.open || barDialogOpen() || menuOpen()) return;
  if (event.ctrlKey || event.metaKey || event.altKey) return;
  if (event.key === "F1" || (event.key === "?" && event.currentTarget === image1)) {
    event.preventDefault();
    openHelp();
  }
}
document.addEventListener("keydown", helpKey);
image1.addEventListener("keydown", helpKey);
