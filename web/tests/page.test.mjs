// The page in headless Chromium, opened from file:// as a teacher opens it from a USB stick:
// no request, no console error, the window's controls, and in every view and choice the native
// renderer's pixels for the same mouse, touch, pen and keyboard input.
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { launch, openPage } from "./browser.mjs";
import { readPng } from "./png.mjs";
import {
  FAULTS_PAGE, FORM, PAGE, SURFACE_HEIGHT, SURFACE_WIDTH, assertSamePicture, centreOf, clickChoice,
  menuByKeys, menuByMouse, mouseAway, mouseTo, nativePicture, pagePicture, pageState, penOf,
  surfaceToPage,
} from "./support.mjs";

// The runs of spaces are no-break spaces: a document's title collapses runs of ordinary ones.
const TITLE = "　関数のグラフ ２題                (ver.1.00      2009.12.31   by kansu)".replace(
  / {2,}/g, (run) => "\u00a0".repeat(run.length));
const HINT = "画面のクリックで範囲の幅などを変更できます。";
const QUADRATIC_CAPTIONS = ["最大値と最小値", "最大値のみ", "最小値のみ"];

let browser;
const opened = [];

before(async () => {
  browser = await launch();
});

after(async () => {
  await browser.close();
});

async function open(options = {}, html = PAGE()) {
  const result = await openPage(browser, html, options);
  opened.push(result);
  return result;
}

// Every page a test opened made no request and logged no error.
function assertQuiet(record) {
  assert.deepEqual(record.requests, [], "network requests");
  assert.deepEqual(record.errors, [], "console errors");
}

describe("the page as the window", () => {
  test("starts as the window does: caption, menus, choice buttons, a blank drawing area", async () => {
    const { page, record } = await open();
    assert.equal(await page.title(), TITLE);
    const menu = await page.evaluate(() =>
      Array.from(document.querySelectorAll(".menubar-item"), (e) => ({
        text: e.textContent, key: e.querySelector(".key").textContent })));
    assert.deepEqual(menu, [
      { text: "　２次関数の最大・最小(P)　", key: "P" },
      { text: "　三角関数のグラフ(S)", key: "S" },
    ]);
    const state = await pageState(page);
    assert.deepEqual(state.captions, QUADRATIC_CAPTIONS);
    assert.equal(state.checked, 0);
    assert.equal(state.hint, null);
    // No surface before the first movement: the canvas shows the window's background.
    const blank = await page.evaluate(() => {
      const c = document.getElementById("image1");
      return c.getContext("2d").getImageData(0, 0, c.width, c.height).data.every((v) => v === 0);
    });
    assert.ok(blank, "the drawing area is blank before the first movement");
    // A movement before any command creates the surface, white, and draws nothing else.
    await mouseTo(page, 300, 300);
    await assertSamePicture(page, ["move 300 300"]);
    assertQuiet(record);
  });

  test("at 100% the controls stand where the window's do", async () => {
    const { page, record } = await open({ width: 1024, height: 768 });
    const places = await page.evaluate(() => {
      const client = document.querySelector(".client").getBoundingClientRect();
      const at = (e) => {
        const r = e.getBoundingClientRect();
        return [r.left - client.left, r.top - client.top, r.width, r.height];
      };
      return {
        client: [client.width, client.height],
        image1: at(document.getElementById("image1")),
        radios: [1, 2, 3].map((i) => at(document.getElementById(`RadioButton${i}`).parentElement)),
        rendering: getComputedStyle(document.getElementById("image1")).imageRendering,
        touchAction: getComputedStyle(document.getElementById("image1")).touchAction,
      };
    });
    assert.deepEqual(places.client, [746, 632]);
    assert.deepEqual(places.image1, [8, 24, 730, 600]);
    assert.deepEqual(places.radios, [[32, 2, 113, 17], [172, 2, 97, 17], [288, 2, 97, 17]]);
    assert.equal(places.rendering, "pixelated");
    assert.equal(places.touchAction, "none");
    assertQuiet(record);
  });
});

