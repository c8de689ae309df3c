// A run of random mouse, touch, pen and keyboard input on the page (headless Chromium): no
// console error, no failure dialog, no request, and WebAssembly memory that stops growing after
// the first seconds.
//
// Usage: node web/tests/fuzz.mjs [SECONDS]   (KANSU_PAGE names the page; KANSU_FUZZ_SEED
// repeats a run)
import { launch, openPage } from "./browser.mjs";
import { PAGE } from "./support.mjs";

const seconds = Number(process.argv[2] || 60);
const seed = Number(process.env.KANSU_FUZZ_SEED || Date.now() % 2147483647) >>> 0;
const WARM_UP_MS = 5000;

// A small seeded generator (mulberry32), so a failing run can be repeated.
let state = seed;
function random() {
  state = (state + 0x6d2b79f5) >>> 0;
  let t = state;
  t = Math.imul(t ^ (t >>> 15), t | 1);
  t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
  return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
}
const pick = (list) => list[Math.floor(random() * list.length)];
const between = (low, high) => low + random() * (high - low);

const KEYS = [
  "ArrowLeft", "ArrowRight", "ArrowUp", "ArrowDown", "Enter", "Space", "Tab", "Escape", "Alt",
  "Digit1", "Digit2", "Digit3", "KeyD", "KeyU", "KeyS", "KeyC", "KeyT", "KeyP", "KeyX",
];
const SIZES = [[1024, 768], [1920, 1080], [800, 600], [1600, 1350], [600, 900], [746, 652]];

function fail(message) {
  throw new Error(`${message} (seed ${seed}; KANSU_FUZZ_SEED=${seed} repeats the run)`);
}

