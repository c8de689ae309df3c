// The page in the three browser engines students meet, each from the system and driven from npm
// (pinned by web/package-lock.json), with nothing downloaded:
// - chromium: headless Chromium through puppeteer-core (CDP), as the other browser tests;
// - firefox: headless Firefox ESR through puppeteer-core over WebDriver BiDi;
// - webkit: WebKitGTK's MiniBrowser through WebKitWebDriver (WebDriver classic) with
//   selenium-webdriver, on an X server of its own (Xvfb): there is no headless WebKitGTK.
// Each gives a page object with the part of puppeteer's Page the tests use (evaluate, mouse,
// keyboard, screenshot, close), so support.mjs drives all three alike, plus `input`: how touch
// and pen reach the page in this engine.
import { execFileSync, spawn } from "node:child_process";
import fs from "node:fs";
import net from "node:net";
import os from "node:os";
import path from "node:path";
import puppeteer from "puppeteer-core";
import { Builder, Key, Origin } from "selenium-webdriver";
import { launch as launchChromium } from "./browser.mjs";

export const ENGINES = ["chromium", "firefox", "webkit"];

// Thrown by open() where the engine's driver cannot give the page the device pixel ratio or the
// window size asked.
export class NotDrivable extends Error {}
const FIREFOX = process.env.KANSU_FIREFOX || "/usr/bin/firefox-esr";
const WEBKIT_DRIVER = process.env.KANSU_WEBKIT_DRIVER || "/usr/bin/WebKitWebDriver";
const MINIBROWSER = process.env.KANSU_MINIBROWSER ||
  "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser";

// Synthetic pointer events as a browser would send them (pointerId 7 for a finger, 8 for a pen;
// the page's own listeners cannot tell them from real ones but by isTrusted, which the page does
// not read). Each step is [kind, x, y]: "hover" (a pen above the screen), "down", "move", "up".
// With `captured`, the movements and the lift after a contact go to the element it touched down
// on (a finger's implicit capture, the area's capture of a pen); without, to the element under
// the point. The whole sequence runs in the page at once, so a tap's down and up are as close
// in time as a real tap's, however slow the driver.
function dispatchSequence(pointerType, steps, captured) {
  const pointerId = pointerType === "touch" ? 7 : 8;
  // The contact's element, kept between sequences: a finger may touch down in one and lift in
  // another.
  const contacts = window.__kansuContacts || (window.__kansuContacts = {});
  for (const [kind, x, y] of steps) {
    const down = kind === "down" || kind === "move";
    const type = kind === "down" ? "pointerdown" : kind === "up" ? "pointerup" : "pointermove";
    const element = (captured && contacts[pointerId]) || document.elementFromPoint(x, y) ||
      document.documentElement;
    element.dispatchEvent(new PointerEvent(type, {
      bubbles: true, cancelable: true, composed: true, view: window, clientX: x, clientY: y,
      isPrimary: true, pointerId, pointerType,
      button: kind === "down" || kind === "up" ? 0 : -1,
      buttons: down ? 1 : 0,
      pressure: down ? 0.5 : 0,
      width: pointerType === "touch" ? 20 : 1,
      height: pointerType === "touch" ? 20 : 1,
    }));
    if (kind === "down") contacts[pointerId] = element;
    if (kind === "up") delete contacts[pointerId];
  }
}

async function syntheticSequence(page, pointerType, steps, { captured = true } = {}) {
  await page.evaluate(dispatchSequence, pointerType, steps, captured);
}