describe("the page shows the form's description", () => {
  // A caption as shown: the "&" before the access key left out, the key underlined.
  const shown = (caption) => ({ text: caption.replace(/&(.)/, "$1"), key: caption.match(/&(.)/)[1] });

  test("title, client area, choice buttons and drawing area, item by item, in tab order", async () => {
    const form = FORM();
    const { page, record } = await open({ width: 1024, height: 768 });
    assert.equal(await page.title(), form.caption.replace(/ {2,}/g, (run) => "\u00a0".repeat(run.length)));
    const dom = await page.evaluate(() => {
      const client = document.querySelector(".client");
      const origin = client.getBoundingClientRect();
      const place = (e) => {
        const r = e.getBoundingClientRect();
        return { left: r.left - origin.left, top: r.top - origin.top, width: r.width, height: r.height };
      };
      const area = document.getElementById("image1");
      return {
        client: { width: origin.width, height: origin.height },
        radios: Array.from(client.querySelectorAll("input[type=radio]"), (r) => ({
          id: r.id, ...place(r.parentElement), checked: r.checked })),
        area: { ...place(area), surface: [area.width, area.height], tabIndex: area.tabIndex },
        // The focusable controls in the order of the document, which is the tab order.
        order: Array.from(client.querySelectorAll("input, [tabindex]"), (e) => e.id),
      };
    });
    assert.deepEqual(dom.client, { width: form.clientWidth, height: form.clientHeight });
    assert.deepEqual(dom.radios, form.choices.map((c) => ({
      id: c.id, left: c.left, top: c.top, width: c.width, height: c.height, checked: c.checked })));
    const area = form.drawingArea;
    assert.deepEqual(dom.area, {
      left: area.left, top: area.top, width: area.width, height: area.height,
      surface: [area.width, area.height], tabIndex: area.tabOrder >= 0 ? 0 : -1 });
    const controls = [...form.choices.map((c) => [c.tabOrder, c.id]), [area.tabOrder, "image1"]];
    controls.sort((a, b) => a[0] - b[0]);
    assert.deepEqual(dom.order, controls.map(([, id]) => id));
    // The hint the drawing area shows is the description's.
    await menuByMouse(page, "D1");
    assert.equal((await pageState(page)).hint, area.hint);
    assertQuiet(record);
  });

  test("the menu tree: each menu's items, captions, access keys and sub-menus", async () => {
    const form = FORM();
    const { page, record } = await open({ width: 1024, height: 768 });
    const bar = await page.evaluate(() => Array.from(document.querySelectorAll(".menubar-item"), (e) => ({
      id: e.id, text: e.textContent, key: e.querySelector(".key").textContent })));
    assert.deepEqual(bar, form.menuBar.map((m) => ({ id: m.id, ...shown(m.caption) })));
    // The rows of the newest popup, as shown.
    const rows = () => page.evaluate(() => {
      const popups = document.querySelectorAll(".popup");
      return Array.from(popups[popups.length - 1].querySelectorAll(".popup-item"), (e) => ({
        id: e.id, text: e.textContent, key: e.querySelector(".key").textContent,
        submenu: e.classList.contains("submenu") }));
    });
    const expectRows = async (items, depth) => {
      assert.deepEqual(await rows(), items.map((item) => ({
        id: item.id, ...shown(item.caption), submenu: item.items.length > 0 })));
      for (const item of items) {
        if (!item.items.length) continue;
        const p = await centreOf(page, `#${item.id}`);
        await page.mouse.move(p.x, p.y);
        assert.equal((await pageState(page)).menusOpen, depth + 1, item.id);
        await expectRows(item.items, depth + 1);
        await page.keyboard.press("Escape");
      }
    };
    for (const menu of form.menuBar) {
      const p = await centreOf(page, `#${menu.id}`);
      await page.mouse.click(p.x, p.y);
      await expectRows(menu.items, 1);
      await page.keyboard.press("Escape");
      assert.equal((await pageState(page)).menusOpen, 0);
    }
    assertQuiet(record);
  });
});

describe("every view and choice shows the native renderer's pixels", () => {
  const views = ["D1", "U1", "D2", "U2", "D3", "U3", "S2", "C1", "T1"];
  for (const [n, view] of views.entries()) {
    test(`${view}: the first picture, then each choice with a release and movements`, async () => {
      const { page, record } = await open();
      // Alternate the mouse and the access keys, so both reach every family.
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
        // A release sets the range (quadratic views) and draws nothing; the next movement
        // shows it.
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
      assertQuiet(record);
    });
  }
});

