// The page in one browser engine (KANSU_ENGINE: chromium, firefox or webkit; see engines.mjs):
// it loads with no error, and in every view and choice, by mouse, keys, touch, pen and the
// keyboard pointer, its canvas holds exactly what kansu-render draws for the same events.
// Where an engine's driver cannot send an input, the test says what it sent instead.
import assert from "node:assert/strict";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { ENGINES, NotDrivable, launchEngine } from "./engines.mjs";
import { readPng } from "./png.mjs";
import {
  FAULTS_PAGE, PAGE, SURFACE_HEIGHT, SURFACE_WIDTH, assertSamePicture, centreOf, clickChoice, menuByKeys,
  menuByMouse, mouseTo, nativePicture, pageState, pageTextContrasts, surfaceToPage,
} from "./support.mjs";

const ENGINE = process.env.KANSU_ENGINE || "chromium";
if (!ENGINES.includes(ENGINE)) throw new Error(`KANSU_ENGINE=${ENGINE}: one of ${ENGINES.join(", ")}`);
const HINT = "画面のクリックで範囲の幅などを変更できます。";

let engine;
let started = 0;

before(async () => {
  const start = Date.now();
  engine = await launchEngine(ENGINE);
  started = Date.now() - start;
  console.log(`${ENGINE}: the browser started in ${started} ms`);
});

after(async () => {
  if (engine) await engine.close();
});

async function open(size = { width: 1024, height: 768 }, fragment = "") {
  return engine.open("file://" + PAGE() + fragment, size);
}

async function assertQuiet(page) {
  assert.deepEqual(await page.errors(), [], "console errors");
}

// A surface pixel as a whole page position inside it (touch and WebDriver positions are whole).
async function at(page, x, y) {
  const p = await surfaceToPage(page, x, y);
  return [Math.floor(p.x), Math.floor(p.y)];
}

