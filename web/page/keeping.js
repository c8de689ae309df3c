// Keeping the picture: Ctrl+S saves it as a PNG file, Ctrl+C copies it to the clipboard; the
// outcome is shown in the status line.
// Owns: NO_CLIPBOARD, pictureName, statusTimer, showStatus, savePicture, copyPicture.
// Uses: form (wasm, image1, statusElement, hasPicture), failures (guarded).

var NO_CLIPBOARD = "このページからは画像をクリップボードにコピーできません" +
  "（ファイルから開いたページや、対応していないブラウザーでは許されていません）。" +
  "Ctrl+S で PNG ファイルとして保存してください。";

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