describe("pointer input", () => {
  test("a mouse press on the area keeps the pointer: movements and the release outside it arrive", async () => {
    const { page, record } = await open();
    await menuByMouse(page, "D3");
    await mouseTo(page, 400, 300);
    await page.mouse.down();
    await mouseTo(page, -20, 650); // left of and below the area
    await assertSamePicture(page, ["menu D3", "move 400 300", "move -20 650"]);
    await page.mouse.up();
    await mouseTo(page, 100, 100);
    await assertSamePicture(page, ["menu D3", "move 400 300", "move -20 650", "up -20 650", "move 100 100"]);
    assertQuiet(record);
  });

  test("a release after a press outside the area is not the area's; a right-button release is", async () => {
    const { page, record } = await open();
    await menuByMouse(page, "U1");
    const outside = await centreOf(page, ".menubar");
    await page.mouse.move(outside.x + 200, outside.y + 30); // the margin beside the choice buttons
    await page.mouse.down();
    await mouseTo(page, 50, 500);
    await page.mouse.up();
    await mouseTo(page, 60, 500);
    const script = ["menu U1", "move 50 500", "move 60 500"];
    await assertSamePicture(page, script);
    await page.mouse.down({ button: "right" });
    await page.mouse.up({ button: "right" });
    await mouseTo(page, 70, 500);
    script.push("up 60 500 right", "move 70 500");
    await assertSamePicture(page, script);
    assert.equal((await pageState(page)).menusOpen, 0, "no context menu of the page");
    assertQuiet(record);
  });

  test("touch: the finger down and dragging are movements, lifting it after a drag releases nothing", async () => {
    const { page, record } = await open({ width: 1024, height: 768, hasTouch: true });
    await menuByKeys(page, "D1");
    // Touch positions are whole page pixels: at 100% the pixel's left and top edge.
    const at = async (x, y) => {
      const p = await surfaceToPage(page, x, y);
      return { x: Math.floor(p.x), y: Math.floor(p.y) };
    };
    const a = await at(300, 200);
    const b = await at(310, 260);
    const c = await at(-30, 260); // dragged out of the area: still delivered
    await page.touchscreen.touchStart(a.x, a.y);
    await page.touchscreen.touchMove(b.x, b.y);
    await page.touchscreen.touchMove(c.x, c.y);
    await page.touchscreen.touchEnd();
    const script = ["menu D1", "move 300 200", "move 310 260", "move -30 260"];
    await assertSamePicture(page, script);
    const d = await at(500, 400);
    await page.touchscreen.tap(d.x, d.y);
    script.push("move 500 400", "up 500 400");
    await assertSamePicture(page, script);
    assertQuiet(record);
  });

  test("pen: hovering moves, the tip down and dragging moves, lifting it after a drag releases nothing", async () => {
    const { page, record } = await open();
    await menuByKeys(page, "D2");
    const pen = await penOf(page);
    await pen("mouseMoved", 200, 100);
    await assertSamePicture(page, ["menu D2", "move 200 100"]);
    await pen("mousePressed", 250, 150, { button: "left", buttons: 1, clickCount: 1 });
    await pen("mouseMoved", 600, 150, { buttons: 1 });
    await pen("mouseReleased", 600, 150, { button: "left", buttons: 0, clickCount: 1 });
    await pen("mouseMoved", 100, 150);
    await assertSamePicture(page,
      ["menu D2", "move 200 100", "move 250 150", "move 600 150", "move 100 150"]);
    assertQuiet(record);
  });

  test("the keyboard pointer: Tab to the area, arrows move it (10 with Shift), Enter and Space release", async () => {
    const { page, record } = await open();
    assert.equal(await page.evaluate(() => document.activeElement.id), "RadioButton1", "the focus at start");
    await menuByKeys(page, "U3");
    await page.keyboard.press("Tab"); // from the first choice button to the drawing area
    const focus = () => page.evaluate(() => ({
      id: document.activeElement.id,
      outline: getComputedStyle(document.activeElement).outlineStyle,
    }));
    assert.deepEqual(await focus(), { id: "image1", outline: "solid" });
    // From (100, 10), where the first picture was drawn.
    await page.keyboard.press("ArrowRight");
    await page.keyboard.down("Shift");
    await page.keyboard.press("ArrowDown");
    await page.keyboard.press("ArrowRight");
    await page.keyboard.up("Shift");
    await page.keyboard.press("Enter");
    await page.keyboard.press("ArrowLeft");
    const script = ["menu U3", "move 101 10", "move 101 20", "move 111 20", "up 111 20", "move 110 20"];
    await assertSamePicture(page, script);
    // A mouse movement puts the keyboard pointer where the mouse is; a click focuses the area
    // as Tab does, with the same frame.
    await page.evaluate(() => document.activeElement.blur());
    await mouseTo(page, 500, 500);
    await page.mouse.down({ button: "middle" });
    await page.mouse.up({ button: "middle" });
    assert.deepEqual(await focus(), { id: "image1", outline: "solid" });
    await page.keyboard.press("ArrowUp");
    await page.keyboard.press("Space");
    await page.keyboard.press("ArrowDown");
    script.push("move 500 500", "up 500 500 middle", "move 500 499", "up 500 499", "move 500 500");
    await assertSamePicture(page, script);
    assertQuiet(record);
  });
});