// A thumb resting at `thumb` (the primary pointer, pointerId 7) while a second finger (pointerId
// 9, not primary) goes through `steps`, each implicitly captured by what it touched down on.
function dispatchWithThumb(thumb, steps) {
  const send = (type, pointerId, isPrimary, x, y, target) => {
    const element = target || document.elementFromPoint(x, y) || document.documentElement;
    element.dispatchEvent(new PointerEvent(type, {
      bubbles: true, cancelable: true, composed: true, view: window, clientX: x, clientY: y,
      isPrimary, pointerId, pointerType: "touch", button: type === "pointermove" ? -1 : 0,
      buttons: type === "pointerup" ? 0 : 1, pressure: type === "pointerup" ? 0 : 0.5, width: 20, height: 20,
    }));
    return element;
  };
  const thumbElement = send("pointerdown", 7, true, thumb[0], thumb[1]);
  let finger = null;
  for (const [kind, x, y] of steps) {
    if (kind === "down") finger = send("pointerdown", 9, false, x, y);
    else if (kind === "move") send("pointermove", 9, false, x, y, finger);
    else if (kind === "up") { send("pointerup", 9, false, x, y, finger); finger = null; }
  }
  send("pointerup", 7, true, thumb[0], thumb[1], thumbElement);
}

const SYNTHETIC_THUMB = "sent synthetic PointerEvents (a primary thumb, pointerId 7, and a second finger, " +
  "pointerId 9, not primary)";

// ---- Chromium ----

async function chromium() {
  const browser = await launchChromium();
  return {
    name: "chromium",
    async open(url, { width, height, ratio = 1, started = true }) {
      const page = await browser.newPage();
      const errors = watchErrors(page);
      await page.setViewport({ width, height, hasTouch: true, deviceScaleFactor: ratio });
      await page.goto(url, { waitUntil: "load" });
      if (started) await page.waitForFunction(() => window.kansu !== undefined, { timeout: 10000 });
      return wrapPuppeteer(page, errors, {
        // Touch through CDP's touch events, which the browser turns into pointer events.
        async touch(steps) {
          for (const [kind, x, y] of steps) {
            if (kind === "down") await page.touchscreen.touchStart(x, y);
            else if (kind === "move") await page.touchscreen.touchMove(x, y);
            else if (kind === "up") await page.touchscreen.touchEnd();
          }
          return "touch: real touch events (CDP)";
        },
        // Two real touch points through CDP: the thumb stays down while the finger moves.
        async touchWithThumb(thumb, steps) {
          const client = await page.target().createCDPSession();
          const thumbPoint = { x: thumb[0], y: thumb[1], id: 0 };
          await client.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [thumbPoint] });
          for (const [kind, x, y] of steps) {
            const finger = { x, y, id: 1 };
            if (kind === "down") await client.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [thumbPoint, finger] });
            else if (kind === "move") await client.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: [thumbPoint, finger] });
            else if (kind === "up") await client.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [thumbPoint] });
          }
          await client.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
          await client.detach();
          return "touch with a resting thumb: real touch events, two points (CDP)";
        },
        // A pen through CDP's mouse events with pointerType pen; puppeteer itself sends no pen.
        async pen(steps) {
          const client = await page.target().createCDPSession();
          let at = [0, 0];
          for (const [kind, x, y] of steps) {
            at = [x, y];
            const type = kind === "down" ? "mousePressed" : kind === "up" ? "mouseReleased" : "mouseMoved";
            const pressed = kind === "down" || kind === "move";
            await client.send("Input.dispatchMouseEvent", {
              type, x: at[0], y: at[1], pointerType: "pen",
              button: kind === "down" || kind === "up" ? "left" : "none",
              buttons: pressed ? 1 : 0, clickCount: kind === "down" || kind === "up" ? 1 : 0,
            });
          }
          await client.detach();
          return "pen: real pen events (CDP Input.dispatchMouseEvent, pointerType pen)";
        },
      });
    },
    close: () => browser.close(),
  };
}

// ---- Firefox ----

