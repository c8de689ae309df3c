// The pointer on the drawing area: mouse, touch and pen passed on as the window's movements and
// releases, in surface pixels, followed at the document level.
// Owns: surfacePoint, zoomedDevicePlace, toInt32, onSurface, moveTo, releaseAt, the contacts on
// the area, the document's pointer listeners, TAP_DISTANCE, TAP_TIME.
// Uses: form (wasm, image1, the surface's size), failures (guarded), menus (menuOpen), layout
// (layout, pictureAlong: the size the picture is shown at); the module's pointer rule
// (kansu_pointer_*).

// A position of a pointer event as a surface pixel: the picture pixel shown under it, by the
// layout's rule (layout.js pictureAlong), from its place in device pixels; a captured pointer
// may be far outside the area (negative positions included).
function surfacePoint(event) {
  var rect = image1.getBoundingClientRect();
  var ratio = layout.ratio || 1;
  var shownWidth = layout.width || Math.round(rect.width * ratio);
  var shownHeight = layout.height || Math.round(rect.height * ratio);
  var device = layout.zoomHidden ? zoomedDevicePlace(event, ratio) : { x: null, y: null };
  var atX = device.x !== null ? device.x - Math.round(rect.left * ratio) : (event.clientX - rect.left) * ratio;
  var atY = device.y !== null ? device.y - Math.round(rect.top * ratio) : (event.clientY - rect.top) * ratio;
  var x = pictureAlong(atX, shownWidth, SURFACE_WIDTH);
  var y = pictureAlong(atY, shownHeight, SURFACE_HEIGHT);
  return { x: toInt32(x), y: toInt32(y) };
}

// WebKit's zoom (layout.js deviceRatio) hides the device pixel under the pointer: its events
// give whole CSS pixels, each 1.44 device pixels at 144%, so one position stands for one or two
// device pixels. Their screen position is not zoomed, though: times devicePixelRatio it is the
// device pixel. What is missing is where the page starts on the screen, in device pixels, a
// whole number along each axis: each event of the user's says it lies in (screen - (client + 1)
// * ratio, screen - client * ratio], and the events together leave one. Until they do, and for
// any event that is not the user's own, the CSS pixel's corner stands for the position along
// that axis (null), as in every other case; and while the page is pinched larger, whose
// scale the screen's positions carry and the page's do not. Learned again when the zoom or the
// window's place changes, or when an event contradicts what was learned.
var pageOnScreen = null;

function zoomedDevicePlace(event, ratio) {
  var screenRatio = window.devicePixelRatio || 1;
  var pinched = window.visualViewport && Math.abs(window.visualViewport.scale - 1) > 1e-9;
  if (!event.isTrusted || pinched || event.clientX !== Math.floor(event.clientX) ||
      event.clientY !== Math.floor(event.clientY) || !isFinite(event.screenX) || !isFinite(event.screenY)) {
    return { x: null, y: null };
  }
  var screenX = event.screenX * screenRatio;
  var screenY = event.screenY * screenRatio;
  // A thousandth of a pixel wider on each side: WebKit's own arithmetic puts a device pixel on
  // a CSS pixel's very edge (36 at 1.44 is 25 CSS pixels) into the pixel before it.
  var along = function (screen, client) {
    return [Math.floor(screen - (client + 1) * ratio - 1e-3) + 1, Math.floor(screen - client * ratio + 1e-3)];
  };
  var x = along(screenX, event.clientX);
  var y = along(screenY, event.clientY);
  var known = pageOnScreen;
  if (known && known.ratio === ratio && known.windowX === window.screenX && known.windowY === window.screenY) {
    x = [Math.max(x[0], known.x[0]), Math.min(x[1], known.x[1])];
    y = [Math.max(y[0], known.y[0]), Math.min(y[1], known.y[1])];
    if (x[0] > x[1] || y[0] > y[1]) {
      // Contradicted: learned again from this event alone.
      x = along(screenX, event.clientX);
      y = along(screenY, event.clientY);
    }
  }
  pageOnScreen = { ratio: ratio, windowX: window.screenX, windowY: window.screenY, x: x, y: y };
  return { x: x[0] === x[1] ? screenX - x[0] : null, y: y[0] === y[1] ? screenY - y[0] : null };
}

function toInt32(v) {
  if (!(v === v)) return 0;
  return Math.max(-2147483648, Math.min(2147483647, v));
}

function onSurface(point) {
  return point.x >= 0 && point.x < SURFACE_WIDTH && point.y >= 0 && point.y < SURFACE_HEIGHT;
}

function moveTo(point) {
  guarded(function () { wasm._kansu_mouse_move(point.x, point.y); });
}

function releaseAt(button, point) {
  guarded(function () { wasm._kansu_mouse_up(button, point.x, point.y); });
}

// ---- Pointer input ----
//
// A mouse hovers and clicks as on the desktop, through the one rule of the window and the page
// (app/pointer_capture.h, in the module): only the left button captures, so while it is held
// after a press on the drawing area its movements and its release arrive wherever they are; a
// right or middle release arrives only over the area, and only after a press there; a release
// whose press was elsewhere never arrives; a lost capture leaves nothing behind. A pen's barrel
// button is the right button, a hovering pen a hovering mouse.
//
// A finger or a pen's tip cannot hover, so its contact is the pointer moving over the area, as
// a hovering mouse: every movement redraws, and lifting it after a drag releases nothing. A
// tap (lifted within TAP_DISTANCE CSS pixels of where it touched and within TAP_TIME ms) is a
// click: a movement to it and a left release there.
//
// Everything is followed at the document: WebKit sends a captured pen's movements and lift to
// <html>, and a finger that touches down beside the area and slides onto it arrives there.
//
// One contact is followed at a time: the first that touches down on the area or slides onto it,
// whether or not the browser calls it primary (a thumb resting on the margin is the primary
// pointer, and the finger exploring the picture is not). The others are left alone.
var TAP_DISTANCE = 10;
var TAP_TIME = 500;
var BUTTON_BITS = { 0: 1, 1: 4, 2: 2 }; // the page's button numbers as PointerEvent.buttons bits