describe("menus and choice buttons", () => {
  test("menus by keyboard: arrows, Enter, Escape; access keys in any open menu", async () => {
    const { page, record } = await open();
    await page.keyboard.down("Alt");
    await page.keyboard.press("KeyP");
    await page.keyboard.up("Alt");
    assert.equal((await pageState(page)).menusOpen, 1);
    await page.keyboard.press("ArrowDown"); // N21
    await page.keyboard.press("ArrowRight"); // its menu, D2 selected
    await page.keyboard.press("ArrowDown"); // U2
    assert.equal((await pageState(page)).menusOpen, 2);
    await page.keyboard.press("Escape"); // back to the first menu
    assert.equal((await pageState(page)).menusOpen, 1);
    await page.keyboard.press("ArrowRight"); // N21's menu again, D2 selected
    await page.keyboard.press("ArrowUp"); // U2
    await page.keyboard.press("Enter");
    assert.equal((await pageState(page)).menusOpen, 0);
    await assertSamePicture(page, ["menu U2"]);
    // Right from the quadratic menu goes on to the trigonometric one.
    await page.keyboard.down("Alt");
    await page.keyboard.press("KeyP");
    await page.keyboard.up("Alt");
    await page.keyboard.press("ArrowRight"); // N11 has a submenu: it opens
    await page.keyboard.press("ArrowLeft");
    await page.keyboard.press("ArrowLeft"); // to the trigonometric menu (wrapping)
    await page.keyboard.press("KeyC");
    await assertSamePicture(page, ["menu U2", "menu C1"]);
    // Alt alone selects the menu bar; Enter opens its menu.
    await page.keyboard.press("Alt");
    await page.keyboard.press("ArrowRight");
    await page.keyboard.press("Enter");
    await page.keyboard.press("KeyT");
    await assertSamePicture(page, ["menu U2", "menu C1", "menu T1"]);
    await page.keyboard.down("Alt");
    await page.keyboard.press("KeyS");
    await page.keyboard.up("Alt");
    await page.keyboard.press("Escape");
    assert.equal((await pageState(page)).menusOpen, 0);
    assertQuiet(record);
  });

  test("an open menu takes the pointer: movements do not reach the area, a press outside closes it", async () => {
    const { page, record } = await open();
    await menuByMouse(page, "D1");
    const n1 = await centreOf(page, "#N1");
    await page.mouse.click(n1.x, n1.y);
    assert.equal((await pageState(page)).menusOpen, 1);
    await mouseTo(page, 600, 500);
    await assertSamePicture(page, ["menu D1"]);
    await page.mouse.down();
    await page.mouse.up();
    assert.equal((await pageState(page)).menusOpen, 0);
    await assertSamePicture(page, ["menu D1"]);
    await mouseTo(page, 601, 500);
    await assertSamePicture(page, ["menu D1", "move 601 500"]);
    assertQuiet(record);
  });

  test("choice buttons: captions by family, the check reset by commands, a click shows at the next movement", async () => {
    const { page, record } = await open();
    await clickChoice(page, 1);
    await menuByMouse(page, "S2");
    let state = await pageState(page);
    assert.deepEqual(state.captions, ["角度(ラジアン)", "正弦", "グラフ"]);
    assert.equal(state.checked, 2);
    await clickChoice(page, 0);
    await assertSamePicture(page, ["click 2", "menu S2"]); // nothing drawn by the click
    await menuByKeys(page, "C1");
    state = await pageState(page);
    assert.deepEqual(state.captions, ["角度(ラジアン)", "余弦", "グラフ"]);
    assert.equal(state.checked, 2);
    await menuByMouse(page, "D1");
    state = await pageState(page);
    assert.deepEqual(state.captions, QUADRATIC_CAPTIONS);
    assert.equal(state.checked, 0);
    assert.equal(state.hint, HINT);
    // The arrow keys move the check within the group, running the handler.
    await page.focus("#RadioButton1");
    await page.keyboard.press("ArrowRight");
    await mouseTo(page, 300, 300);
    await assertSamePicture(page, ["click 2", "menu S2", "click 1", "menu C1", "menu D1", "click 2", "move 300 300"]);
    assertQuiet(record);
  });
});

