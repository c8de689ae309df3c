// The form: built from its description, the menu bar's items aside (menus.js builds them); the
// page's elements and the state the rooms share.
// Owns: FORM (the description), SURFACE_WIDTH/HEIGHT, FORM_WIDTH/HEIGHT, MENU, the elements
// (formElement, menuBar, popupLayer, grab, image1, context, statusElement, failureDialog,
// radios), wasm (the started module, null until then), redrawPending, hasPicture, pictureData,
// pictureAddress, warmingUp, afterRest.
// Uses nothing of the other rooms.

// The form's description, written into the page at build time by the core (app/form_layout.h):
// the title, the menu tree, the choice buttons and the drawing area with their places and
// sizes, and the client area's size. Nothing of the form is written here.
var FORM = JSON.parse(document.getElementById("kansu-form").textContent);

var SURFACE_WIDTH = FORM.drawingArea.width; // the drawing area's surface is its size
var SURFACE_HEIGHT = FORM.drawingArea.height;
var MENU_BAR_HEIGHT = 20; // the page's menu bar (page.css)
var FORM_WIDTH = FORM.clientWidth;
var FORM_HEIGHT = MENU_BAR_HEIGHT + FORM.clientHeight;

// The menu tree; an item's command is kansu_menu's number.
var MENU = FORM.menuBar;

var CHOICE_GROUP_NAME = "表示するもの";

var formElement = document.getElementById("form1");
var menuBar = document.getElementById("MainMenu1");
var popupLayer = document.getElementById("popups");
var grab = document.getElementById("grab");
var statusElement = document.getElementById("status");
var failureDialog = document.getElementById("failure");

// Places and sizes go to the style as custom properties (page.css says which), so that the
// page's other arrangements can still move what they move.
function setPixels(element, values) {
  Object.keys(values).forEach(function (name) {
    element.style.setProperty("--" + name, values[name] + "px");
  });
}

setPixels(formElement, {
  "form-width": FORM_WIDTH, "form-height": FORM_HEIGHT,
  "client-width": FORM.clientWidth, "client-height": FORM.clientHeight,
  "area-left": FORM.drawingArea.left, "area-top": FORM.drawingArea.top,
  "area-width": FORM.drawingArea.width, "area-height": FORM.drawingArea.height,
});
var clientElement = formElement.querySelector(".client");

// The choice buttons, in the form's order (their indices are the form's); their captions come
// from the form when it starts.
var radios = FORM.choices.map(function (choice) {
  var label = document.createElement("label");
  label.className = "choice";
  setPixels(label, { left: choice.left, top: choice.top, width: choice.width, height: choice.height });
  var radio = document.createElement("input");
  radio.type = "radio";
  radio.name = "choice";
  radio.id = choice.id;
  radio.checked = choice.checked;
  // The form's check, not the browser's memory of it, after Back or a reload.
  radio.setAttribute("autocomplete", "off");
  label.appendChild(radio);
  label.appendChild(document.createElement("span"));
  return radio;
});

// The drawing area: the canvas holds the surface's pixels, one canvas pixel for each. It takes
// the focus (click or Tab) for the keyboard pointer.
var image1 = document.createElement("canvas");
image1.id = "image1";
image1.width = SURFACE_WIDTH;
image1.height = SURFACE_HEIGHT;
image1.tabIndex = FORM.drawingArea.tabOrder >= 0 ? 0 : -1;
// An application to a screen reader, so that its arrow keys reach the keyboard pointer rather
// than the screen reader's reading; named, and described by the picture's words.
image1.setAttribute("role", "application");
image1.setAttribute("aria-label", "描画領域");
image1.setAttribute("aria-describedby", "picture-description");
var context = image1.getContext("2d");

// The order of the elements is the tab order; the page's own elements of the client area (the
// reduced picture right after the drawing area, the messages) stay after them.
var pageElements = clientElement.firstElementChild;
var controls = FORM.choices.map(function (choice, index) {
  return { element: radios[index].parentElement, order: choice.tabOrder };
});
controls.push({ element: image1, order: FORM.drawingArea.tabOrder });
controls.sort(function (a, b) { return (a.order < 0) - (b.order < 0) || a.order - b.order; });
controls.forEach(function (control) { clientElement.insertBefore(control.element, pageElements); });
// The choice buttons are one named group for a screen reader (in their tab order; the group
// takes no room: each button keeps its place in the client area).
var choiceGroup = document.createElement("div");
choiceGroup.className = "choices";
choiceGroup.setAttribute("role", "radiogroup");
choiceGroup.setAttribute("aria-label", CHOICE_GROUP_NAME);
clientElement.insertBefore(choiceGroup, radios[0].parentElement);
controls.forEach(function (control) {
  if (control.element !== image1) choiceGroup.appendChild(control.element);
});

var wasm = null; // the started module
// While the module runs the warm-up: its calls into the page come from a form that nothing
// shows, and the page ignores them (a failure aside).
var warmingUp = false;
var redrawPending = false;
var hasPicture = false;
var pictureData = null; // the picture's ImageData and its address in the module's memory
var pictureAddress = 0;

// A call made once the pointer has rested: `ms()` milliseconds after the last restart(), none
// after cancel(). A movement only moves the call's time on; the one timer pending is set again
// for what is left when it fires early, so that a moving pointer sets and clears no timer on each
// movement (two calls after a rest, each set again on every movement, cost about as much as the
// canvas's part of the copy of a redraw).
function afterRest(ms, call) {
  var due = -1; // when the call is to be made (performance.now()); -1: none
  var timer = 0;
  var fire = function () {
    timer = 0;
    if (due < 0) return;
    var left = due - performance.now();
    if (left > 0) {
      timer = setTimeout(fire, left);
      return;
    }
    due = -1;
    call();
  };
  return {
    restart: function () {
      var wait = ms();
      due = performance.now() + wait;
      if (!timer) timer = setTimeout(fire, wait);
    },
    cancel: function () { due = -1; },
  };
}
