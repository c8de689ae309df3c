// The choice buttons: a button checked by the user runs the form's choice handler.
// Owns: the radios' change listeners.
// Uses: form (wasm, radios), failures (guarded).

radios.forEach(function (radio, index) {
  // "change" fires only when the check moves to this button: the handler runs exactly then.
  radio.addEventListener("change", function () {
    if (radio.checked && wasm) guarded(function () { wasm._kansu_check_choice(index); });
  });
});