describe("any screen", () => {
  test("a 1920 x 1080 window: the picture at 1.7 in the middle, positions mapped to surface pixels", async () => {
    const { page, record } = await open({ width: 1920, height: 1080 });
    const box = await page.evaluate(() => {
      const r = document.getElementById("form1").getBoundingClientRect();
      const c = document.getElementById("image1").getBoundingClientRect();
      return { width: r.width, height: r.height, left: r.left, top: r.top, canvas: [c.width, c.height] };
    });
    // 1.71 fits the room the texts leave; one would lose more than a quarter of it: 1.7.
    assert.deepEqual(box.canvas, [1241, 1020]);
    assert.ok(Math.abs(box.left - (1920 - box.width) / 2) <= 1 && Math.abs(box.top - (1080 - box.height) / 2) <= 1,
      `the form in the middle (${JSON.stringify(box)})`);
    await menuByMouse(page, "T1");
    await mouseTo(page, 0, 0);
    await mouseTo(page, 729, 599);
    await mouseTo(page, 123, 456);
    await assertSamePicture(page, ["menu T1", "move 0 0", "move 729 599", "move 123 456"]);
    assertQuiet(record);
  });

  test("a whole number of pixels per surface pixel where it loses little: 1600 x 1350 gives 2", async () => {
    const { page, record } = await open({ width: 1600, height: 1350 });
    const scale = await page.evaluate(() => document.getElementById("image1").getBoundingClientRect().width / 730);
    assert.equal(scale, 2);
    await menuByMouse(page, "S2");
    await mouseTo(page, 250, 150);
    await assertSamePicture(page, ["menu S2", "move 250 150"]);
    assertQuiet(record);
  });
});

describe("keeping the picture", () => {
  test("Ctrl+S saves the drawing area as a PNG named after the view", async () => {
    const { page, record } = await open();
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), "kansu-save-"));
    try {
      const client = await page.target().createCDPSession();
      await client.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: folder });
      await menuByMouse(page, "C1");
      await mouseTo(page, 400, 200);
      await page.keyboard.down("Control");
      await page.keyboard.press("KeyS");
      await page.keyboard.up("Control");
      const file = path.join(folder, "cos.png");
      for (let i = 0; i < 100 && !fs.existsSync(file); ++i) await new Promise((r) => setTimeout(r, 50));
      const saved = readPng(file);
      assert.deepEqual([saved.width, saved.height], [SURFACE_WIDTH, SURFACE_HEIGHT]);
      const expected = nativePicture(["menu C1", "move 400 200"]);
      assert.ok(Buffer.compare(saved.rgba, expected) === 0, "the saved PNG has the native pixels");
      assert.deepEqual(await pagePicture(page), expected);
    } finally {
      fs.rmSync(folder, { recursive: true, force: true });
    }
    assertQuiet(record);
  });

  test("Ctrl+C copies the picture or says plainly that the browser does not allow it", async () => {
    const { page, record } = await open();
    await menuByKeys(page, "U1");
    await page.keyboard.down("Control");
    await page.keyboard.press("KeyC");
    await page.keyboard.up("Control");
    await page.waitForFunction(() => !document.getElementById("status").hidden);
    const { status } = await pageState(page);
    assert.ok(status === "画像をクリップボードにコピーしました。" || status.includes("コピーできません"), status);
    assertQuiet(record);
  });
});