describe(`${ENGINE}: the page`, () => {
  test("loads with no error: the window's menus and choice buttons, a blank drawing area", async () => {
    const page = await open();
    const shown = await page.evaluate(() => {
      const c = document.getElementById("image1");
      return {
        menus: Array.from(document.querySelectorAll(".menubar-item"), (e) => e.textContent),
        blank: c.getContext("2d").getImageData(0, 0, c.width, c.height).data.every((v) => v === 0),
        webAssembly: typeof WebAssembly === "object",
      };
    });
    assert.deepEqual(shown.menus, ["　２次関数の最大・最小(P)　", "　三角関数のグラフ(S)"]);
    assert.ok(shown.blank, "nothing drawn before the first movement");
    const state = await pageState(page);
    assert.deepEqual(state.captions, ["最大値と最小値", "最大値のみ", "最小値のみ"]);
    assert.equal(state.failure, null);
    await mouseTo(page, 300, 300);
    await assertSamePicture(page, ["move 300 300"]);
    await assertQuiet(page);
    await page.close();
  });

  const views = ["D1", "U1", "D2", "U2", "D3", "U3", "S2", "C1", "T1"];
  for (const [n, view] of views.entries()) {
    test(`${view}: by ${n % 2 === 0 ? "mouse" : "keys"}, each choice with a release and movements`, async () => {
      const page = await open();
      if (n % 2 === 0) await menuByMouse(page, view);
      else await menuByKeys(page, view);
      const script = [`menu ${view}`];
      await assertSamePicture(page, script);
      const quadratic = !["S2", "C1", "T1"].includes(view);
      const state = await pageState(page);
      assert.equal(state.checked, quadratic ? 0 : 2);
      assert.equal(state.hint, quadratic ? HINT : null);
      for (const choice of [1, 2, 0]) {
        await clickChoice(page, choice);
        script.push(`click ${choice + 1}`);
        const release = [[200 + 90 * choice, 300], [500 - 60 * choice, 120]][n % 2];
        await mouseTo(page, release[0], release[1]);
        await page.mouse.down();
        await page.mouse.up();
        script.push(`move ${release[0]} ${release[1]}`, `up ${release[0]} ${release[1]}`);
        for (const [x, y] of [[37, 590], [729 - 7 * choice, 301 + choice], [365, 300 - 50 * choice]]) {
          await mouseTo(page, x, y);
          script.push(`move ${x} ${y}`);
        }
        await assertSamePicture(page, script);
      }
      await assertQuiet(page);
      await page.close();
    });
  }

  test("the bar's 配色 steps through the colour schemes: kansu-render --colors's picture, every text at 4.5:1", async () => {
    const page = await open({ width: 1366, height: 768 });
    try {
      await menuByMouse(page, "U2");
      await mouseTo(page, 300, 200);
      for (const scheme of ["white-on-black", "yellow-on-black", "green-on-black", null]) {
        const p = await centreOf(page, "#bar-colors");
        await page.mouse.click(p.x, p.y);
        assert.equal(await page.evaluate(() => document.documentElement.getAttribute("data-colors")), scheme);
        await assertSamePicture(page, ["menu U2", "move 300 200"], scheme);
        if (!scheme) continue;
        const texts = await page.evaluate(pageTextContrasts);
        assert.ok(texts.length > 5, `${scheme}: texts found (${texts.length})`);
        assert.deepEqual(texts.filter((t) => t.ratio < 4.5), [], `${scheme}: texts under 4.5:1`);
      }
      await assertQuiet(page);
    } finally {
      // The scheme is remembered: the tests after this one open in the standard colours.
      await page.evaluate(() => localStorage.clear());
      await page.close();
    }
  });

  test("a mouse pressed on the area and dragged out of it keeps sending movements and its release", async () => {
    const page = await open();
    await menuByMouse(page, "D3");
    await mouseTo(page, 400, 300);
    await page.mouse.down();
    await mouseTo(page, -20, 650);
    await assertSamePicture(page, ["menu D3", "move 400 300", "move -20 650"]);
    await page.mouse.up();
    await mouseTo(page, 100, 100);
    await assertSamePicture(page, ["menu D3", "move 400 300", "move -20 650", "up -20 650", "move 100 100"]);
    await assertQuiet(page);
    await page.close();
  });

  test("the keyboard pointer: Tab to the area, arrows (10 with Shift), Enter and Space release", async () => {
    const page = await open();
    await menuByKeys(page, "U3");
    await page.keyboard.press("Tab");
    assert.equal(await page.evaluate(() => document.activeElement.id), "image1");
    await page.keyboard.press("ArrowRight");
    await page.keyboard.down("Shift");
    await page.keyboard.press("ArrowDown");
    await page.keyboard.press("ArrowRight");
    await page.keyboard.up("Shift");
    await page.keyboard.press("Enter");
    await page.keyboard.press("ArrowLeft");
    const script = ["menu U3", "move 101 10", "move 101 20", "move 111 20", "up 111 20", "move 110 20"];
    await assertSamePicture(page, script);
    await page.keyboard.press("ArrowUp");
    await page.keyboard.press(" ");
    await page.keyboard.press("ArrowDown");
    script.push("move 110 19", "up 110 19", "move 110 20");
    await assertSamePicture(page, script);
    await assertQuiet(page);
    await page.close();
  });

  // In the trigonometric views a release changes nothing: a finger's or a pen's exploration shows
  // the same pictures whether or not its lift counts as a release.
  test("touch: a tap sets the range as a click does; a finger dragged across and out of the area explores", async () => {
    const page = await open();
    await menuByKeys(page, "D1");
    const how = await page.input.touch([["down", ...await at(page, 300, 200)], ["up", ...await at(page, 300, 200)]]);
    console.log(`${ENGINE}: ${how}`);
    await mouseTo(page, 320, 210);
    await assertSamePicture(page, ["menu D1", "move 300 200", "up 300 200", "move 320 210"]);
    await menuByKeys(page, "S2");
    await page.input.touch([
      ["down", ...await at(page, 300, 200)], ["move", ...await at(page, 310, 260)],
      ["move", ...await at(page, -30, 260)]]);
    await assertSamePicture(page, ["menu S2", "move 300 200", "move 310 260", "move -30 260"]);
    await page.input.touch([["up", ...await at(page, -30, 260)]]);
    await page.input.touch([["down", ...await at(page, 500, 400)], ["up", ...await at(page, 500, 400)]]);
    await assertSamePicture(page, ["menu S2", "move 300 200", "move 310 260", "move -30 260", "move 500 400"]);
    await assertQuiet(page);
    await page.close();
  });

  test("pen: hovering moves; the tip down and dragging moves", async () => {
    const page = await open();
    await menuByKeys(page, "S2");
    const how = await page.input.pen([["hover", ...await at(page, 200, 100)]]);
    console.log(`${ENGINE}: ${how}`);
    await assertSamePicture(page, ["menu S2", "move 200 100"]);
    await page.input.pen([
      ["down", ...await at(page, 250, 150)], ["move", ...await at(page, 600, 150)],
      ["up", ...await at(page, 600, 150)], ["hover", ...await at(page, 100, 150)]]);
    await assertSamePicture(page, ["menu S2", "move 200 100", "move 250 150", "move 600 150", "move 100 150"]);
    await assertQuiet(page);
    await page.close();
  });

  // WebKit sends a pen's movements and lift after the area captured it to <html>: the page
  // follows a pointer pressed on the area at the document level.
  test("pen: pressed on the area and dragged out of it, its movements arrive; a tap after it sets the range",
    async () => {
      const page = await open();
      await menuByKeys(page, "D2");
      await page.input.pen([
        ["hover", ...await at(page, 250, 150)], ["down", ...await at(page, 250, 150)],
        ["move", ...await at(page, 600, 150)], ["move", ...await at(page, -20, 150)]]);
      await assertSamePicture(page, ["menu D2", "move 250 150", "move 600 150", "move -20 150"]);
      await page.input.pen([["up", ...await at(page, -20, 150)]]);
      await page.input.pen([
        ["hover", ...await at(page, 100, 150)], ["down", ...await at(page, 100, 150)],
        ["up", ...await at(page, 100, 150)], ["hover", ...await at(page, 300, 150)]]);
      // The range is the tap's, whether or not the lift outside counted as a release.
      await assertSamePicture(page, ["menu D2", "move 250 150", "move 600 150", "move -20 150",
        "move 100 150", "up 100 150", "move 300 150"]);
      await assertQuiet(page);
      await page.close();
    });

  // The choice buttons a browser restores (Firefox after a reload, a back-forward cache after
  // Back) must be the form's own: the page sets them from the form whenever it is shown.
  test("a page shown again after a reload or Back checks the form's own choice button", async () => {
    const page = await open();
    for (const how of ["reload", "back"]) {
      await menuByMouse(page, "D1");
      await clickChoice(page, 2);
      assert.deepEqual(await shownAndFormChoice(page), { shown: 2, form: 2 });
      if (how === "reload") await assertQuiet(page);
      await page.evaluate(() => {
        window.__kansuLeaving = true;
        window.addEventListener("pageshow", () => { delete window.__kansuLeaving; });
      });
      if (how === "reload") {
        await page.evaluate(() => { setTimeout(() => location.reload(), 0); });
      } else {
        await page.evaluate((url) => { setTimeout(() => { location.href = url; }, 0); }, "file://" + FAULTS_PAGE());
        await shownAgain(page, () => location.pathname.endsWith("kansu-faults.html"));
        await page.evaluate(() => { setTimeout(() => history.back(), 0); });
      }
      await shownAgain(page, () => !location.pathname.endsWith("kansu-faults.html"));
      const after = await shownAndFormChoice(page);
      assert.equal(after.shown, after.form, `after ${how}: the button shown checked is the form's`);
      // And a click on another button reaches the form.
      const other = after.form === 1 ? 0 : 1;
      await clickChoice(page, other);
      assert.deepEqual(await shownAndFormChoice(page), { shown: other, form: other }, `after ${how}`);
    }
    if (ENGINE === "webkit") {
      console.log("webkit: console errors of a page loaded again by a reload or Back are not read " +
        "(the error hook lives in the document WebDriver opened)");
    } else {
      await assertQuiet(page);
    }
    await page.close();
  });

  // Every window of the list holds the whole form without scrolling; where it can, the drawing
  // area is shown one to one, otherwise the reduced picture is shown at its own device pixels
  // and every row and column of the picture leaves a trace in it.
  const LAYOUTS = [[1366, 635, false], [1280, 650, false], [1366, 768, false], [1366, 607, true], [1024, 500, true]];
  for (const [width, height, reduced] of LAYOUTS) {
    test(`${width} x ${height}: ${reduced ? "reduced, no line lost" : "one to one"}, nothing to scroll`, async () => {
      const page = await open({ width, height });
      await menuByMouse(page, "S2");
      await mouseTo(page, 250, 150);
      const shown = await page.evaluate(() => {
        const root = document.documentElement;
        const area = document.getElementById("image1").getBoundingClientRect();
        const copy = document.getElementById("image1-shown");
        const r = copy.getBoundingClientRect();
        return {
          scrolls: root.scrollWidth > innerWidth || root.scrollHeight > innerHeight,
          ratio: devicePixelRatio,
          area: [area.width, area.height],
          reduced: document.getElementById("form1").classList.contains("reduced"),
          copyCss: [r.width, r.height],
          copyPixels: [copy.width, copy.height],
        };
      });
      assert.equal(shown.scrolls, false, "the page scrolls");
      assert.equal(shown.reduced, reduced);
      if (!reduced) {
        assert.deepEqual(shown.area.map((v) => v * shown.ratio), [730, 600], "the area one to one");
      } else {
        // The reduced picture is drawn at one canvas pixel per device pixel.
        assert.deepEqual(shown.copyCss.map((v) => Math.round(v * shown.ratio)), shown.copyPixels);
        const lost = await page.evaluate(linesLostInReduction);
        assert.deepEqual(lost, [], `${lost.length} lines leave no trace in the reduced picture`);
        await page.evaluate(() => document.getElementById("image1").dispatchEvent(new Event("contextrestored")));
      }
      await mouseTo(page, 100, 243);
      if (reduced) {
        // The movement reduced again only what it changed: the same as reducing the whole picture.
        const same = await page.evaluate(() => {
          const copy = document.getElementById("image1-shown");
          const read = () => copy.getContext("2d").getImageData(0, 0, copy.width, copy.height).data;
          const moved = Array.from(read());
          window.kansu.pictureChanged();
          const whole = read();
          return moved.length === whole.length && moved.every((v, i) => v === whole[i]);
        });
        assert.ok(same, "the reduced picture after the movement is the reduction of the picture shown");
      }
      await assertSamePicture(page, ["menu S2", "move 250 150", "move 100 243"]);
      await assertQuiet(page);
      await page.close();
    });
  }
});

