// The choice buttons: a button checked by the user runs the form's choice handler.
// Owns: the radios' change listeners, showFormsChoice and its pageshow listener.
// Uses: form (wasm, radios), failures (guarded).

// The buttons shown checked are the form's, whatever the browser restored into them (a page
// kept for Back, form controls refilled on a reload).
function showFormsChoice() {
  if (!wasm) return;
  var checked = wasm._kansu_checked_choice();
  radios.forEach(function (radio, index) { radio.checked = index === checked; });
}

window.addEventListener("pageshow", showFormsChoice);

radios.forEach(function (radio, index) {
  // "change" fires only when the check moves to this button: the handler runs exactly then.
  radio.addEventListener("change", function () {
    if (radio.checked && wasm) guarded(function () { wasm._kansu_check_choice(index); });
  });
});