async function firefox() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "kansu-firefox-"));
  const browser = await puppeteer.launch({
    browser: "firefox",
    executablePath: FIREFOX,
    headless: true,
    userDataDir: profile,
  });
  return {
    name: "firefox",
    async open(url, { width, height, ratio = 1, started = true }) {
      const page = await browser.newPage();
      const errors = watchErrors(page);
      await page.setViewport({ width, height, deviceScaleFactor: ratio });
      await page.goto(url, { waitUntil: "load" });
      if (started) await page.waitForFunction(() => window.kansu !== undefined, { timeout: 10000 });
      return wrapPuppeteer(page, errors, {
        async touch(steps) {
          await syntheticSequence(page, "touch", steps);
          return "touch: Firefox's WebDriver BiDi cannot send touch in headless Firefox " +
            "(input.performActions fails); sent synthetic PointerEvents (pointerType touch, " +
            "implicitly captured) instead";
        },
        async touchWithThumb(thumb, steps) {
          await page.evaluate(dispatchWithThumb, thumb, steps);
          return `touch with a resting thumb: Firefox's BiDi cannot send touch headless; ${SYNTHETIC_THUMB}`;
        },
        async pen(steps) {
          await syntheticSequence(page, "pen", steps);
          return "pen: Firefox's WebDriver BiDi sends no pen movement; sent synthetic " +
            "PointerEvents (pointerType pen), captured by the area as Firefox captures them";
        },
      }, { whole: true });
    },
    async close() {
      try {
        await browser.close();
      } finally {
        fs.rmSync(profile, { recursive: true, force: true });
      }
    },
  };
}

// Console errors and uncaught exceptions of a puppeteer page.
function watchErrors(page) {
  const errors = [];
  page.on("console", (message) => {
    if (message.type() === "error" || message.type() === "assert") errors.push(message.text());
  });
  page.on("pageerror", (error) => errors.push(String(error && error.message)));
  return errors;
}

// With `whole`, mouse positions are sent as whole CSS pixels (the pixel whose area holds the
// point): Firefox rounds fractional ones to the nearest, which may be the next pixel.
function wrapPuppeteer(page, errors, input, { whole = false } = {}) {
  const w = whole ? Math.floor : (v) => v;
  return {
    evaluate: (fn, ...args) => page.evaluate(fn, ...args),
    mouse: {
      move: (x, y, options) => page.mouse.move(w(x), w(y), options),
      down: (options) => page.mouse.down(options),
      up: (options) => page.mouse.up(options),
      click: (x, y, options) => page.mouse.click(w(x), w(y), options),
    },
    keyboard: page.keyboard,
    input,
    errors: async () => errors.slice(),
    screenshot: (file) => page.screenshot({ path: file }),
    close: () => page.close(),
  };
}

// ---- WebKitGTK ----

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.on("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// An X server of our own; it names its display once it takes connections.
async function startXvfb(screen = "2000x1600x24") {
  const xvfb = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp"],
    { stdio: ["ignore", "ignore", "pipe", "pipe"] });
  const display = await new Promise((resolve, reject) => {
    let text = "";
    const timer = setTimeout(() => reject(new Error("Xvfb did not start")), 30000);
    xvfb.stdio[3].on("data", (d) => {
      text += d;
      if (text.includes("\n")) {
        clearTimeout(timer);
        resolve(":" + text.trim());
      }
    });
    xvfb.on("exit", (code) => reject(new Error(`Xvfb ended (${code})`)));
  });
  return { xvfb, display };
}

