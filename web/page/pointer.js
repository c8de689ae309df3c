// The pointer on the drawing area: mouse, touch and pen passed on as the window's movements and
// releases, in surface pixels.
// Owns: surfacePoint, toInt32, moveTo, releaseAt, the held buttons (pressed), the drawing
// area's pointer listeners.
// Uses: form (wasm, image1, the surface's size), failures (guarded).

// A position of a pointer event as a surface pixel: the canvas may be scaled, and a captured
// pointer may be far outside it (negative positions included).
function surfacePoint(event) {
  var rect = image1.getBoundingClientRect();
  var x = Math.floor((event.clientX - rect.left) * SURFACE_WIDTH / rect.width);
  var y = Math.floor((event.clientY - rect.top) * SURFACE_HEIGHT / rect.height);
  return { x: toInt32(x), y: toInt32(y) };
}

function toInt32(v) {
  if (!(v === v)) return 0;
  return Math.max(-2147483648, Math.min(2147483647, v));
}

function moveTo(point) {
  guarded(function () { wasm._kansu_mouse_move(point.x, point.y); });
}

function releaseAt(button, point) {
  guarded(function () { wasm._kansu_mouse_up(button, point.x, point.y); });
}

// Buttons held after a press on the drawing area, by pointer: only their releases count, as
// on the desktop, where the release goes to the control that got the press.
var pressed = new Map();
var BUTTON_BITS = { 0: 1, 1: 4, 2: 2 };

function pageButton(button) {
  return button === 1 || button === 2 ? button : 0; // pen eraser and others count as left
}

image1.addEventListener("pointerdown", function (event) {
  if (!wasm || !event.isPrimary) return;
  var held = pressed.get(event.pointerId) || 0;
  pressed.set(event.pointerId, held | (BUTTON_BITS[event.button] || 1));
  if (event.button === 0) {
    // The pointer stays captured while the left button (or the finger, or the pen's tip) is
    // held: movements and the release keep coming when it leaves the area.
    try { image1.setPointerCapture(event.pointerId); } catch (e) { /* already gone */ }
  }
  if (event.pointerType !== "mouse") {
    // A finger or a pen touching down is where the drag starts: a movement there.
    moveTo(surfacePoint(event));
  }
  if (event.pointerType === "mouse") image1.focus({ preventScroll: true });
});

image1.addEventListener("pointermove", function (event) {
  if (!wasm || !event.isPrimary) return;
  var point = surfacePoint(event);
  // A second mouse button released while another is still held comes as a movement.
  if (event.button >= 0 && pressed.has(event.pointerId)) {
    var bit = BUTTON_BITS[event.button] || 1;
    var held = pressed.get(event.pointerId);
    if ((held & bit) && !(event.buttons & bit)) {
      pressed.set(event.pointerId, held & ~bit);
      moveTo(point);
      releaseAt(pageButton(event.button), point);
      return;
    }
    if (!(held & bit) && (event.buttons & bit)) pressed.set(event.pointerId, held | bit);
  }
  moveTo(point);
});

image1.addEventListener("pointerup", function (event) {
  if (!wasm || !event.isPrimary) return;
  var held = pressed.get(event.pointerId) || 0;
  pressed.delete(event.pointerId);
  var bit = BUTTON_BITS[event.button] || 1;
  if (!(held & bit)) return; // pressed elsewhere: not ours
  releaseAt(event.pointerType === "touch" ? 0 : pageButton(event.button), surfacePoint(event));
});

image1.addEventListener("pointercancel", function (event) {
  pressed.delete(event.pointerId);
});

image1.addEventListener("contextmenu", function (event) { event.preventDefault(); });
