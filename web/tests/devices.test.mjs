// The page on the devices students and teachers hold, not only the harness's window: the
// browser windows of Chromebooks and iPads (layout and reduction), a finger and a pen (the touch
// model), a page the browser restores, printing, a school's web server, and the pointer rule of
// the drawing area (only the left button captures).
//
// Written with plain DOM, puppeteer's mouse, touchscreen and screenshots, and synthetic pointer
// events, so the other engines can run them too; the one case that needs a Chromium-only
// feature (CDP pen input) says so.
import assert from "node:assert/strict";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { pdfImages } from "./pdf_images.mjs";
import { launch, openPage } from "./browser.mjs";
import { readPng } from "./png.mjs";
import {
  PAGE, SURFACE_HEIGHT, SURFACE_WIDTH, assertSamePicture, centreOf, clickChoice, menuByKeys,
  menuByMouse, mouseTo, pageState, penOf, surfaceToPage,
} from "./support.mjs";

const HINT = "画面のクリックで範囲の幅などを変更できます。";

let browser;
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "kansu-devices-"));

before(async () => {
  browser = await launch();
});

after(async () => {
  await browser.close();
  fs.rmSync(scratch, { recursive: true, force: true });
});

function assertQuiet(record) {
  assert.deepEqual(record.requests, [], "network requests");
  assert.deepEqual(record.errors, [], "console errors");
}

async function rectOf(page, selector) {
  return page.evaluate((s) => {
    const e = document.querySelector(s);
    if (!e) return null;
    const r = e.getBoundingClientRect();
    return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height };
  }, selector);
}

const overlaps = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;

// The browser windows the page is judged in (CSS pixels of the viewport, one device pixel each).
const VIEWPORTS = [
  [1366, 635], // a 1366 x 768 Chromebook, Chrome maximised
  [1366, 607], // the same with the bookmarks bar
  [1280, 650],
  [1366, 768],
  [1024, 500],
  [1024, 768],
  [820, 1180], // iPad portrait
  [1180, 820], // iPad landscape
  [1920, 1080], // a projector
  [360, 640], // a phone
];

// The screen's pixels where the drawing area is shown, as RGBA rows.
let shots = 0;
async function screenOfArea(page) {
  const r = await rectOf(page, "#image1");
  const clip = { x: Math.round(r.left), y: Math.round(r.top), width: Math.round(r.width), height: Math.round(r.height) };
  const file = path.join(scratch, `shot-${++shots}.png`);
  await page.screenshot({ path: file, clip });
  const png = readPng(file);
  return { ...png, rect: r };
}