async function shownAndFormChoice(page) {
  return page.evaluate(() => ({
    shown: [1, 2, 3].findIndex((i) => document.getElementById(`RadioButton${i}`).checked),
    form: window.kansu.module._kansu_checked_choice(),
  }));
}

// Waits until the page that `where` recognises is shown and started (a navigation destroys the
// context a call runs in: such a call is tried again).
async function shownAgain(page, where) {
  const test = `(${where})() && document.readyState === "complete" && window.kansu !== undefined && !window.__kansuLeaving`;
  for (let i = 0; i < 300; ++i) {
    try {
      if (await page.evaluate(new Function(`return ${test};`))) return;
    } catch { /* the page is changing */ }
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error("the page was not shown again within 30 s");
}

// In the page: one-pixel black lines on white, every sixth row and then every sixth column at
// each offset, are drawn on the drawing area's canvas and reduced by the page; returns the
// lines that do not darken the reduced picture by at least half the scale where they fall.
function linesLostInReduction() {
  const c = document.getElementById("image1");
  const copy = document.getElementById("image1-shown");
  const every = 6;
  const lost = [];
  for (const vertical of [false, true]) {
    for (let offset = 0; offset < every; ++offset) {
      const image = new ImageData(c.width, c.height);
      for (let y = 0; y < c.height; ++y) {
        for (let x = 0; x < c.width; ++x) {
          const at = vertical ? x : y;
          const v = at >= offset && (at - offset) % every === 0 ? 0 : 255;
          const i = (y * c.width + x) * 4;
          image.data[i] = image.data[i + 1] = image.data[i + 2] = v;
          image.data[i + 3] = 255;
        }
      }
      c.getContext("2d").putImageData(image, 0, 0);
      window.kansu.pictureChanged();
      const shown = copy.getContext("2d").getImageData(0, 0, copy.width, copy.height).data;
      const along = vertical ? copy.width : copy.height;
      const across = vertical ? copy.height : copy.width;
      const size = vertical ? c.width : c.height;
      const scale = along / size;
      const mean = (i) => {
        let sum = 0;
        for (let j = 0; j < across; ++j) sum += shown[(vertical ? j * copy.width + i : i * copy.width + j) * 4];
        return sum / across;
      };
      for (let line = offset; line < size; line += every) {
        let darkest = 255;
        const last = Math.min(along - 1, Math.ceil((line + 1) * scale) - 1);
        for (let i = Math.floor(line * scale); i <= last; ++i) darkest = Math.min(darkest, mean(i));
        if (darkest > 255 - 255 * scale / 2 + 8) lost.push(`${vertical ? "column" : "row"} ${line}`);
      }
    }
  }
  return lost;
}

// ---- The size: the picture as large as the room, the texts at the browser's size ----

// The picture the screen should show at `width` x `height` device pixels: each device pixel the
// picture pixel under its centre.
function enlarged(rgba, width, height) {
  const out = Buffer.alloc(width * height * 4);
  for (let i = 0; i < height; ++i) {
    const y = Math.floor((i + 0.5) * SURFACE_HEIGHT / height);
    for (let j = 0; j < width; ++j) {
      const x = Math.floor((j + 0.5) * SURFACE_WIDTH / width);
      rgba.copy(out, (i * width + j) * 4, (y * SURFACE_WIDTH + x) * 4, (y * SURFACE_WIDTH + x) * 4 + 4);
    }
  }
  return out;
}

// What the page shows of its drawing area: the copy's size and pixels (the canvas itself where
// it is shown one to one), its size on the screen, its corner, and the texts' heights.
function shownArea() {
  const form = document.getElementById("form1");
  const area = document.getElementById("image1");
  const copied = form.classList.contains("enlarged") || form.classList.contains("reduced");
  const canvas = copied ? document.getElementById("image1-shown") : area;
  const r = canvas.getBoundingClientRect();
  const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
  let text = "";
  for (let i = 0; i < data.length; i += 0x8000) text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
  const root = document.documentElement;
  return {
    ratio: devicePixelRatio,
    pixels: [canvas.width, canvas.height],
    css: [r.width, r.height],
    corner: [r.left * devicePixelRatio, r.top * devicePixelRatio],
    rgba: btoa(text),
    menuItems: Array.from(document.querySelectorAll(".menubar-item"), (e) => e.getBoundingClientRect().height),
    scrolls: root.scrollWidth > root.clientWidth || root.scrollHeight > root.clientHeight,
  };
}

async function openSized(size, fragment = "") {
  try {
    return await open(size, fragment);
  } catch (error) {
    if (error instanceof NotDrivable) {
      console.log(`${ENGINE}: not run: ${error.message}`);
      return null;
    }
    throw error;
  }
}

describe(`${ENGINE}: the size of the picture and of the texts`, () => {
  // Window, device pixels per CSS pixel, and the scale the rule gives for the room the texts
  // leave: a whole number where that loses at most a quarter, else the largest tenth.
  const SIZES = [
    [1920, 1080, 1, 1.7], // a projector: 1.71 fits, 1 would lose more than a quarter
    [960, 540, 2, 1.7], // the same screen at 200% zoom: the texts twice as large, the picture as large
    [390, 844, 3, 1.5], // a phone, upright
    [585, 820, 2, 1.5], // an iPad's split view
    [1366, 768, 1, 1], // a Chromebook: 1.19 fits, 1 loses less than a quarter
  ];
  for (const [width, height, ratio, scale] of SIZES) {
    test(`${width} x ${height} at ${ratio}: the picture at ${scale} device pixels per picture pixel, each the one under its centre`, async () => {
      const page = await openSized({ width, height, ratio });
      if (!page) return;
      await menuByKeys(page, "S2");
      await mouseTo(page, 250, 150);
      const script = ["menu S2", "move 250 150"];
      await assertSamePicture(page, script);
      const shown = await page.evaluate(shownArea);
      assert.equal(shown.ratio, ratio);
      assert.deepEqual(shown.pixels, [Math.round(SURFACE_WIDTH * scale), Math.round(SURFACE_HEIGHT * scale)], "the picture's size in device pixels");
      // One canvas pixel per device pixel, the corner on a device pixel.
      assert.deepEqual(shown.css.map((v) => Math.round(v * ratio * 1000) / 1000), shown.pixels);
      assert.deepEqual(shown.corner.map((v) => Math.abs(v - Math.round(v)) < 1e-3), [true, true], `corner ${shown.corner}`);
      const expected = enlarged(Buffer.from(nativePicture(script)), shown.pixels[0], shown.pixels[1]);
      const actual = Buffer.from(shown.rgba, "base64");
      let differing = 0;
      for (let i = 0; i < expected.length; i += 4) if (expected.readUInt32LE(i) !== actual.readUInt32LE(i)) ++differing;
      assert.equal(differing, 0, "device pixels that are not the picture pixel under their centre");
      // The texts at the browser's size: the menu bar's items at least 18 CSS pixels high.
      assert.ok(shown.menuItems.every((h) => h >= 18), `menu bar items ${shown.menuItems}`);
      assert.equal(shown.scrolls, false, "the page scrolls");
      await assertQuiet(page);
      await page.close();
    });
  }

  // Device pixel j (from the area's left edge) shows picture column floor((j + 0.5) / scale):
  // at 1.7, device pixel 5 shows column 3, though 5 / 1.7 is 2.9.
  test("the pointer reports the picture pixel shown under it", async () => {
    const page = await open({ width: 1920, height: 1080 });
    await menuByKeys(page, "S2");
    const rect = await page.evaluate(() => {
      const r = document.getElementById("image1").getBoundingClientRect();
      return { left: r.left, top: r.top, width: r.width };
    });
    assert.equal(rect.width, 1241, "the area at 1.7");
    const script = ["menu S2"];
    for (const [j, i] of [[5, 5], [22, 39], [1240, 1019], [701, 412], [0, 0]]) {
      await page.mouse.move(rect.left + j, rect.top + i); // whole CSS pixels: the device pixel's corner
      const x = Math.floor((j + 0.5) / 1.7);
      const y = Math.floor((i + 0.5) / 1.7);
      script.push(`move ${x} ${y}`);
      await assertSamePicture(page, script);
    }
    await assertQuiet(page);
    await page.close();
  });

  // WebKit leaves its zoom out of devicePixelRatio: at 144% on a screen of ratio 1 it still
  // reports 1. The screen's own pixels are the judge: the picture is found on the X display as
  // the rule enlarges it for the zoomed device pixels (never averaged and enlarged again by the
  // browser), and the real pointer on a device pixel draws for the picture pixel shown there.
  // Window, zoom steps (1.2 each), the scale the rule gives for the room in device pixels.
  const ZOOMS = [
    [1024, 730, 2, 1], // 144%: 711 x 506 CSS pixels, 1024 x 730 device pixels; 1 loses less than a quarter
    [1600, 1100, 2, 1.7], // 144% on a larger window: enlarged by a fraction
    [1366, 768, 0, 1], // 100%, for comparison: the screen as exact without zoom
    [1024, 730, -1, 1], // 83%: 1229 x 876 CSS pixels on 1024 x 730 device pixels
    [1024, 730, 1, 2, 2], // 120% on a screen of 2 device pixels per CSS pixel: 2.4 in all
    [1366, 635, 4, "reduced"], // 207% in a low window: the texts leave less room than the picture needs
  ];
  for (const [width, height, steps, scale, ratio = 1] of ZOOMS) {
    const how = steps ? `zoomed ${steps > 0 ? "in" : "out"} ${Math.abs(steps)} steps` : "not zoomed";
    const at = scale === "reduced" ? "reduced" : `at ${scale} device pixels per picture pixel`;
    test(`${how} in ${width} x ${height} at ${ratio}: the screen shows the picture ${at}, and the pointer draws for the pixel shown under it`, async () => {
      const page = await openSized({ width, height, ratio });
      if (!page) return;
      if (!page.zoom) {
        console.log(`${ENGINE}: not run: its zoom is the device pixel ratio, tested above at 960 x 540 at 2`);
        await page.close();
        return;
      }
      await menuByKeys(page, "S2");
      // The real pointer away from the page: a zoom moves the page under a pointer at rest.
      await page.pointerToScreen(0, 0);
      const device = ratio * await page.zoom(steps); // device pixels per CSS pixel
      const shown = await page.evaluate(shownArea);
      const { reduced, notice } = await page.evaluate(() => ({
        reduced: document.getElementById("form1").classList.contains("reduced"),
        notice: !document.getElementById("fullscreen-notice").hidden,
      }));
      assert.equal(shown.ratio, ratio, "WebKit counts no zoom in devicePixelRatio");
      assert.equal(reduced, scale === "reduced");
      assert.equal(notice, reduced, "the fullscreen notice");
      const size = reduced ? shown.pixels : [Math.round(SURFACE_WIDTH * scale), Math.round(SURFACE_HEIGHT * scale)];
      assert.deepEqual(shown.pixels, size, "the picture's size in device pixels");
      assert.deepEqual(shown.css.map((v) => Math.round(v * device * 1000) / 1000), size, "one canvas pixel per device pixel");
      // The corner on a device pixel, to a few of WebKit's layout units (a 64th of a zoomed
      // pixel, each length rounded on its own); the screen below is the exact judge.
      const corner = shown.corner.map((v) => v / shown.ratio * device);
      assert.deepEqual(corner.map((v) => Math.abs(v - Math.round(v)) < 1 / 16), [true, true], `corner ${corner}`);

      // The picture on the screen: where the viewport starts on the X display is MiniBrowser's
      // (its toolbar above): the place where every device pixel is the picture's.
      const script = ["menu S2"];
      await assertSamePicture(page, script);
      const screen = async () => {
        const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), "kansu-zoom-")), "screen.png");
        await page.screenshot(file);
        const image = readPng(file);
        fs.rmSync(path.dirname(file), { recursive: true });
        return image;
      };
      // Reduced, the page's own copy (its averaging is tested above, 1366 x 607), shown one to
      // one; otherwise kansu-render's picture enlarged by the rule.
      const expected = reduced ? Buffer.from(shown.rgba, "base64") :
        enlarged(Buffer.from(nativePicture(script)), size[0], size[1]);
      const image = await screen();
      const pixel = (x, y) => image.rgba.readUInt32LE((y * image.width + x) * 4);
      const matches = (left, top, step) => {
        for (let i = 0; i < size[1]; i += step) {
          for (let j = 0; j < size[0]; j += step) {
            if (pixel(left + j, top + i) !== expected.readUInt32LE((i * size[0] + j) * 4)) return false;
          }
        }
        return true;
      };
      let place = null;
      const [cx, cy] = corner.map(Math.round);
      for (let oy = 0; oy <= 200 && !place; ++oy) {
        for (let ox = 0; ox <= 20 && !place; ++ox) {
          if (cx + ox + size[0] <= image.width && cy + oy + size[1] <= image.height && matches(cx + ox, cy + oy, 37) &&
            matches(cx + ox, cy + oy, 1)) place = [cx + ox, cy + oy];
        }
      }
      assert.ok(place, "the screen shows the picture, each device pixel the picture pixel under its centre");

      // The real pointer on device pixels (from the picture's corner), each drawing for the
      // picture pixel under that device pixel's centre (reduced: under its corner). It comes to
      // each as a hand moves it, over the few device pixels before it.
      const along = (v, shown, count) => (reduced ? Math.floor(v * count / shown + 1e-6) : Math.floor((v + 0.5) * count / shown));
      for (const [j, i] of [[5, 5], [22, 39], [size[0] - 1, size[1] - 1], [701, 412], [0, 0], [333, 250], [1, 599]]) {
        for (let d = 3; d >= 0; --d) {
          const x = Math.min(size[0] - 1, j + d);
          const y = Math.min(size[1] - 1, Math.max(0, i - d));
          await page.pointerToScreen(place[0] + x, place[1] + y);
          script.push(`move ${along(x, size[0], SURFACE_WIDTH)} ${along(y, size[1], SURFACE_HEIGHT)}`);
        }
        await assertSamePicture(page, script);
      }
      await assertQuiet(page);
      await page.close();
    });
  }

  test("等倍 in the bar keeps the picture one to one, and is remembered; a link's size=exact too", async () => {
    const page = await open({ width: 1920, height: 1080 });
    const size = () => page.evaluate(() => {
      const form = document.getElementById("form1");
      const c = form.classList.contains("enlarged") ? document.getElementById("image1-shown") : document.getElementById("image1");
      const r = c.getBoundingClientRect();
      return [r.width, r.height, document.getElementById("bar-size").getAttribute("aria-pressed")];
    });
    assert.deepEqual(await size(), [1241, 1020, "false"]);
    await page.evaluate(() => document.getElementById("bar-size").click());
    assert.deepEqual(await size(), [730, 600, "true"]);
    await menuByKeys(page, "C1");
    await mouseTo(page, 333, 222);
    await assertSamePicture(page, ["menu C1", "move 333 222"]);
    await page.close();
    const again = await open({ width: 1920, height: 1080 });
    const sizeAgain = () => again.evaluate(() => {
      const c = document.getElementById("image1").getBoundingClientRect();
      return [c.width, c.height, document.getElementById("bar-size").getAttribute("aria-pressed")];
    });
    assert.deepEqual(await sizeAgain(), [730, 600, "true"], "remembered");
    await again.evaluate(() => document.getElementById("bar-size").click());
    assert.deepEqual(await sizeAgain(), [1241, 1020, "false"]);
    await again.close();
    // A teacher's link carries it, for that page only.
    const linked = await open({ width: 1920, height: 1080 }, "#v1/C1/value/333,222?size=exact");
    assert.deepEqual(await linked.evaluate(() => {
      const c = document.getElementById("image1").getBoundingClientRect();
      return [c.width, c.height, document.getElementById("bar-size").getAttribute("aria-pressed")];
    }), [730, 600, "true"], "the link's size=exact");
    await assertSamePicture(linked, ["menu C1", "click 2", "move 333 222"]);
    await linked.close();
    const plain = await open({ width: 1920, height: 1080 });
    assert.equal(await plain.evaluate(() => document.getElementById("image1").getBoundingClientRect().width), 1241,
      "the link's setting is not remembered");
    await plain.close();
  });

  test("touch: a finger on the picture is followed while a thumb rests on the margin", async () => {
    const page = await open();
    await menuByKeys(page, "D3");
    const thumb = await page.evaluate(() => {
      const r = document.getElementById("image1").getBoundingClientRect();
      return [Math.floor(r.left / 2), Math.floor(r.bottom - 10)];
    });
    assert.notEqual(await page.evaluate((x, y) => document.elementFromPoint(x, y).id, ...thumb), "image1");
    const how = await page.input.touchWithThumb(thumb, [
      ["down", ...await at(page, 200, 300)], ["move", ...await at(page, 600, 300)],
      ["move", ...await at(page, 300, 310)], ["up", ...await at(page, 300, 310)]]);
    console.log(`${ENGINE}: ${how}`);
    await assertSamePicture(page, ["menu D3", "move 200 300", "move 600 300", "move 300 310"]);
    // A tap of the second finger is a click.
    await page.input.touchWithThumb(thumb, [["down", ...await at(page, 400, 200)], ["up", ...await at(page, 400, 200)]]);
    await assertSamePicture(page, ["menu D3", "move 200 300", "move 600 300", "move 300 310", "move 400 200", "up 400 200"]);
    // Pinch-zoom stays the browser's on the page; the area keeps a finger's drag (a pinch it
    // allowed would take the thumb and the finger for one).
    const actions = await page.evaluate(() => [getComputedStyle(document.documentElement).touchAction,
      getComputedStyle(document.body).touchAction, getComputedStyle(document.getElementById("image1")).touchAction]);
    assert.deepEqual(actions, ["auto", "auto", "none"]);
    await assertQuiet(page);
    await page.close();
  });

  // The browser's text size (the root's font size, which rem follows) at 200%, in the narrowest
  // window that must still hold everything.
  for (const [width, height] of [[320, 640], [1280, 720]]) {
    test(`${width} x ${height}, texts at 200%: nothing cut off, overlapping or scrolled`, async () => {
      const page = await openSized({ width, height });
      if (!page) return;
      await page.evaluate(() => { document.documentElement.style.fontSize = "200%"; });
      await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
      const boxes = await page.evaluate(() => {
        const out = [];
        const take = (e, name) => {
          const r = e.getBoundingClientRect();
          out.push({ name, left: r.left, top: r.top, right: r.right, bottom: r.bottom,
            clipped: e.scrollWidth > e.clientWidth + 1 || e.scrollHeight > e.clientHeight + 1 });
        };
        document.querySelectorAll(".menubar-item").forEach((e, i) => take(e, `menu ${i}`));
        [1, 2, 3].forEach((i) => take(document.getElementById(`RadioButton${i}`).parentElement, `choice ${i}`));
        take(document.getElementById("image1"), "area");
        const toggle = document.getElementById("bar-toggle");
        if (getComputedStyle(toggle).display !== "none") take(toggle, "bar");
        else take(document.getElementById("bar-tools"), "bar");
        const root = document.documentElement;
        return { out, scrolls: root.scrollWidth > root.clientWidth || root.scrollHeight > root.clientHeight,
          menuFont: parseFloat(getComputedStyle(document.querySelector(".menubar-item")).fontSize) };
      });
      assert.equal(boxes.menuFont, 24, "the menu bar's text follows the text size");
      assert.equal(boxes.scrolls, false, "the page scrolls");
      for (const b of boxes.out) {
        assert.ok(b.left >= 0 && b.top >= 0 && b.right <= width + 0.01 && b.bottom <= height + 0.01, `${b.name} leaves the window: ${JSON.stringify(b)}`);
        if (b.name !== "area") assert.equal(b.clipped, false, `${b.name} is cut off`);
      }
      for (const a of boxes.out) {
        for (const b of boxes.out) {
          if (a.name < b.name && a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom) {
            assert.fail(`${a.name} and ${b.name} overlap`);
          }
        }
      }
      await menuByKeys(page, "T1");
      await mouseTo(page, 300, 300);
      await assertSamePicture(page, ["menu T1", "move 300 300"]);
      await assertQuiet(page);
      await page.close();
    });
  }
});

