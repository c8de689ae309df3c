// The page in one browser engine (KANSU_ENGINE: chromium, firefox or webkit; see engines.mjs):
// it loads with no error, and in every view and choice, by mouse, keys, touch, pen and the
// keyboard pointer, its canvas holds exactly what kansu-render draws for the same events.
// Where an engine's driver cannot send an input, the test says what it sent instead.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { ENGINES, launchEngine } from "./engines.mjs";
import {
  FAULTS_PAGE, PAGE, assertSamePicture, clickChoice, menuByKeys, menuByMouse, mouseTo, pageState,
  surfaceToPage,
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

async function open(size = { width: 1024, height: 768 }) {
  return engine.open("file://" + PAGE(), size);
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