describe("the first picture", () => {
  // The page right after its start, recording from its first frame on: at each animation frame
  // between the interactive page and the end of its warm-up, whether the drawing area held any
  // pixel, where the focus was, and every change to the document that was still in it when the
  // change was reported.
  async function openWatched() {
    const page = await browser.newPage();
    const record = { requests: [], errors: [] };
    page.on("console", (m) => { if (m.type() === "error") record.errors.push(m.text()); });
    page.on("pageerror", (e) => record.errors.push(String(e && e.message)));
    await page.setViewport({ width: 1024, height: 768, deviceScaleFactor: 1 });
    await page.evaluateOnNewDocument(() => {
      const seen = { frames: 0, drawn: 0, focus: new Set(), shown: new Set(), changes: [] };
      window.kansuSeen = seen;
      const mark = (name) => performance.getEntriesByName(name).length > 0;
      const during = () => mark("kansu-interactive") && !mark("kansu-warm");
      const frame = () => {
        if (during()) {
          ++seen.frames;
          const area = document.getElementById("image1");
          const pixels = area.getContext("2d").getImageData(0, 0, area.width, area.height).data;
          if (pixels.some((v) => v !== 0)) ++seen.drawn;
          seen.focus.add(document.activeElement && document.activeElement.id);
          for (const id of ["hint", "status", "failure"]) {
            const e = document.getElementById(id);
            if (e && !e.hidden && !(id === "failure" && !e.open)) seen.shown.add(id);
          }
          if (area.title) seen.shown.add("title");
        }
        if (!mark("kansu-warm")) requestAnimationFrame(frame);
      };
      requestAnimationFrame(frame);
      document.addEventListener("DOMContentLoaded", () => {
        // What the start changed, up to the interactive page, is not the warm-up's.
        const mark = performance.mark.bind(performance);
        performance.mark = (name, ...rest) => {
          if (name === "kansu-interactive") observer.takeRecords();
          return mark(name, ...rest);
        };
        const observer = new MutationObserver((records) => {
          if (!during()) return;
          for (const r of records) {
            // An attribute set to the value it had changes nothing (the start's pageshow does so).
            if (r.type === "attributes" && r.oldValue === r.target.getAttribute(r.attributeName)) continue;
            const added = Array.from(r.addedNodes).filter((n) => n.isConnected);
            if (r.target.isConnected && (r.type !== "childList" || added.length ||
                Array.from(r.removedNodes).some((n) => !n.isConnected && n.nodeType === 1 && n.getAttribute("aria-hidden") !== "true"))) {
              seen.changes.push(`${r.type} ${r.target.id || r.target.nodeName} ${r.attributeName || ""}`);
            }
          }
        });
        observer.observe(document.documentElement,
          { subtree: true, childList: true, attributes: true, attributeOldValue: true, characterData: true });
      });
    });
    await page.goto("file://" + PAGE(), { waitUntil: "load" });
    await page.waitForFunction(() => performance.getEntriesByName("kansu-warm").length > 0, { timeout: 30000 });
    opened.push({ page, record });
    return { page, record };
  }

  test("the warm-up after the start shows nothing, says nothing and takes no focus", async () => {
    const { page, record } = await openWatched();
    const seen = await page.evaluate(() => {
      const s = window.kansuSeen;
      return { frames: s.frames, drawn: s.drawn, focus: [...s.focus], shown: [...s.shown], changes: s.changes,
        description: document.getElementById("picture-description").textContent };
    });
    assert.ok(seen.frames > 0, "frames were painted during the warm-up");
    assert.equal(seen.drawn, 0, "frames in which the drawing area held a picture");
    assert.deepEqual(seen.focus, ["RadioButton1"]);
    assert.deepEqual(seen.shown, []);
    assert.deepEqual(seen.changes, [], "changes to the document");
    assert.equal(seen.description, await page.evaluate(() =>
      window.kansu.module.UTF8ToString(window.kansu.module._kansu_picture_description())));
    // And the form is as it started: the first command and movement show the native picture.
    await menuByMouse(page, "S2");
    await mouseTo(page, 250, 150);
    await assertSamePicture(page, ["menu S2", "move 250 150"]);
    assert.deepEqual(record.errors, []);
  });

  test("a picture is copied into the canvas once, after the module's handler, never inside it", async () => {
    const { page, record } = await open({ width: 1024, height: 768 });
    await page.waitForFunction(() => performance.getEntriesByName("kansu-warm").length > 0, { timeout: 30000 });
    await page.evaluate(() => {
      const calls = { inside: 0, after: 0, depth: 0 };
      window.kansuCopies = calls;
      const area = document.getElementById("image1");
      const put = CanvasRenderingContext2D.prototype.putImageData;
      CanvasRenderingContext2D.prototype.putImageData = function (...args) {
        if (this.canvas === area) ++calls[calls.depth ? "inside" : "after"];
        return put.apply(this, args);
      };
      // The module's entry points replace themselves on their first call: the watch stays.
      const m = window.kansu.module;
      for (const name of ["_kansu_menu", "_kansu_pointer_move", "_kansu_mouse_move"]) {
        let f = m[name];
        const watched = (...args) => {
          ++calls.depth;
          try { return f(...args); } finally { --calls.depth; }
        };
        Object.defineProperty(m, name, { configurable: true, get: () => watched, set: (g) => { f = g; } });
      }
    });
    const copies = async (act) => {
      await page.evaluate(() => { window.kansuCopies.inside = 0; window.kansuCopies.after = 0; });
      await act();
      return page.evaluate(() => ({ inside: window.kansuCopies.inside, after: window.kansuCopies.after }));
    };
    // A command draws its view: the first picture, copied whole, once.
    assert.deepEqual(await copies(() => menuByMouse(page, "D2")), { inside: 0, after: 1 });
    // A movement, by the mouse and by a finger's path (moveTo): the rectangles that changed.
    for (const move of [() => mouseTo(page, 300, 200), () => page.evaluate(() => window.kansu.moveTo(310, 210))]) {
      const moved = await copies(move);
      assert.equal(moved.inside, 0, "copies inside the module's handler");
      assert.ok(moved.after >= 1, "the movement's picture was copied");
    }
    await mouseTo(page, 310, 210);
    await assertSamePicture(page, ["menu D2", "move 300 200", "move 310 210"]);
    assertQuiet(record);
  });

  test("the first picture of a white view copies only what is drawn, on opaque white", async () => {
    const { page, record } = await open({ width: 1024, height: 768 });
    await page.waitForFunction(() => performance.getEntriesByName("kansu-warm").length > 0, { timeout: 30000 });
    await page.evaluate(() => {
      window.kansuCopied = 0;
      const area = document.getElementById("image1");
      const put = CanvasRenderingContext2D.prototype.putImageData;
      CanvasRenderingContext2D.prototype.putImageData = function (image, dx, dy, ...rect) {
        if (this.canvas === area) window.kansuCopied += rect.length ? rect[2] * rect[3] : image.width * image.height;
        return put.call(this, image, dx, dy, ...rect);
      };
    });
    await menuByMouse(page, "S2");
    const copied = await page.evaluate(() => window.kansuCopied);
    assert.ok(copied > 0 && copied < (730 * 600) / 4, `pixels copied for the first picture: ${copied}`);
    await assertSamePicture(page, ["menu S2"]);
    assertQuiet(record);
  });

  test("the first picture allocates nothing: the warm-up has made the surface and its bytes", async () => {
    const { page, record } = await open({ width: 1024, height: 768 });
    await page.waitForFunction(() => performance.getEntriesByName("kansu-warm").length > 0, { timeout: 30000 });
    // Before the first redraw there is still no picture to copy.
    assert.equal(await page.evaluate(() => window.kansu.module._kansu_picture_rgba()), 0);
    const before = await page.evaluate(() => window.kansu.heapInUse());
    await menuByMouse(page, "U3");
    await mouseTo(page, 400, 250);
    const after = await page.evaluate(() => window.kansu.heapInUse());
    // The surface and its RGBA bytes are 730 x 600 x 4 bytes each; what is left is strings.
    assert.ok(after - before < 64 * 1024, `the heap grew by ${after - before} bytes at the first picture`);
    await assertSamePicture(page, ["menu U3", "move 400 250"]);
    assertQuiet(record);
  });
});