// Some engines compile a module under a policy without 'wasm-unsafe-eval' and refuse it only when
// it is instantiated: the page's check instantiates, and says in Japanese what to allow.
test(`${ENGINE}: a policy that forbids WebAssembly gets the notice that says what to allow`, async () => {
  const html = fs.readFileSync(PAGE());
  const server = http.createServer((request, response) => {
    response.writeHead(200, { "Content-Type": "text/html; charset=utf-8",
      "Content-Security-Policy": "script-src 'unsafe-inline'" });
    response.end(html);
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  try {
    const page = await engine.open(`http://127.0.0.1:${server.address().port}/kansu.html`,
      { width: 1024, height: 768, started: false });
    const shown = await page.evaluate(() => {
      const e = document.getElementById("blocked");
      return { display: getComputedStyle(e).display, text: e.textContent,
        form: !document.getElementById("form1").hidden, started: window.kansu !== undefined };
    });
    assert.notEqual(shown.display, "none", "the notice shows");
    assert.match(shown.text, /'wasm-unsafe-eval'/);
    assert.match(shown.text, /ファイルとして開けば/);
    assert.doesNotMatch(shown.text, /unsafe-inline|CompileError|Refused|[A-Z][a-z]+Error/);
    assert.equal(shown.form, false);
    assert.equal(shown.started, false);
    await page.close();
  } finally {
    server.close();
  }
});
