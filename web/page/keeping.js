// Keeping the picture: Ctrl+S saves it as a PNG file, Ctrl+C copies it to the clipboard; the
// outcome is shown in the status line.
// Owns: NO_CLIPBOARD, pictureName, statusTimer, showStatus, savePicture, descriptionChunk,
// withDescription, saveFile, copyPicture.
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
  var chunk = descriptionChunk();
  image1.toBlob(function (blob) {
    if (!blob) {
      showStatus("画像を作れませんでした。");
      return;
    }
    withDescription(blob, chunk, function (described) { saveFile(described, name); });
  }, "image/png");
}

// The module's text chunk with the picture's description in words (bytes), or null.
function descriptionChunk() {
  var chunk = null;
  guarded(function () {
    var address = wasm._kansu_picture_description_chunk();
    var size = wasm._kansu_picture_description_chunk_size();
    if (address && size > 0) chunk = wasm.HEAPU8.slice(address, address + size);
  });
  return chunk;
}

// The PNG with the chunk inserted after its header (signature 8 bytes, header chunk 25), as
// kansu-render and the desktop write it; the PNG as it is where the bytes are not as expected.
function withDescription(blob, chunk, done) {
  if (!chunk || typeof blob.arrayBuffer !== "function") {
    done(blob);
    return;
  }
  blob.arrayBuffer().then(function (buffer) {
    var bytes = new Uint8Array(buffer);
    var header = String.fromCharCode.apply(null, bytes.subarray(12, 16));
    if (bytes.length < 33 || bytes[0] !== 0x89 || header !== "IHDR") {
      done(blob);
      return;
    }
    done(new Blob([bytes.subarray(0, 33), chunk, bytes.subarray(33)], { type: "image/png" }));
  }, function () { done(blob); });
}

function saveFile(blob, name) {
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