describe("a moving pointer", () => {
  test("sets and clears no timer on each movement; what follows a rest still follows it, once", async () => {
    const { page, record } = await open({ width: 1024, height: 768 });
    await page.waitForFunction(() => performance.getEntriesByName("kansu-warm").length > 0, { timeout: 30000 });
    await menuByMouse(page, "S2");
    await mouseTo(page, 190, 300);
    // Whatever waits for the pointer to rest has happened: nothing is pending.
    await new Promise((resolve) => setTimeout(resolve, 1000));
    const counted = await page.evaluate(() => {
      const counts = { set: 0, cleared: 0 };
      const set = window.setTimeout;
      const clear = window.clearTimeout;
      window.setTimeout = function (...args) { ++counts.set; return set.apply(this, args); };
      window.clearTimeout = function (...args) { ++counts.cleared; return clear.apply(this, args); };
      const region = document.getElementById("picture-description");
      window.kansuChanges = 0;
      new MutationObserver(() => { ++window.kansuChanges; })
        .observe(region, { childList: true, characterData: true, subtree: true });
      const canvas = document.getElementById("image1");
      const rect = canvas.getBoundingClientRect();
      for (let i = 1; i <= 40; ++i) {
        const x = 140 + i, y = 260 - i; // surface pixels, ending at (180, 220)
        canvas.dispatchEvent(new PointerEvent("pointermove", {
          pointerId: 1, pointerType: "mouse", isPrimary: true, bubbles: true,
          clientX: rect.left + (x + 0.5) * rect.width / 730, clientY: rect.top + (y + 0.5) * rect.height / 600,
        }));
      }
      return { ...counts, text: region.textContent };
    });
    // The description and the address each wait for the rest with one timer, set once.
    assert.ok(counted.set <= 2, `${counted.set} timers set for 40 movements`);
    assert.equal(counted.cleared, 0, "timers cleared");
    // Once the pointer rests, the description is that of the last picture, said once.
    const last = await page.evaluate(() => {
      const m = window.kansu.module;
      return m.UTF8ToString(m._kansu_picture_description());
    });
    assert.notEqual(counted.text, last, "the last picture is described differently from the first");
    await page.waitForFunction((text) => document.getElementById("picture-description").textContent === text,
      { timeout: 10000 }, last);
    await new Promise((resolve) => setTimeout(resolve, 700));
    assert.equal(await page.evaluate(() => window.kansuChanges), 1);
    await assertSamePicture(page, ["menu S2", "move 180 220"]);
    assertQuiet(record);
  });
});