const browser = await launch();
let failed = false;
try {
  const { page, record } = await openPage(browser, PAGE(), { width: 1024, height: 768, hasTouch: true });
  const client = await page.target().createCDPSession();
  let size = [1024, 768];
  const point = () => [between(-60, size[0] + 60), between(-60, size[1] + 60)];
  const onArea = async () => {
    const r = await page.evaluate(() => {
      const b = document.getElementById("image1").getBoundingClientRect();
      return [b.left, b.top, b.width, b.height];
    });
    return [r[0] + random() * r[2], r[1] + random() * r[3]];
  };
  const anywhere = async () => (random() < 0.7 ? onArea() : point());

  const actions = [
    // The mouse hovering, pressing, dragging and releasing any of its buttons.
    async () => {
      const [x, y] = await anywhere();
      await page.mouse.move(x, y, { steps: 1 + Math.floor(random() * 4) });
    },
    async () => {
      const button = pick(["left", "left", "left", "right", "middle"]);
      const [x, y] = await anywhere();
      await page.mouse.move(x, y);
      await page.mouse.down({ button });
      for (let i = Math.floor(random() * 5); i > 0; --i) {
        const [u, v] = point();
        await page.mouse.move(u, v);
      }
      await page.mouse.up({ button });
    },
    // The menus and the choice buttons, clicked.
    async () => {
      const targets = await page.$$(".menubar-item, .popup-item, .choice");
      if (targets.length) await pick(targets).click().catch(() => {});
    },
    // A finger: down, dragged (also out of the area), lifted.
    async () => {
      const [x, y] = await anywhere();
      await page.touchscreen.touchStart(x, y);
      for (let i = Math.floor(random() * 6); i > 0; --i) {
        const [u, v] = point();
        await page.touchscreen.touchMove(u, v);
      }
      await page.touchscreen.touchEnd();
    },
    // A pen: hovering, or touching down, dragging and lifting.
    async () => {
      const [x, y] = await anywhere();
      const send = (type, px, py, extra) => client.send("Input.dispatchMouseEvent",
        { type, x: px, y: py, pointerType: "pen", button: "none", ...extra });
      await send("mouseMoved", x, y, {});
      if (random() < 0.5) {
        await send("mousePressed", x, y, { button: "left", buttons: 1, clickCount: 1 });
        const [u, v] = point();
        await send("mouseMoved", u, v, { buttons: 1 });
        await send("mouseReleased", u, v, { button: "left", buttons: 0, clickCount: 1 });
      }
    },
    // Keys: the keyboard pointer, the menus' keys, Tab, Escape, Alt and the access keys.
    async () => {
      const key = pick(KEYS);
      // Not Alt with the arrows: that is the browser's Back and Forward, which leave the page.
      const modifier = pick([null, null, null, "Shift", key.startsWith("Arrow") ? null : "Alt"]);
      if (modifier) await page.keyboard.down(modifier);
      await page.keyboard.press(key);
      if (modifier) await page.keyboard.up(modifier);
    },
    async () => {
      if (random() < 0.5) await page.focus("#image1");
      for (let i = 1 + Math.floor(random() * 20); i > 0; --i) {
        await page.keyboard.press(pick(["ArrowLeft", "ArrowRight", "ArrowUp", "ArrowDown", "Enter", "Space"]));
      }
    },
    // Another window size now and then: the page scales.
    async () => {
      if (random() < 0.2) {
        size = pick(SIZES);
        await page.setViewport({ width: size[0], height: size[1], hasTouch: true, deviceScaleFactor: 1 });
      }
    },
  ];

  const check = async (when) => {
    const failure = await page.evaluate(() =>
      document.getElementById("failure").open ? document.getElementById("failure-text").textContent : null);
    if (failure !== null) fail(`the failure dialog opened ${when}: ${failure}`);
    if (record.errors.length) fail(`console error ${when}: ${record.errors.join(" | ")}`);
    if (record.requests.length) fail(`request ${when}: ${record.requests.join(" ")}`);
  };
  const memory = () => page.evaluate(() => ({ bytes: window.kansu.memoryBytes(), heap: window.kansu.heapInUse() }));

  // Every view and choice once, at positions all over the area and beyond it: the surface's
  // caches (text, ellipse shapes, pen footprints) are then as large as they get, and the heap
  // can be held to its size.
  await page.evaluate(() => {
    const m = window.kansu.module;
    for (let command = 0; command < 9; ++command) {
      m._kansu_menu(command);
      for (let choice = 0; choice < 3; ++choice) {
        m._kansu_check_choice(choice);
        for (let x = -100; x <= 830; x += 31) {
          for (let y = -100; y <= 700; y += 37) m._kansu_mouse_move(x, y);
          m._kansu_mouse_up(x % 3, x, 300);
        }
        for (let key = 0; key < 5; ++key) m._kansu_pointer_key(key, key % 2);
      }
    }
    window.kansu.showPicture();
  });

  const start = Date.now();
  let settled = null;
  let count = 0;
  while (Date.now() - start < seconds * 1000) {
    for (let i = 0; i < 20; ++i, ++count) await pick(actions)();
    await check(`after ${count} actions`);
    if (settled === null && Date.now() - start >= WARM_UP_MS) settled = await memory();
  }
  await check("at the end");
  const end = await memory();
  if (settled === null) settled = end;
  console.log(`browser fuzz: ${count} actions in ${seconds} s (seed ${seed}); WebAssembly memory ` +
    `${settled.bytes} -> ${end.bytes} bytes, heap in use ${settled.heap} -> ${end.heap} bytes`);
  if (end.bytes > settled.bytes) fail(`WebAssembly memory grew from ${settled.bytes} to ${end.bytes} bytes`);
  // The heap holds the surface, its RGBA copy and a few small strings whose sizes vary.
  if (end.heap > settled.heap + 4096) fail(`the heap grew from ${settled.heap} to ${end.heap} bytes`);
} catch (error) {
  failed = true;
  console.error(`browser fuzz (seed ${seed}; KANSU_FUZZ_SEED=${seed} repeats the run): ${error && error.stack ? error.stack : error}`);
} finally {
  await browser.close();
}
if (failed) {
  console.log("0 passed, 1 failed");
  process.exit(1);
}
console.log("1 passed, 0 failed");