async function waitForPort(port, child) {
  for (let i = 0; i < 300; ++i) {
    if (child.exitCode !== null) throw new Error(`WebKitWebDriver ended (${child.exitCode})`);
    const up = await new Promise((resolve) => {
      const socket = net.connect(port, "127.0.0.1", () => { socket.end(); resolve(true); });
      socket.on("error", () => resolve(false));
    });
    if (up) return;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error("WebKitWebDriver did not listen");
}

// puppeteer's key names, as WebDriver sends them.
const WEBDRIVER_KEYS = {
  Alt: Key.ALT, Shift: Key.SHIFT, Control: Key.CONTROL, Tab: Key.TAB, Enter: Key.ENTER,
  Escape: Key.ESCAPE, " ": " ", ArrowUp: Key.ARROW_UP, ArrowDown: Key.ARROW_DOWN,
  ArrowLeft: Key.ARROW_LEFT, ArrowRight: Key.ARROW_RIGHT,
};
function webDriverKey(name) {
  if (WEBDRIVER_KEYS[name]) return WEBDRIVER_KEYS[name];
  const m = /^(?:Key|Digit)(.)$/.exec(name);
  if (m) return m[1].toLowerCase();
  throw new Error(`no WebDriver key for ${name}`);
}
const WEBDRIVER_BUTTONS = { left: 0, middle: 1, right: 2 };

// One WebKitGTK session: an X server, the driver and MiniBrowser, at `scale` device pixels per
// CSS pixel (GDK_SCALE: WebDriver classic sets no device pixel ratio, and WebKit's zoom leaves
// it at 1). A larger scale gets a larger screen, for the window it needs.
async function webkitSession(scale) {
  const { xvfb, display } = await startXvfb(scale > 1 ? "4000x3200x24" : "2000x1600x24");
  const port = await freePort();
  const driverProcess = spawn(WEBKIT_DRIVER, [`--port=${port}`, "--host=127.0.0.1"], {
    env: { ...process.env, DISPLAY: display, GDK_BACKEND: "x11", WEBKIT_DISABLE_COMPOSITING_MODE: "1",
      GDK_SCALE: String(scale) },
    stdio: ["ignore", "ignore", "inherit"],
  });
  let driver;
  try {
    await waitForPort(port, driverProcess);
    driver = await new Builder().usingServer(`http://127.0.0.1:${port}`).withCapabilities({
      browserName: "MiniBrowser",
      "webkitgtk:browserOptions": { binary: MINIBROWSER, args: ["--automation"] },
    }).build();
  } catch (error) {
    driverProcess.kill();
    xvfb.kill();
    throw error;
  }
  const stop = async () => {
    try {
      if (driver) await driver.quit();
    } finally {
      driverProcess.kill();
      xvfb.kill();
    }
  };
  return { driver, display, stop };
}

async function webkit() {
  // A session for each device pixel ratio asked, started when first asked.
  const sessions = new Map([[1, await webkitSession(1)]]);
  let { driver, display } = sessions.get(1);
  const stop = async () => {
    for (const session of sessions.values()) await session.stop();
  };
  // Pointer positions in WebDriver are whole CSS pixels: the pixel whose area holds the point.
  const whole = (v) => Math.floor(v);
  let mouseAt = { x: 0, y: 0 };
  // The browser's zoom, in MiniBrowser's steps of 1.2 (0: 100%).
  let zoomSteps = 0;
  const x11 = (...args) => execFileSync("xdotool", args, { env: { ...process.env, DISPLAY: display } }).toString();
  const browserWindow = () => x11("search", "--onlyvisible", "--class", "MiniBrowser").trim().split("\n")[0];
  const actions = () => driver.actions({ async: true });
  const page = {
    async evaluate(fn, ...args) {
      return driver.executeScript(`return (${fn}).apply(null, arguments);`, ...args);
    },
    mouse: {
      async move(x, y) {
        mouseAt = { x: whole(x), y: whole(y) };
        await actions().move({ x: mouseAt.x, y: mouseAt.y, origin: Origin.VIEWPORT }).perform();
      },
      async down({ button = "left" } = {}) {
        await actions().press(WEBDRIVER_BUTTONS[button]).perform();
      },
      async up({ button = "left" } = {}) {
        await actions().release(WEBDRIVER_BUTTONS[button]).perform();
      },
      async click(x, y) {
        await page.mouse.move(x, y);
        await page.mouse.down();
        await page.mouse.up();
      },
    },
    keyboard: {
      down: (name) => actions().keyDown(webDriverKey(name)).perform(),
      up: (name) => actions().keyUp(webDriverKey(name)).perform(),
      press: (name) => actions().keyDown(webDriverKey(name)).keyUp(webDriverKey(name)).perform(),
    },
    input: {
      async touch(steps) {
        await syntheticSequence(page, "touch", steps);
        return "touch: WebKitWebDriver delivers touch actions as mouse events; sent synthetic " +
          "PointerEvents (pointerType touch, implicitly captured) instead";
      },
      async touchWithThumb(thumb, steps) {
        await page.evaluate(dispatchWithThumb, thumb, steps);
        return `touch with a resting thumb: WebKitWebDriver delivers touch as mouse events; ${SYNTHETIC_THUMB}`;
      },
      async pen(steps) {
        // After the area captures a pen, WebKit sends its movements and lift to the element
        // under it (<html> outside the area): the synthetic events go there too.
        await syntheticSequence(page, "pen", steps, { captured: false });
        return "pen: WebKitWebDriver has no pen input; sent synthetic PointerEvents " +
          "(pointerType pen) to the element under the pen, as WebKit does after a capture";
      },
    },
    // Errors from the moment the page is ready: WebDriver classic cannot read the console.
    async errors() {
      return driver.executeScript("return window.__kansuErrors ? window.__kansuErrors.slice() : ['no error hook']");
    },
    // The browser's zoom, `steps` steps in (out where negative), as a user zooms: the keys go to
    // MiniBrowser's window on the X display (WebDriver's keys reach the page only). Resolves
    // once the page has its new width.
    async zoom(steps) {
      const window = browserWindow();
      x11("windowfocus", "--sync", window);
      for (let i = 0; i < Math.abs(steps); ++i) {
        const before = await driver.executeScript("return innerWidth;");
        x11("key", "--window", window, steps > 0 ? "ctrl+plus" : "ctrl+minus");
        zoomSteps += Math.sign(steps);
        await driver.wait(async () => (await driver.executeScript("return innerWidth;")) !== before, 10000,
          "the page's width did not change with the zoom");
      }
      return Math.pow(1.2, zoomSteps);
    },
    // The real pointer to a place on the X display, in its (device) pixels.
    async pointerToScreen(x, y) {
      x11("mousemove", "--sync", String(x), String(y));
    },
    // The X display's picture (MiniBrowser's window and its toolbar): WebKitWebDriver's own
    // screenshot does not return under Xvfb.
    async screenshot(file) {
      // Always 8-bit RGB, as the tests read it (ImageMagick would choose a palette for few colours).
      execFileSync("import", ["-display", display, "-window", "root", `PNG24:${file}`]);
    },
    async close() {},
  };
  return {
    name: "webkit",
    async open(url, { width, height, ratio = 1, started = true }) {
      if (!Number.isInteger(ratio) || ratio < 1) {
        // GDK_SCALE takes whole numbers only.
        throw new NotDrivable(`webkit: WebKitGTK is given whole device pixel ratios only, not ${ratio}`);
      }
      if (!sessions.has(ratio)) sessions.set(ratio, await webkitSession(ratio));
      if (zoomSteps) await page.zoom(-zoomSteps); // the zoom a test left, in the window it left it in
      ({ driver, display } = sessions.get(ratio));
      await driver.get(url);
      // The window's size is the viewport's plus its own parts, which take a moment to settle:
      // resized until the viewport is the size asked.
      let viewport = [];
      for (let i = 0; i < 20; ++i) {
        viewport = await driver.executeScript("return [innerWidth, innerHeight];");
        if (viewport[0] === width && viewport[1] === height) break;
        const rect = await driver.manage().window().getRect();
        await driver.manage().window().setRect({
          x: 0, y: 0, width: rect.width + width - viewport[0], height: rect.height + height - viewport[1] });
        await new Promise((r) => setTimeout(r, 100));
      }
      if (viewport[0] !== width || viewport[1] !== height) {
        // MiniBrowser's window has a least width (its toolbar's).
        const Failure = viewport[0] > width ? NotDrivable : Error;
        throw new Failure(`WebKit's viewport is ${viewport.join(" x ")}, not ${width} x ${height}`);
      }
      if (!started) return page;
      await driver.wait(async () => driver.executeScript("return window.kansu !== undefined;"), 10000);
      await driver.executeScript(`
        window.__kansuErrors = [];
        window.addEventListener("error", (e) => window.__kansuErrors.push(String(e.message)));
        window.addEventListener("unhandledrejection", (e) => window.__kansuErrors.push(String(e.reason)));
        const error = console.error.bind(console);
        console.error = (...args) => { window.__kansuErrors.push(args.join(" ")); error(...args); };`);
      return page;
    },
    close: stop,
  };
}

export async function launchEngine(name) {
  if (name === "chromium") return chromium();
  if (name === "firefox") return firefox();
  if (name === "webkit") return webkit();
  throw new Error(`unknown engine ${name}: one of ${ENGINES.join(", ")}`);
}