describe("failures", () => {
  for (const [kind, message] of [[1, "テストのための失敗."], [2, "unreachable."]]) {
    test(`a handler that ${kind === 1 ? "throws" : "traps"} shows the failure dialog, and the page goes on`, async () => {
      const { page, record } = await open({}, FAULTS_PAGE());
      await menuByMouse(page, "U2");
      await page.evaluate((k) => window.kansu.failNext(k), kind);
      await mouseTo(page, 222, 333);
      const state = await pageState(page);
      assert.equal(state.failure, message);
      assert.equal(await page.$eval("#failure-title", (e) => e.textContent), "kansu-faults");
      // The movement's picture was drawn before the failure, as on the desktop.
      await assertSamePicture(page, ["menu U2", "move 222 333"]);
      await page.keyboard.press("Enter"); // OK
      assert.equal((await pageState(page)).failure, null);
      await mouseTo(page, 100, 400);
      await menuByKeys(page, "T1");
      await mouseTo(page, 600, 100);
      await assertSamePicture(page, ["menu U2", "move 222 333", "move 100 400", "menu T1", "move 600 100"]);
      assertQuiet(record);
    });
  }

  test("a browser without WebAssembly gets a message in Japanese instead of a blank page", async () => {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(() => { delete window.WebAssembly; });
    await page.goto("file://" + PAGE());
    const shown = await page.evaluate(() => ({
      notice: !document.getElementById("unsupported").hidden,
      text: document.getElementById("unsupported").textContent,
      form: !document.getElementById("form1").hidden,
    }));
    assert.equal(shown.notice, true);
    assert.match(shown.text, /このブラウザーでは動きません/);
    assert.equal(shown.form, false);
    await page.close();
  });
});
