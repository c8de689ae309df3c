// The choice buttons: a button checked by the user runs the form's choice handler.
// Owns: the radios' change listeners, showFormsChoice and its pageshow listener, keepAsDefault,
// the keyboard-used mark of the form (the focus ring's, page.css).
// Uses: form (wasm, radios, formElement), failures (guarded).

// The buttons shown checked are the form's, whatever the browser restored into them (a page
// kept for Back, form controls refilled on a reload).
function showFormsChoice() {
  if (!wasm) return;
  var checked = wasm._kansu_checked_choice();
  radios.forEach(function (radio, index) { radio.checked = index === checked; });
  keepAsDefault(checked);
}

// WebKit puts the buttons (marked autocomplete="off") back to their default check some time
// after it shows a page again from its back-forward cache, once the user has clicked one: the
// default is kept the form's check, so that what it puts back is the form's choice too.
function keepAsDefault(checked) {
  radios.forEach(function (radio, index) { radio.defaultChecked = index === checked; });
}

window.addEventListener("pageshow", showFormsChoice);

radios.forEach(function (radio, index) {
  // "change" fires only when the check moves to this button: the handler runs exactly then.
  radio.addEventListener("change", function () {
    if (radio.checked && wasm) {
      guarded(function () { wasm._kansu_check_choice(index); });
      keepAsDefault(wasm._kansu_checked_choice());
    }
  });
});

// The first button has the focus from the start, as in the window, but shows no ring for it
// (on a touch screen least of all): the ring shows once the keyboard is used, and goes again
// with the next press of a pointer, as the browsers' own focus rings do.
document.addEventListener("keydown", function (event) {
  if (event.key === "Alt" || event.key === "Control" || event.key === "Shift" || event.key === "Meta") return;
  formElement.classList.add("keyboard-used");
}, true);
document.addEventListener("pointerdown", function () {
  formElement.classList.remove("keyboard-used");
}, true);
