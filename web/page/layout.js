// The layout: the form scaled to fit the browser's window.
// Owns: fit and its resize listener.
// Uses: form (formElement, FORM_WIDTH, FORM_HEIGHT), bar (placeBar).

// The page fills the browser's window, keeping its proportions. A whole number of device
// pixels per surface pixel keeps every pixel the same size; it is used when it loses no more
// than a quarter of the size that fits, otherwise the page takes the whole size that fits.
function fit() {
  var width = document.documentElement.clientWidth || window.innerWidth;
  var height = document.documentElement.clientHeight || window.innerHeight;
  var ratio = window.devicePixelRatio || 1;
  var fits = Math.min(width / FORM_WIDTH, height / FORM_HEIGHT);
  var device = fits * ratio;
  var whole = Math.floor(device);
  var scale = whole >= 1 && whole / device >= 0.75 ? whole / ratio : fits;
  var left = Math.max(0, Math.floor((width - FORM_WIDTH * scale) / 2));
  var top = Math.max(0, Math.floor((height - FORM_HEIGHT * scale) / 2));
  formElement.style.transform = "translate(" + left + "px," + top + "px) scale(" + scale + ")";
  // The bar takes the room the form leaves.
  placeBar();
}

window.addEventListener("resize", fit);