// Contacts (a finger, a pen's tip) that touched down on the area, by pointer.
var contacts = new Map();

function isContact(event) {
  // The eraser end (button 5) touching down is the tip too.
  return event.pointerType === "touch" ||
    (event.pointerType === "pen" && (event.button === 0 || event.button === 5 ||
      (event.button === -1 && contacts.has(event.pointerId))));
}

function pageButton(button) {
  return button === 1 || button === 2 ? button : 0; // a pen's eraser and others count as left
}

// Whether an event happened over the area's pixels, with nothing over them.
function overArea(event, point) {
  return event.target === image1 && onSurface(point) && !menuOpen();
}

function distanceFromStart(contact, event) {
  return Math.abs(event.clientX - contact.x) + Math.abs(event.clientY - contact.y);
}

document.addEventListener("pointerdown", function (event) {
  var onArea = event.target === image1;
  if (!onArea && event.pointerType !== "mouse" && event.target.hasPointerCapture &&
      event.target.hasPointerCapture(event.pointerId)) {
    // A finger's or a pen's implicit capture would keep its movements from the area it slides
    // onto.
    event.target.releasePointerCapture(event.pointerId);
  }
  if (!wasm) return;
  var point = surfacePoint(event);
  if (isContact(event)) {
    if (!onArea || contacts.size > 0) return;
    contacts.set(event.pointerId, { x: event.clientX, y: event.clientY, time: event.timeStamp, dragged: false });
    try { image1.setPointerCapture(event.pointerId); } catch (e) { /* gone, or not a real pointer */ }
    moveTo(point); // where the exploration starts
    return;
  }
  if (!event.isPrimary) return;
  wasm._kansu_pointer_press(pageButton(event.button), onArea && onSurface(point) ? 1 : 0);
  if (onArea && wasm._kansu_pointer_captured()) {
    try { image1.setPointerCapture(event.pointerId); } catch (e) { /* gone, or not a real pointer */ }
  }
  if (onArea && event.pointerType === "mouse") image1.focus({ preventScroll: true });
}, true);

document.addEventListener("pointermove", function (event) {
  if (!wasm) return;
  var point = surfacePoint(event);
  var contact = contacts.get(event.pointerId);
  if (contact) {
    if (!contact.dragged && distanceFromStart(contact, event) > TAP_DISTANCE) contact.dragged = true;
    moveTo(point);
    return;
  }
  if (event.pointerType === "touch") {
    // A finger that slides onto the area from beside it is followed from there, when no other
    // is; a finger elsewhere is nothing to the area.
    if (contacts.size === 0 && event.buttons !== 0 && overArea(event, point)) {
      contacts.set(event.pointerId, { x: event.clientX, y: event.clientY, time: event.timeStamp, dragged: true });
      moveTo(point);
    }
    return;
  }
  if (!event.isPrimary) return;
  var over = overArea(event, point) ? 1 : 0;
  if (event.button >= 0 && event.pointerType !== "touch") {
    // A button pressed or released while another is held comes as a movement.
    var bit = BUTTON_BITS[event.button] || 1;
    if (event.buttons & bit) {
      wasm._kansu_pointer_press(pageButton(event.button), over);
    } else {
      guarded(function () { wasm._kansu_pointer_move(point.x, point.y, over, event.buttons | bit); });
      guarded(function () { wasm._kansu_pointer_release(pageButton(event.button), point.x, point.y, over); });
      return;
    }
  }
  guarded(function () { wasm._kansu_pointer_move(point.x, point.y, over, event.buttons); });
}, true);

document.addEventListener("pointerup", function (event) {
  if (!wasm) return;
  var point = surfacePoint(event);
  if (event.pointerType === "touch" || contacts.has(event.pointerId)) {
    var contact = contacts.get(event.pointerId);
    contacts.delete(event.pointerId);
    if (contact && !contact.dragged && event.timeStamp - contact.time <= TAP_TIME &&
        distanceFromStart(contact, event) <= TAP_DISTANCE) {
      moveTo(point);
      releaseAt(0, point);
    }
    return;
  }
  if (!event.isPrimary) return;
  var over = overArea(event, point) ? 1 : 0;
  guarded(function () {
    wasm._kansu_pointer_release(pageButton(event.button), point.x, point.y, over);
  });
}, true);

document.addEventListener("pointercancel", function (event) {
  // The browser took the pointer (a gesture, a lost window): nothing is released.
  if (contacts.has(event.pointerId)) contacts.delete(event.pointerId);
  else if (wasm && event.pointerType !== "touch" && event.isPrimary) wasm._kansu_pointer_lost();
}, true);

image1.addEventListener("lostpointercapture", function (event) {
  // After a release nothing is held; otherwise the capture was taken away mid-press. A contact
  // is still followed (WebKit loses a pen's capture and goes on sending its events).
  if (wasm && !contacts.has(event.pointerId) && wasm._kansu_pointer_captured()) wasm._kansu_pointer_lost();
});

image1.addEventListener("contextmenu", function (event) { event.preventDefault(); });