describe("layout: the picture exact wherever the window could hold it", () => {
  for (const [width, height] of [[1366, 635], [1280, 650], [1366, 768]]) {
    test(`${width} x ${height}: the drawing area is shown one to one`, async () => {
      const { page, record } = await openPage(browser, PAGE(), { width, height });
      const r = await rectOf(page, "#image1");
      assert.deepEqual([r.width, r.height], [SURFACE_WIDTH, SURFACE_HEIGHT], "the area's size on the screen");
      assert.ok(Number.isInteger(r.left) && Number.isInteger(r.top), `on whole pixels (${r.left}, ${r.top})`);
      // The sine projection line (row 243, x 100-156) reaches the screen, as every pixel does.
      await menuByMouse(page, "S2");
      await clickChoice(page, 1);
      await mouseTo(page, 300, 100);
      await assertSamePicture(page, ["menu S2", "click 2", "move 300 100"]);
      const shot = await screenOfArea(page);
      const picture = await page.evaluate(() => {
        const c = document.getElementById("image1");
        return Array.from(c.getContext("2d").getImageData(0, 0, c.width, c.height).data);
      });
      let differing = 0;
      for (let i = 0; i < picture.length; i += 4) {
        if (shot.rgba[i] !== picture[i] || shot.rgba[i + 1] !== picture[i + 1] || shot.rgba[i + 2] !== picture[i + 2]) ++differing;
      }
      assert.equal(differing, 0, "screen pixels that differ from the picture");
      await page.close();
      assertQuiet(record);
    });
  }

  test("every window of the list holds the whole form without scrolling", async () => {
    const { page, record } = await openPage(browser, PAGE(), { width: 1024, height: 768 });
    for (const [width, height] of VIEWPORTS) {
      await page.setViewport({ width, height, deviceScaleFactor: 1 });
      await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
      const box = await page.evaluate(() => {
        const union = { left: Infinity, top: Infinity, right: -Infinity, bottom: -Infinity };
        for (const e of document.querySelectorAll("#MainMenu1, .choice, #image1")) {
          const r = e.getBoundingClientRect();
          union.left = Math.min(union.left, r.left); union.top = Math.min(union.top, r.top);
          union.right = Math.max(union.right, r.right); union.bottom = Math.max(union.bottom, r.bottom);
        }
        const root = document.scrollingElement;
        return { ...union, scrolls: root.scrollWidth > root.clientWidth || root.scrollHeight > root.clientHeight };
      });
      const where = `${width} x ${height}`;
      assert.equal(box.scrolls, false, `${where}: the page scrolls`);
      assert.ok(box.left >= 0 && box.top >= 0 && box.right <= width + 0.01 && box.bottom <= height + 0.01,
        `${where}: the form (${JSON.stringify(box)}) leaves the window`);
    }
    await page.close();
    assertQuiet(record);
  });

  test("a wide, low window puts the choice buttons beside the drawing area, and they still work", async () => {
    const { page, record } = await openPage(browser, PAGE(), { width: 1366, height: 635 });
    const area = await rectOf(page, "#image1");
    assert.deepEqual([area.width, area.height], [SURFACE_WIDTH, SURFACE_HEIGHT], "one to one");
    for (const i of [1, 2, 3]) {
      const label = await page.evaluate((n) => {
        const r = document.getElementById(`RadioButton${n}`).parentElement.getBoundingClientRect();
        return { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
      }, i);
      assert.ok(!overlaps(label, area), `choice button ${i} covers the drawing area`);
      assert.ok(label.left >= area.right, `choice button ${i} stands beside the drawing area`);
    }
    await menuByKeys(page, "D1");
    await clickChoice(page, 2);
    await mouseTo(page, 250, 400);
    await assertSamePicture(page, ["menu D1", "click 3", "move 250 400"]);
    await page.close();
    assertQuiet(record);
  });

  // Fills the drawing area with one-pixel black lines on white (rows or columns, `every`
  // pixels apart from `offset`), shows it, and returns how dark the screen is where each line
  // should be and halfway between lines.
  async function linesOnScreen(page, vertical, offset, every) {
    await page.evaluate((vertical, offset, every) => {
      const c = document.getElementById("image1");
      const image = new ImageData(c.width, c.height);
      for (let y = 0; y < c.height; ++y) {
        for (let x = 0; x < c.width; ++x) {
          const onLine = ((vertical ? x : y) - offset) % every === 0 && (vertical ? x : y) >= offset;
          const v = onLine ? 0 : 255;
          const i = (y * c.width + x) * 4;
          image.data[i] = image.data[i + 1] = image.data[i + 2] = v;
          image.data[i + 3] = 255;
        }
      }
      c.getContext("2d").putImageData(image, 0, 0);
      // The page shows what is on its canvas; a reduced view is made again from it.
      if (window.kansu.pictureChanged) window.kansu.pictureChanged();
    }, vertical, offset, every);
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    const shot = await screenOfArea(page);
    const along = vertical ? shot.width : shot.height;
    const across = vertical ? shot.height : shot.width;
    const surfaceSize = vertical ? SURFACE_WIDTH : SURFACE_HEIGHT;
    const channels = shot.rgba.length / (shot.width * shot.height);
    // The mean of one screen row or column.
    const mean = (i) => {
      let sum = 0;
      for (let j = 0; j < across; ++j) {
        const p = vertical ? (j * shot.width + i) : (i * shot.width + j);
        sum += shot.rgba[p * channels];
      }
      return sum / across;
    };
    const scale = along / surfaceSize;
    const lines = [];
    for (let line = offset; line < surfaceSize; line += every) {
      // The screen rows the line's pixel covers; the darkest of them.
      const first = Math.floor(line * scale);
      const last = Math.min(along - 1, Math.ceil((line + 1) * scale) - 1);
      let darkest = 255;
      for (let i = first; i <= last; ++i) darkest = Math.min(darkest, mean(i));
      const between = Math.floor((line + every / 2 + 0.5) * scale);
      lines.push({ line, darkest, between: between < along ? mean(between) : 255 });
    }
    return { lines, scale };
  }

  for (const [width, height] of [[1366, 607], [1024, 500]]) {
    test(`${width} x ${height}: reduced so that every row and every column of the picture reaches the screen`, async () => {
      const { page, record } = await openPage(browser, PAGE(), { width, height });
      await menuByMouse(page, "S2");
      await mouseTo(page, 250, 150);
      const lost = [];
      const every = 6;
      for (const vertical of [false, true]) {
        for (let offset = 0; offset < every; ++offset) {
          const { lines, scale } = await linesOnScreen(page, vertical, offset, every);
          assert.ok(scale < 1 && scale > 0.5, `the area is reduced (scale ${scale})`);
          for (const { line, darkest, between } of lines) {
            // A line covering a fraction of a screen pixel darkens it by that fraction: at
            // least half the scale on one of its screen pixels.
            if (darkest > 255 - 255 * scale / 2 + 8) lost.push(`${vertical ? "column" : "row"} ${line} (${darkest.toFixed(0)})`);
            assert.ok(between > 245, `between lines near ${vertical ? "column" : "row"} ${line}: ${between}`);
          }
        }
      }
      assert.deepEqual(lost, [], `${lost.length} lines leave no trace on the screen`);
      // The lines were painted behind the page's back: as after a lost and restored canvas, the
      // page puts its own picture back whole.
      await page.evaluate(() => document.getElementById("image1").dispatchEvent(new Event("contextrestored")));
      // Said once, unobtrusively: fullscreen shows the picture exactly. It covers nothing.
      const notice = await page.evaluate(() => {
        const e = document.getElementById("fullscreen-notice");
        if (!e || e.hidden) return null;
        const r = e.getBoundingClientRect();
        return { text: e.textContent, left: r.left, top: r.top, right: r.right, bottom: r.bottom };
      });
      assert.ok(notice, "the fullscreen notice is shown");
      assert.match(notice.text, /F11/);
      assert.ok(!overlaps(notice, await rectOf(page, "#image1")), "the notice covers the picture");
      // The pointer still lands on the surface pixel under it.
      await mouseTo(page, 100, 243);
      await mouseTo(page, 729, 599);
      await assertSamePicture(page, ["menu S2", "move 250 150", "move 100 243", "move 729 599"]);
      await page.close();
      assertQuiet(record);
    });
  }

  test("a movement in a reduced window reduces again only what changed, the same as reducing it all", async () => {
    const { page, record } = await openPage(browser, PAGE(), { width: 1024, height: 500 });
    await page.waitForFunction(() => performance.getEntriesByName("kansu-warm").length > 0, { timeout: 30000 });
    await menuByMouse(page, "D2");
    await mouseTo(page, 100, 300);
    await page.mouse.down();
    await page.mouse.up();
    await page.evaluate(() => {
      const area = document.getElementById("image1");
      const read = CanvasRenderingContext2D.prototype.getImageData;
      window.kansuReadBack = 0;
      CanvasRenderingContext2D.prototype.getImageData = function (...args) {
        if (this.canvas === area) ++window.kansuReadBack;
        return read.apply(this, args);
      };
    });
    // Views whose movements change a small part of the picture, and one that changes most of it.
    const shownNow = () => page.evaluate(() => {
      const shown = document.getElementById("image1-shown");
      return Array.from(shown.getContext("2d").getImageData(0, 0, shown.width, shown.height).data);
    });
    for (const [x, y] of [[300, 200], [310, 205], [480, 420], [20, 590], [729, 0]]) {
      await mouseTo(page, x, y);
    }
    await menuByMouse(page, "T1");
    for (const [x, y] of [[150, 250], [152, 251], [60, 330]]) await mouseTo(page, x, y);
    assert.equal(await page.evaluate(() => window.kansuReadBack), 0, "the canvas read back on a movement");
    const moved = await shownNow();
    // The whole picture reduced again from the canvas gives the same pixels.
    await page.evaluate(() => window.kansu.pictureChanged());
    const whole = await shownNow();
    assert.ok(moved.length === whole.length && moved.every((v, i) => v === whole[i]),
      "the reduced picture after the movements is the reduction of the picture shown");
    await assertSamePicture(page, ["menu D2", "move 100 300", "up 100 300", "move 300 200", "move 310 205",
      "move 480 420", "move 20 590", "move 729 0", "menu T1", "move 150 250", "move 152 251", "move 60 330"]);
    await page.close();
    assertQuiet(record);
  });

  test("no fullscreen notice where the picture is exact", async () => {
    const { page, record } = await openPage(browser, PAGE(), { width: 1366, height: 635 });
    const shown = await page.evaluate(() => {
      const e = document.getElementById("fullscreen-notice");
      return Boolean(e && !e.hidden);
    });
    assert.equal(shown, false);
    await page.close();
    assertQuiet(record);
  });
});

// Touch positions are whole page pixels: at one to one the surface pixel's left and top edge.
async function touchPoint(page, x, y) {
  const p = await surfaceToPage(page, x, y);
  return { x: Math.floor(p.x), y: Math.floor(p.y) };
}

describe("touch and pen: exploring as with a mouse", () => {
  test("a finger dragged and lifted explores as a hovering mouse; a tap is a click", async () => {
    const { page, record } = await openPage(browser, PAGE(), { width: 1024, height: 768, hasTouch: true });
    await menuByKeys(page, "D3");
    const a = await touchPoint(page, 200, 300);
    const b = await touchPoint(page, 600, 300);
    const c = await touchPoint(page, 300, 300);
    await page.touchscreen.touchStart(a.x, a.y);
    await page.touchscreen.touchMove(b.x, b.y);
    await page.touchscreen.touchEnd();
    await page.touchscreen.touchStart(c.x, c.y);
    // The mouse's exploration of the same path: the range is untouched.
    const script = ["menu D3", "move 200 300", "move 600 300", "move 300 300"];
    await assertSamePicture(page, script);
    const d = await touchPoint(page, 360, 200);
    await page.touchscreen.touchMove(d.x, d.y);
    await page.touchscreen.touchEnd();
    script.push("move 360 200");
    await assertSamePicture(page, script);
    // A tap: a movement to it and a left release there, as a click sets the range.
    const e = await touchPoint(page, 500, 400);
    await page.touchscreen.tap(e.x, e.y);
    const f = await touchPoint(page, 420, 250);
    await page.touchscreen.touchStart(f.x, f.y);
    await page.touchscreen.touchEnd();
    script.push("move 500 400", "up 500 400", "move 420 250", "up 420 250");
    await assertSamePicture(page, script);
    await page.close();
    assertQuiet(record);
  });

  test("a finger that touches down beside the area and slides onto it draws from where it enters", async () => {
    const { page, record } = await openPage(browser, PAGE(), { width: 1024, height: 768, hasTouch: true });
    await menuByKeys(page, "U1");
    const start = await touchPoint(page, 300, -60); // above the area, beside the choice buttons
    const pressed = await page.evaluate((x, y) => document.elementFromPoint(x, y).id, start.x, start.y);
    assert.notEqual(pressed, "image1");
    await page.touchscreen.touchStart(start.x, start.y);
    const path = [[300, 100], [320, 200], [340, 300]];
    for (const [x, y] of path) {
      const p = await touchPoint(page, x, y);
      await page.touchscreen.touchMove(p.x, p.y);
    }
    await page.touchscreen.touchEnd(); // pressed elsewhere: no release
    const m = await touchPoint(page, 350, 310);
    await page.touchscreen.touchStart(m.x, m.y);
    await assertSamePicture(page, ["menu U1", ...path.map(([x, y]) => `move ${x} ${y}`), "move 350 310"]);
    await page.close();
    assertQuiet(record);
  });

  test("a tap outside an open menu only closes it", async () => {
    const { page, record } = await openPage(browser, PAGE(), { width: 1024, height: 768, hasTouch: true });
    await menuByKeys(page, "D1");
    const n1 = await centreOf(page, "#N1");
    await page.touchscreen.tap(Math.round(n1.x), Math.round(n1.y));
    assert.equal((await pageState(page)).menusOpen, 1, "the menu opens by a tap");
    const choice = await centreOf(page, "#RadioButton3");
    await page.touchscreen.tap(Math.round(choice.x), Math.round(choice.y));
    const state = await pageState(page);
    assert.equal(state.menusOpen, 0, "the tap closed the menu");
    assert.equal(state.checked, 0, "and checked nothing");
    await page.touchscreen.tap(Math.round(choice.x), Math.round(choice.y));
    assert.equal((await pageState(page)).checked, 2, "a tap with no menu open checks");
    await page.close();
    assertQuiet(record);
  });

  test("on a device without hover the hint is shown for a while, beside the picture", async () => {
    const { page, record } = await openPage(browser, PAGE(), { width: 820, height: 1180, hasTouch: true });
    const coarse = await page.evaluate(() => matchMedia("(pointer: coarse)").matches);
    assert.equal(coarse, true, "the emulated touch screen is the primary pointer");
    await menuByKeys(page, "D2");
    const hint = await page.evaluate((text) => {
      const shown = Array.from(document.querySelectorAll("body *")).find((e) =>
        e.childElementCount === 0 && e.textContent === text && e.getClientRects().length > 0 &&
        getComputedStyle(e).visibility === "visible");
      if (!shown) return null;
      const r = shown.getBoundingClientRect();
      return { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
    }, HINT);
    assert.ok(hint, "the hint is on the screen");
    assert.ok(!overlaps(hint, await rectOf(page, "#image1")), "the hint covers the picture");
    await page.close();
    assertQuiet(record);
  });

  // Pen input is sent over Chromium's DevTools protocol (CDP): a Chromium-only feature. The
  // moves and the lift that WebKit sends to <html> after the area captured the pen are
  // dispatched as synthetic pointer events, which any engine takes.
  test("pen: hovering moves, a drag and lift release nothing, a tap and the barrel button release", async () => {
    const { page, record } = await openPage(browser, PAGE(), { width: 1024, height: 768 });
    await menuByKeys(page, "D2");
    const pen = await penOf(page);
    await pen("mouseMoved", 250, 150);
    await pen("mousePressed", 250, 150, { button: "left", buttons: 1, clickCount: 1 });
    await pen("mouseMoved", 600, 150, { buttons: 1 });
    await pen("mouseMoved", -20, 150, { buttons: 1 });
    await pen("mouseReleased", -20, 150, { button: "left", buttons: 0, clickCount: 1 });
    const script = ["menu D2", "move 250 150", "move 600 150", "move -20 150"];
    await assertSamePicture(page, script);
    await pen("mouseMoved", 100, 150);
    await pen("mousePressed", 100, 150, { button: "left", buttons: 1, clickCount: 1 });
    await pen("mouseReleased", 100, 150, { button: "left", buttons: 0, clickCount: 1 });
    script.push("move 100 150", "up 100 150");
    await assertSamePicture(page, script);
    // The barrel button is the right button.
    await pen("mouseMoved", 200, 450);
    await pen("mousePressed", 200, 450, { button: "right", buttons: 2, clickCount: 1 });
    await pen("mouseReleased", 200, 450, { button: "right", buttons: 0, clickCount: 1 });
    script.push("move 200 450", "up 200 450 right");
    await assertSamePicture(page, script);
    await page.close();
    assertQuiet(record);
  });

  test("a pen pressed on the area is followed when the browser sends its moves and lift to <html>", async () => {
    const { page, record } = await openPage(browser, PAGE(), { width: 1024, height: 768 });
    await menuByKeys(page, "D2");
    const send = async (target, type, x, y, buttons, button = -1) => {
      const p = await surfaceToPage(page, x, y);
      await page.evaluate((target, type, cx, cy, buttons, button) => {
        const element = target === "area" ? document.getElementById("image1") : document.documentElement;
        element.dispatchEvent(new PointerEvent(type, {
          pointerId: 7, pointerType: "pen", isPrimary: true, clientX: cx, clientY: cy,
          buttons, button, bubbles: true, cancelable: true, composed: true }));
      }, target, type, p.x, p.y, buttons, button);
    };
    await send("area", "pointermove", 250, 150, 0);
    await send("area", "pointerdown", 250, 150, 1, 0);
    await send("html", "pointermove", 600, 150, 1);
    await send("html", "pointermove", -20, 150, 1);
    await send("html", "pointerup", -20, 150, 0, 0);
    await assertSamePicture(page, ["menu D2", "move 250 150", "move 600 150", "move -20 150"]);
    await send("area", "pointermove", 100, 150, 0);
    await send("area", "pointerdown", 100, 150, 1, 0);
    await send("area", "pointerup", 100, 150, 0, 0);
    await assertSamePicture(page, ["menu D2", "move 250 150", "move 600 150", "move -20 150", "move 100 150", "up 100 150"]);
    await page.close();
    assertQuiet(record);
  });
});

describe("only the left button captures the pointer", () => {
  test("a right release counts only over the area and only after a press on it", async () => {
    const { page, record } = await openPage(browser, PAGE(), { width: 1024, height: 768 });
    await menuByMouse(page, "U1");
    const margin = await surfaceToPage(page, 600, -14); // beside the choice buttons
    await mouseTo(page, 60, 500);
    await page.mouse.down({ button: "right" });
    await page.mouse.move(margin.x, margin.y);
    await page.mouse.up({ button: "right" }); // outside the area: not delivered
    await page.mouse.down({ button: "right" }); // pressed elsewhere
    await mouseTo(page, 50, 500);
    await page.mouse.up({ button: "right" }); // over the area, but not its press: not delivered
    await mouseTo(page, 70, 500);
    const script = ["menu U1", "move 60 500", "move 50 500", "move 70 500"];
    await assertSamePicture(page, script);
    await page.mouse.down({ button: "right" });
    await page.mouse.up({ button: "right" });
    await mouseTo(page, 75, 500);
    script.push("up 70 500 right", "move 75 500");
    await assertSamePicture(page, script);
    await page.close();
    assertQuiet(record);
  });

  test("a left press whose capture the browser drops leaves nothing behind", async () => {
    const { page, record } = await openPage(browser, PAGE(), { width: 1024, height: 768 });
    await menuByMouse(page, "U1");
    await page.evaluate(() => {
      document.getElementById("image1").addEventListener("pointerdown", (event) => {
        window.lastPointer = event.pointerId;
      });
    });
    const margin = await surfaceToPage(page, 600, -14);
    await mouseTo(page, 60, 500);
    await page.mouse.down();
    await page.evaluate(() => {
      const area = document.getElementById("image1");
      if (area.hasPointerCapture(window.lastPointer)) area.releasePointerCapture(window.lastPointer);
    });
    // The browser no longer captures, and says nothing (no lostpointercapture in Chromium):
    // the page follows the left button of a press on the area itself.
    await page.mouse.move(margin.x, margin.y);
    await page.mouse.up();
    await page.mouse.down(); // pressed elsewhere
    await mouseTo(page, 50, 500);
    await page.mouse.up(); // not delivered: nothing of the first press is left
    await mouseTo(page, 70, 500);
    await assertSamePicture(page, ["menu U1", "move 60 500", "move 600 -14", "up 600 -14", "move 50 500", "move 70 500"]);
    await page.close();
    assertQuiet(record);
  });
});

describe("a page the browser restores", () => {
  // What the page shows checked must be what the form has checked, whatever the browser kept:
  // the form's own state when the page itself was kept (a marker left in it survives), the
  // first button of a fresh form otherwise.
  async function assertChoicesAgree(page, kept) {
    const shown = await page.evaluate(() => ({
      kept: window.keptMarker === 1,
      checked: [1, 2, 3].findIndex((i) => document.getElementById(`RadioButton${i}`).checked),
    }));
    assert.equal(shown.checked, shown.kept ? kept : 0, `the check shown (page ${shown.kept ? "kept" : "fresh"})`);
  }

  test("after Back and after a reload the choice buttons shown follow the form", async () => {
    const { page, record } = await openPage(browser, PAGE(), { width: 1024, height: 768 });
    await menuByMouse(page, "D1");
    await clickChoice(page, 2);
    await page.evaluate(() => { window.keptMarker = 1; });
    await page.goto("data:text/html,<p>elsewhere</p>");
    await page.goBack();
    await page.waitForFunction(() => window.kansu !== undefined);
    await assertChoicesAgree(page, 2);
    await clickChoice(page, 2);
    await page.reload();
    await page.waitForFunction(() => window.kansu !== undefined);
    await assertChoicesAgree(page, 2);
    // A click on any button runs its handler.
    await menuByMouse(page, "D1");
    await clickChoice(page, 2);
    await mouseTo(page, 300, 300);
    await assertSamePicture(page, ["menu D1", "click 3", "move 300 300"]);
    await page.close();
    assert.deepEqual(record.requests.filter((url) => !url.startsWith("data:")), [], "network requests");
    assert.deepEqual(record.errors, [], "console errors");
  });
});

describe("printing, a web server, small screens", () => {
  test("the print style puts the whole form on one A4 page in either orientation", async () => {
    const { page, record } = await openPage(browser, PAGE(), { width: 1920, height: 1080 });
    await menuByKeys(page, "T1");
    await mouseTo(page, 300, 300);
    // emulateMediaType is Chromium's (CDP); the printed layout is the style sheet's alone.
    await page.emulateMediaType("print");
    const box = await page.evaluate(() => {
      const f = document.getElementById("form1").getBoundingClientRect();
      const c = document.getElementById("image1").getBoundingClientRect();
      return { form: [f.left, f.top, f.right, f.bottom], canvas: [c.left, c.top, c.right, c.bottom],
        visible: getComputedStyle(document.getElementById("image1")).opacity };
    });
    // A4 less 10 mm margins, in CSS pixels: 718 x 1047 upright, 1047 x 718 on its side.
    const [left, top, right, bottom] = box.form;
    assert.ok(left >= 0 && top >= 0, `the form starts on the page (${box.form})`);
    assert.ok(right <= 718 && bottom <= 718, `the form fits A4 in either orientation (${box.form})`);
    // Printed for real: the picture at 0.9 CSS pixels per picture pixel (0.675 points) on A4 in
    // either orientation, inside the 10 mm margins. A page wider than the printable width (the
    // form's 746 pixels, or the menu bar as wide as the screen's layout left it) is shrunk whole.
    for (const landscape of [false, true]) {
      const images = pdfImages(await page.pdf({ format: "A4", landscape }));
      const picture = images.filter((i) => i.pixels[0] === 730 && i.pixels[1] === 600);
      assert.equal(picture.length, 1, `the picture printed once (${JSON.stringify(images)})`);
      const [x, y, w, h] = picture[0].box;
      const sheet = landscape ? [841.92, 595.92] : [595.92, 841.92];
      const margin = 10 / 25.4 * 72;
      assert.ok(Math.abs(w - 730 * 0.675) < 0.05 && Math.abs(Math.abs(h) - 600 * 0.675) < 0.05,
        `${landscape ? "landscape" : "portrait"}: the picture printed ${w.toFixed(2)} x ${Math.abs(h).toFixed(2)} points, not ${730 * 0.675} x ${600 * 0.675}`);
      assert.ok(x >= margin - 0.5 && x + w <= sheet[0] - margin + 0.5, `inside the margins (${picture[0].box})`);
    }
    // Nothing wider than the printable width: a wider page is shrunk whole by the browser.
    await page.setViewport({ width: 718, height: 1047, deviceScaleFactor: 1 });
    const printed = await page.evaluate(() => [document.documentElement.scrollWidth, document.body.scrollWidth,
      document.getElementById("form1").getBoundingClientRect().width]);
    assert.ok(printed.every((w) => w <= 718), `the printed page is ${printed} pixels wide`);
    assert.ok(box.canvas[2] <= right && box.canvas[3] <= bottom, "the picture is inside the form");
    assert.equal(box.visible, "1");
    await page.emulateMediaType(null);
    await page.close();
    assertQuiet(record);
  });

  test("hit areas of at least 24 pixels on a touch screen, the look unchanged", async () => {
    const look = async (hasTouch) => {
      const { page } = await openPage(browser, PAGE(), { width: 1024, height: 768, hasTouch });
      const file = path.join(scratch, `form-${hasTouch}.png`);
      const f = await rectOf(page, "#form1");
      // The first choice button has the focus at start; its ring is the browser's own.
      await page.evaluate(() => document.activeElement.blur());
      await page.screenshot({ path: file, clip: { x: f.left, y: f.top, width: f.width, height: 44 } });
      return { page, png: readPng(file) };
    };
    const fine = await look(false);
    const coarse = await look(true);
    assert.ok(Buffer.compare(fine.png.rgba, coarse.png.rgba) === 0, "the menu bar and choice buttons look the same");
    await fine.page.close();
    const page = coarse.page;
    // Each target answers over at least 24 pixels of height, along a line through it.
    const hits = await page.evaluate(() => {
      const out = [];
      const targets = [...document.querySelectorAll(".menubar-item"), ...[1, 2, 3].map((i) => document.getElementById(`RadioButton${i}`).parentElement)];
      for (const t of targets) {
        const r = t.getBoundingClientRect();
        const x = r.left + Math.min(r.width / 2, 10);
        let tall = 0;
        for (let y = r.top - 15.75; y < r.bottom + 16; y += 0.5) {
          const hit = document.elementFromPoint(x, y);
          if (hit && (t === hit || t.contains(hit))) tall += 0.5;
        }
        out.push({ target: t.id || t.textContent, tall });
      }
      return out;
    });
    assert.deepEqual(hits.filter((h) => h.tall < 24), [], "targets shorter than 24 pixels");
    await page.touchscreen.tap(...(await centreOf(page, "#N1").then((p) => [Math.round(p.x), Math.round(p.y)])));
    const rows = await page.evaluate(() => Array.from(document.querySelectorAll(".popup-item"), (e) => e.getBoundingClientRect().height));
    assert.ok(rows.length > 0 && rows.every((h) => h >= 24), `menu rows ${rows}`);
    await page.close();
  });

  for (const [width, height] of [[1024, 768], [1366, 635], [820, 1180]]) {
    test(`${width} x ${height}: the status of Ctrl+S covers nothing`, async () => {
      const { page, record } = await openPage(browser, PAGE(), { width, height });
      await page.keyboard.down("Control");
      await page.keyboard.press("KeyS");
      await page.keyboard.up("Control");
      const status = await rectOf(page, "#status");
      assert.ok(status.width > 0, "the status is shown");
      assert.ok(status.left >= 0 && status.top >= 0 && status.right <= width && status.bottom <= height, "inside the window");
      for (const selector of ["#image1", "#MainMenu1 .menubar-item", "#RadioButton1", "#RadioButton2", "#RadioButton3"]) {
        const target = selector.startsWith("#Radio")
          ? await page.evaluate((s) => { const r = document.querySelector(s).parentElement.getBoundingClientRect(); return { left: r.left, top: r.top, right: r.right, bottom: r.bottom }; }, selector)
          : await rectOf(page, selector);
        assert.ok(!overlaps(status, target), `the status covers ${selector}`);
      }
      await page.close();
      assertQuiet(record);
    });
  }
});

describe("a resting thumb, pinch-zoom, the frame, the messages, the focus ring", () => {
  test("a finger on the picture is followed while a thumb rests on the margin; pinch-zoom stays the browser's", async () => {
    const { page, record } = await openPage(browser, PAGE(), { width: 1024, height: 768, hasTouch: true });
    await menuByKeys(page, "D3");
    const area = await rectOf(page, "#image1");
    const thumb = { x: Math.floor(area.left / 2), y: Math.floor(area.bottom - 10), id: 0 };
    assert.notEqual(await page.evaluate((x, y) => document.elementFromPoint(x, y).id, thumb.x, thumb.y), "image1");
    // Two real touch points: the thumb stays down while the finger explores.
    const client = await page.target().createCDPSession();
    const finger = async (type, x, y) => {
      const p = await touchPoint(page, x, y);
      await client.send("Input.dispatchTouchEvent", { type, touchPoints: [thumb, { x: p.x, y: p.y, id: 1 }] });
    };
    await client.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [thumb] });
    await finger("touchStart", 200, 300);
    await finger("touchMove", 600, 300);
    await finger("touchMove", 300, 310);
    await assertSamePicture(page, ["menu D3", "move 200 300", "move 600 300", "move 300 310"]);
    await client.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    await client.detach();
    const actions = await page.evaluate(() => [getComputedStyle(document.documentElement).touchAction,
      getComputedStyle(document.body).touchAction, getComputedStyle(document.getElementById("image1")).touchAction]);
    assert.deepEqual(actions, ["auto", "auto", "none"]);
    await page.close();
    assertQuiet(record);
  });

  // The focus frame (2 pixels of #0067c0, 2 pixels outside the area) on all four sides, in the
  // window's arrangement, the wide one, reduced and enlarged.
  for (const [width, height] of [[1024, 768], [1366, 635], [1024, 500], [1920, 1080], [760, 660]]) {
    test(`${width} x ${height}: the drawing area's focus frame shows on all four sides`, async () => {
      const { page, record } = await openPage(browser, PAGE(), { width, height });
      await page.focus("#image1");
      const r = await rectOf(page, "#image1");
      const file = path.join(scratch, `frame-${width}x${height}.png`);
      await page.screenshot({ path: file });
      const shot = readPng(file);
      const channels = shot.rgba.length / (shot.width * shot.height);
      const colour = (x, y) => Array.from(shot.rgba.subarray((y * shot.width + x) * channels, (y * shot.width + x) * channels + 3));
      const midX = Math.floor(r.left + r.width / 2);
      const midY = Math.floor(r.top + r.height / 2);
      const sides = {
        top: colour(midX, Math.round(r.top) - 3), bottom: colour(midX, Math.round(r.bottom) + 2),
        left: colour(Math.round(r.left) - 3, midY), right: colour(Math.round(r.right) + 2, midY),
      };
      for (const [side, rgb] of Object.entries(sides)) assert.deepEqual(rgb, [0, 103, 192], `the frame's ${side} side`);
      await page.close();
      assertQuiet(record);
    });
  }

  test("760 x 660: the status of Ctrl+C stays whole, inside the window, clear of the bar", async () => {
    const { page, record } = await openPage(browser, PAGE(), { width: 760, height: 660 });
    await page.keyboard.down("Control");
    await page.keyboard.press("KeyC");
    await page.keyboard.up("Control");
    await page.waitForFunction(() => !document.getElementById("status").hidden);
    const status = await rectOf(page, "#status");
    assert.ok(status.left >= 0 && status.top >= 0 && status.right <= 760 && status.bottom <= 660,
      `inside the window (${JSON.stringify(status)})`);
    for (const selector of ["#bar-toggle", "#MainMenu1 .menubar-item", "#RadioButton1", "#RadioButton2", "#RadioButton3"]) {
      const target = await page.evaluate((s) => {
        const e = document.querySelector(s);
        const r = (s.startsWith("#Radio") ? e.parentElement : e).getBoundingClientRect();
        return { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
      }, selector);
      assert.ok(!overlaps(status, target), `the status runs under ${selector}`);
    }
    // Nothing lies over it: its four corners show its own colour on the screen.
    const file = path.join(scratch, "status-760x660.png");
    await page.screenshot({ path: file });
    const shot = readPng(file);
    const channels = shot.rgba.length / (shot.width * shot.height);
    const corners = [[status.left + 2, status.top + 2], [status.right - 3, status.top + 2],
      [status.left + 2, status.bottom - 3], [status.right - 3, status.bottom - 3]].map(([x, y]) => {
      const at = (Math.floor(y) * shot.width + Math.floor(x)) * channels;
      return Array.from(shot.rgba.subarray(at, at + 3));
    });
    assert.deepEqual(corners, Array(4).fill([0xff, 0xff, 0xe1]), "the status's corners on the screen");
    await page.close();
    assertQuiet(record);
  });

  test("no focus ring on the first choice button until the keyboard is used", async () => {
    for (const hasTouch of [false, true]) {
      const { page, record } = await openPage(browser, PAGE(), { width: 1024, height: 768, hasTouch });
      assert.equal(await page.evaluate(() => document.activeElement.id), "RadioButton1", "the focus is there, as in the window");
      const r = await page.evaluate(() => {
        const b = document.getElementById("RadioButton1").getBoundingClientRect();
        return { x: Math.floor(b.left) - 4, y: Math.floor(b.top) - 4, width: Math.ceil(b.width) + 8, height: Math.ceil(b.height) + 8 };
      });
      const look = async (name) => {
        const file = path.join(scratch, `ring-${hasTouch}-${name}.png`);
        await page.screenshot({ path: file, clip: r });
        return readPng(file).rgba;
      };
      const loaded = await look("loaded");
      await page.evaluate(() => document.activeElement.blur());
      const unfocused = await look("unfocused");
      assert.ok(loaded.equals(unfocused), `${hasTouch ? "touch" : "mouse"}: a focus ring on load`);
      // Tab out of the buttons and back: the keyboard's focus shows.
      await page.focus("#RadioButton1");
      await page.keyboard.press("Tab");
      await page.keyboard.down("Shift");
      await page.keyboard.press("Tab");
      await page.keyboard.up("Shift");
      assert.equal(await page.evaluate(() => document.activeElement.id), "RadioButton1");
      assert.ok(!(await look("keyboard")).equals(unfocused), "no focus ring after keyboard use");
      await page.close();
      assertQuiet(record);
    }
  });
});

// A school's web server: the page served over HTTP, with the headers a test gives.
async function serve(headers) {
  const html = fs.readFileSync(PAGE());
  const requests = [];
  const server = http.createServer((request, response) => {
    requests.push(request.url);
    if (request.url === "/kansu.html") {
      response.writeHead(200, { "Content-Type": "text/html; charset=utf-8", ...headers });
      response.end(html);
    } else {
      response.writeHead(404);
      response.end();
    }
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return { url: `http://127.0.0.1:${server.address().port}/kansu.html`, requests, close: () => server.close() };
}

describe("served by a web server", () => {
  test("the icon is the page's own: nothing more is asked of the server", async () => {
    const server = await serve({});
    const page = await browser.newPage();
    try {
      await page.goto(server.url, { waitUntil: "load" });
      await page.waitForFunction(() => window.kansu !== undefined);
      const icon = await page.evaluate(() => {
        const link = document.querySelector("link[rel~='icon']");
        return link ? link.href.slice(0, 5) : null;
      });
      assert.equal(icon, "data:");
      await new Promise((resolve) => setTimeout(resolve, 300));
      assert.deepEqual(server.requests, ["/kansu.html"]);
    } finally {
      await page.close();
      server.close();
    }
  });

  const README_POLICY = "default-src 'none'; script-src 'unsafe-inline' 'wasm-unsafe-eval'; " +
    "style-src 'unsafe-inline'; img-src data: blob:";
  test("a policy that forbids WebAssembly gets a message in Japanese that says so", async () => {
    for (const policy of ["script-src 'unsafe-inline'", "default-src 'self'"]) {
      const server = await serve({ "Content-Security-Policy": policy });
      const page = await browser.newPage();
      try {
        await page.goto(server.url, { waitUntil: "load" });
        await page.waitForFunction(() => {
          const e = document.getElementById("blocked");
          return e && getComputedStyle(e).display !== "none";
        }, { timeout: 5000 });
        const text = await page.$eval("#blocked", (e) => e.textContent);
        assert.match(text, /WebAssembly/);
        assert.match(text, /Content-Security-Policy/);
        assert.match(text, /wasm-unsafe-eval/);
        assert.doesNotMatch(text, /CompileError|Refused/);
        const form = await page.evaluate(() => !document.getElementById("form1").hidden);
        assert.equal(form, false, `${policy}: the form is not shown`);
      } finally {
        await page.close();
        server.close();
      }
    }
  });

  test("the policy the README gives a server runs the page", async () => {
    const server = await serve({ "Content-Security-Policy": README_POLICY });
    const page = await browser.newPage();
    try {
      await page.setViewport({ width: 1024, height: 768, deviceScaleFactor: 1 });
      await page.goto(server.url, { waitUntil: "load" });
      await page.waitForFunction(() => window.kansu !== undefined, { timeout: 10000 });
      const blocked = await page.evaluate(() => getComputedStyle(document.getElementById("blocked")).display);
      assert.equal(blocked, "none");
      await menuByKeys(page, "C1");
      await mouseTo(page, 400, 200);
      await assertSamePicture(page, ["menu C1", "move 400 200"]);
      const readme = fs.readFileSync(path.join(path.dirname(new URL(import.meta.url).pathname), "../../README.md"), "utf8");
      assert.ok(readme.includes(README_POLICY), "the README states this header");
    } finally {
      await page.close();
      server.close();
    }
  });
});
