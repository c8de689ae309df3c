// The page for assistive technology: axe-core finds nothing to fault at the start, with a menu
// open, in a view and with the help open; the accessibility tree that Chromium gives a screen
// reader follows the menus used by keyboard; the picture's description is announced when a view
// opens and when the pointer rests, not on every movement, and again on F4 or the bar's button;
// the keyboard help opens and gives the focus back; in forced colours the menus still show the
// keyboard's place.
import assert from "node:assert/strict";
import fs from "node:fs";
import { createRequire } from "node:module";
import os from "node:os";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { launch, openPage } from "./browser.mjs";
import { readPng } from "./png.mjs";
import { PAGE, centreOf, mouseTo } from "./support.mjs";

const require = createRequire(import.meta.url);
// axe-core from web/node_modules, pinned by web/package-lock.json; injected as the page's own
// script, so the page still makes no request.
const AXE = fs.readFileSync(require.resolve("axe-core/axe.min.js"), "utf8");

// What the core says of these pictures: the table its own suite and kansu-render's builds are
// checked against (script, tab, text).
const DESCRIPTIONS = new Map(fs.readFileSync(
  new URL("../../tests/app/picture_descriptions.tsv", import.meta.url), "utf8")
  .split("\n").filter((line) => line && !line.startsWith("#"))
  .map((line) => [line.slice(0, line.indexOf("\t")), line.slice(line.indexOf("\t") + 1)]));
const described = (script) => {
  assert.ok(DESCRIPTIONS.has(script), `the table has ${script}`);
  return DESCRIPTIONS.get(script);
};
const NO_PICTURE = described("");
const SINE_OPENED = described("menu S2");
const SINE_AT_45 = described("menu S2; move 180 220");
const D1_CENTRED = described("menu D1; move 364 0");
const TANGENT_OPENED = described("menu T1");

let browser;

before(async () => {
  browser = await launch();
});

after(async () => {
  await browser.close();
});

async function open(options = {}) {
  const { page, record } = await openPage(browser, PAGE(), options);
  return { page, record };
}

async function altKey(page, code) {
  await page.keyboard.down("Alt");
  await page.keyboard.press(code);
  await page.keyboard.up("Alt");
}

// Every violation axe-core finds, of any impact, as "rule (impact): targets".
async function axeViolations(page) {
  const injected = await page.evaluate(() => typeof window.axe === "object");
  if (!injected) await page.addScriptTag({ content: AXE });
  return page.evaluate(async () => {
    const result = await window.axe.run(document, { resultTypes: ["violations"] });
    return result.violations.map((v) =>
      `${v.id} (${v.impact}): ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`);
  });
}

// The accessibility tree as Chromium gives it to a screen reader: the node with the focus and
// every menu, menu bar and menu item, each as "role name [states]".
async function axSnapshot(page) {
  const client = await page.createCDPSession();
  try {
    const { nodes } = await client.send("Accessibility.getFullAXTree");
    const text = (node) => {
      const states = ["focused", "expanded", "hasPopup"].flatMap((name) => {
        const property = (node.properties || []).find((p) => p.name === name);
        return property ? [`${name}=${property.value.value}`] : [];
      });
      return `${node.role.value} ${node.name ? node.name.value : ""}` +
        (states.length ? ` [${states.join(" ")}]` : "");
    };
    const shown = nodes.filter((n) => !n.ignored);
    // The document itself counts as focused too: the element inside it is what is read.
    const focused = shown.filter((n) => n.role.value !== "RootWebArea" &&
      (n.properties || []).some((p) => p.name === "focused" && p.value.value));
    return {
      focused: focused.map(text),
      menus: shown.filter((n) => ["menubar", "menu", "menuitem"].includes(n.role.value)).map(text),
      area: shown.filter((n) => n.name && n.name.value === "描画領域").map((n) => ({
        role: n.role.value, description: n.description ? n.description.value : "",
      })),
    };
  } finally {
    await client.detach();
  }
}

const liveText = (page) => page.evaluate(() => document.getElementById("picture-description").textContent);

describe("axe-core", () => {
  test("finds no violation of any impact: at the start, with a menu open, in a view, with the help open", async () => {
    const { page, record } = await open({ width: 1366, height: 635 });
    assert.deepEqual(await axeViolations(page), [], "at the start");
    await altKey(page, "KeyP");
    await page.keyboard.press("ArrowRight"); // the first submenu open too
    assert.deepEqual(await axeViolations(page), [], "with two menus open");
    await page.keyboard.press("KeyD"); // D1
    await mouseTo(page, 364, 200);
    assert.deepEqual(await axeViolations(page), [], "in a quadratic view");
    await altKey(page, "KeyS");
    await page.keyboard.press("KeyT");
    assert.deepEqual(await axeViolations(page), [], "in the tangent view");
    await page.keyboard.press("F1");
    assert.ok(await page.evaluate(() => document.getElementById("help").open), "the help is open");
    assert.deepEqual(await axeViolations(page), [], "with the help open");
    assert.deepEqual(record.requests, [], "network requests");
    assert.deepEqual(record.errors, [], "console errors");
  });
});

describe("axe-core with the reading supports", () => {
  test("finds no violation with ふりがな on, at each text size, with the menus, a view, the glossary and the help", async () => {
    const { page, record } = await open({ width: 1366, height: 635 });
    await page.$eval("#bar-ruby", (button) => button.click());
    assert.deepEqual(await axeViolations(page), [], "ふりがな at the start");
    await altKey(page, "KeyP");
    await page.keyboard.press("ArrowRight");
    assert.deepEqual(await axeViolations(page), [], "ふりがな with two menus open");
    await page.keyboard.press("KeyD");
    await mouseTo(page, 364, 200);
    assert.deepEqual(await axeViolations(page), [], "ふりがな in a quadratic view");
    await page.keyboard.press("F2");
    assert.ok(await page.evaluate(() => document.getElementById("glossary").open), "the glossary is open");
    assert.deepEqual(await axeViolations(page), [], "the glossary with ふりがな");
    await page.keyboard.press("Escape");
    await page.$eval("#bar-ruby", (button) => button.click());
    for (const size of ["大", "特大"]) {
      await page.$eval("#bar-text", (button) => button.click());
      assert.equal(await page.evaluate(() => document.getElementById("bar-text").textContent), `文字：${size}`);
      assert.deepEqual(await axeViolations(page), [], size);
      await page.keyboard.press("F2");
      assert.deepEqual(await axeViolations(page), [], `the glossary at ${size}`);
      await page.keyboard.press("Escape");
    }
    await page.keyboard.press("F1");
    assert.deepEqual(await axeViolations(page), [], "the help at 特大");
    // The other tests' pages share the browser's storage: they start with nothing picked.
    await page.evaluate(() => localStorage.clear());
    assert.deepEqual(record.requests, [], "network requests");
    assert.deepEqual(record.errors, [], "console errors");
  });
});

describe("the menus as a screen reader meets them", () => {
  test("roles, states and the focus follow the keys; the focus goes back when they close", async () => {
    const { page, record } = await open();
    const start = await axSnapshot(page);
    assert.deepEqual(start.focused, ["radio 最大値と最小値 [focused=true]"]);
    assert.deepEqual(start.menus, [
      "menubar メニュー",
      "menuitem 　２次関数の最大・最小(P)　 [expanded=false hasPopup=menu]",
      "menuitem 　三角関数のグラフ(S) [expanded=false hasPopup=menu]",
    ]);

    await altKey(page, "KeyP");
    let tree = await axSnapshot(page);
    assert.deepEqual(tree.focused, ["menuitem 範囲固定・グラフ移動(1) [focused=true expanded=false hasPopup=menu]"]);
    assert.ok(tree.menus.includes("menuitem 　２次関数の最大・最小(P)　 [expanded=true hasPopup=menu]"), tree.menus.join("\n"));
    assert.ok(tree.menus.includes("menu 　２次関数の最大・最小(P)　"), tree.menus.join("\n"));

    await page.keyboard.press("ArrowDown");
    tree = await axSnapshot(page);
    assert.deepEqual(tree.focused, ["menuitem グラフ固定・範囲の幅が変化(2) [focused=true expanded=false hasPopup=menu]"]);

    await page.keyboard.press("ArrowRight");
    tree = await axSnapshot(page);
    assert.deepEqual(tree.focused, ["menuitem 下に凸(D) [focused=true]"]);
    assert.ok(tree.menus.includes("menuitem グラフ固定・範囲の幅が変化(2) [expanded=true hasPopup=menu]"), tree.menus.join("\n"));
    assert.ok(tree.menus.includes("menu グラフ固定・範囲の幅が変化(2)"), tree.menus.join("\n"));

    await page.keyboard.press("ArrowDown");
    tree = await axSnapshot(page);
    assert.deepEqual(tree.focused, ["menuitem 上に凸(U) [focused=true]"]);

    // Escape closes the submenu: back on its item, collapsed.
    await page.keyboard.press("Escape");
    tree = await axSnapshot(page);
    assert.deepEqual(tree.focused, ["menuitem グラフ固定・範囲の幅が変化(2) [focused=true expanded=false hasPopup=menu]"]);

    // Escape on the first menu closes the menus.
    await page.keyboard.press("Escape");
    tree = await axSnapshot(page);
    assert.deepEqual(tree.focused, ["radio 最大値と最小値 [focused=true]"], "the focus is back where it was");
    assert.ok(tree.menus.every((m) => !m.includes("expanded=true")), tree.menus.join("\n"));

    // Alt alone selects the bar: its first item has the focus; the arrows move along the bar.
    await page.keyboard.press("Alt");
    tree = await axSnapshot(page);
    assert.deepEqual(tree.focused, ["menuitem 　２次関数の最大・最小(P)　 [focused=true expanded=false hasPopup=menu]"]);
    await page.keyboard.press("ArrowRight");
    tree = await axSnapshot(page);
    assert.deepEqual(tree.focused, ["menuitem 　三角関数のグラフ(S) [focused=true expanded=false hasPopup=menu]"]);
    await page.keyboard.press("Enter");
    tree = await axSnapshot(page);
    assert.deepEqual(tree.focused, ["menuitem 正弦（ＳＩＮ）(S) [focused=true]"]);
    await page.keyboard.press("ArrowDown");
    await page.keyboard.press("Space");
    tree = await axSnapshot(page);
    assert.deepEqual(tree.focused, ["radio 角度(ラジアン) [focused=true]"], "a command gives the focus back");
    assert.equal(await page.evaluate(() => document.querySelectorAll(".popup").length), 0);

    // From the drawing area the focus returns there.
    await page.focus("#image1");
    await altKey(page, "KeyS");
    await page.keyboard.press("KeyT");
    tree = await axSnapshot(page);
    assert.deepEqual(tree.focused.map((f) => f.split(" ")[1]), ["描画領域"]);
    assert.deepEqual(record.errors, [], "console errors");
  });
});

describe("the menu bar without Alt", () => {
  const QUADRATIC_ITEM = "menuitem 　２次関数の最大・最小(P)　 [focused=true expanded=false hasPopup=menu]";
  const TRIG_ITEM = "menuitem 　三角関数のグラフ(S) [focused=true expanded=false hasPopup=menu]";

  test("one Tab stop; Enter, Space and the arrows open a menu; Escape comes back to the bar", async () => {
    const { page, record } = await open();
    // Shift+Tab from the first choice button: the bar is one stop before it.
    await page.keyboard.down("Shift");
    await page.keyboard.press("Tab");
    await page.keyboard.up("Shift");
    assert.deepEqual((await axSnapshot(page)).focused, [QUADRATIC_ITEM]);
    assert.deepEqual(await page.evaluate(() =>
      Array.from(document.querySelectorAll("#MainMenu1 [role=menuitem]")).map((e) => e.tabIndex)), [0, -1]);
    await page.keyboard.press("ArrowRight");
    assert.deepEqual((await axSnapshot(page)).focused, [TRIG_ITEM]);
    assert.deepEqual(await page.evaluate(() =>
      Array.from(document.querySelectorAll("#MainMenu1 [role=menuitem]")).map((e) => e.tabIndex)), [-1, 0],
      "the roving stop follows the focus");
    const opens = [
      ["Enter", "menuitem 正弦（ＳＩＮ）(S) [focused=true]"],
      ["Space", "menuitem 正弦（ＳＩＮ）(S) [focused=true]"],
      ["ArrowDown", "menuitem 正弦（ＳＩＮ）(S) [focused=true]"],
      ["ArrowUp", "menuitem 正接（ＴＡＮ）(T) [focused=true]"],
    ];
    for (const [key, focused] of opens) {
      await page.keyboard.press(key);
      const tree = await axSnapshot(page);
      assert.deepEqual(tree.focused, [focused], key);
      assert.ok(tree.menus.includes("menuitem 　三角関数のグラフ(S) [expanded=true hasPopup=menu]"), key);
      await page.keyboard.press("Escape");
      assert.deepEqual((await axSnapshot(page)).focused, [TRIG_ITEM], `Escape after ${key}`);
    }
    // A command run from there: the view opens and the focus is back on the bar.
    await page.keyboard.press("Enter");
    await page.keyboard.press("Enter");
    assert.deepEqual(await page.evaluate(() => [...document.querySelectorAll(".choice span")].map((e) => e.textContent)),
      ["角度(ラジアン)", "正弦", "グラフ"]);
    // Tab leaves the bar for the choice buttons; Shift+Tab comes back to the item last used.
    await page.keyboard.press("Tab");
    assert.equal((await axSnapshot(page)).focused[0].split(" ")[0], "radio");
    await page.keyboard.down("Shift");
    await page.keyboard.press("Tab");
    await page.keyboard.up("Shift");
    assert.deepEqual((await axSnapshot(page)).focused, [TRIG_ITEM]);
    assert.deepEqual(record.errors, [], "console errors");
  });

  test("a click event with no press opens and closes a menu; F10 selects the bar", async () => {
    const { page, record } = await open();
    await page.evaluate(() => document.getElementById(document.querySelector("#MainMenu1 [role=menuitem]").id).click());
    let tree = await axSnapshot(page);
    assert.deepEqual(tree.focused, ["menuitem 範囲固定・グラフ移動(1) [focused=true expanded=false hasPopup=menu]"]);
    await page.evaluate(() => document.querySelector("#MainMenu1 [role=menuitem]").click());
    assert.equal(await page.evaluate(() => document.querySelectorAll(".popup").length), 0, "closed again");
    // A real click (press and release) opens it once, not twice.
    const item = await page.$("#MainMenu1 [role=menuitem]");
    await item.click();
    assert.equal(await page.evaluate(() => document.querySelectorAll(".popup").length), 1, "a mouse click opens");
    await page.keyboard.press("Escape");
    await page.focus("#image1");
    await page.keyboard.press("F10");
    assert.deepEqual((await axSnapshot(page)).focused, [QUADRATIC_ITEM]);
    await page.keyboard.press("F10");
    assert.deepEqual((await axSnapshot(page)).focused.map((f) => f.split(" ")[1]), ["描画領域"], "F10 again leaves it");
    assert.deepEqual(record.errors, [], "console errors");
  });

  test("the choice buttons are a named group; the drawing area an application with its words", async () => {
    const { page } = await open();
    const client = await page.createCDPSession();
    const { nodes } = await client.send("Accessibility.getFullAXTree");
    await client.detach();
    const shown = nodes.filter((n) => !n.ignored);
    const group = shown.find((n) => n.role.value === "radiogroup");
    assert.ok(group, "a radio group");
    assert.equal(group.name.value, "表示するもの");
    const radios = shown.filter((n) => n.role.value === "radio");
    assert.equal(radios.length, 3);
    const area = shown.find((n) => n.name && n.name.value === "描画領域");
    assert.equal(area.role.value, "application");
    assert.ok(area.description && area.description.value.length > 0, "described");
  });
});

describe("the picture in words", () => {
  test("announced when a view opens and when the pointer rests, never at every movement", async () => {
    const { page, record } = await open();
    assert.equal(await liveText(page), NO_PICTURE);
    let tree = await axSnapshot(page);
    assert.deepEqual(tree.area, [{ role: "application", description: NO_PICTURE }]);
    assert.deepEqual(await page.evaluate(() => {
      const region = document.getElementById("picture-description");
      return [region.getAttribute("aria-live"), region.getAttribute("aria-atomic")];
    }), ["polite", "true"]);

    // A view opening is said at once, as the key that chose it returns.
    await altKey(page, "KeyS");
    await page.keyboard.press("KeyS");
    assert.equal(await liveText(page), SINE_OPENED);

    // Forty movements in a row leave the text alone; once the pointer rests it changes, once.
    const during = await page.evaluate(() => {
      const region = document.getElementById("picture-description");
      window.kansuChanges = 0;
      new MutationObserver(() => { ++window.kansuChanges; })
        .observe(region, { childList: true, characterData: true, subtree: true });
      const canvas = document.getElementById("image1");
      const rect = canvas.getBoundingClientRect();
      for (let i = 0; i < 40; ++i) {
        const x = 140 + i, y = 260 - i; // surface pixels, ending at (179, 221), then (180, 220)
        canvas.dispatchEvent(new PointerEvent("pointermove", {
          pointerId: 1, pointerType: "mouse", isPrimary: true, bubbles: true,
          clientX: rect.left + (x + 0.5) * rect.width / 730, clientY: rect.top + (y + 0.5) * rect.height / 600,
        }));
      }
      canvas.dispatchEvent(new PointerEvent("pointermove", {
        pointerId: 1, pointerType: "mouse", isPrimary: true, bubbles: true,
        clientX: rect.left + 180.5 * rect.width / 730, clientY: rect.top + 220.5 * rect.height / 600,
      }));
      return region.textContent;
    });
    assert.equal(during, SINE_OPENED, "nothing is said while the pointer moves");
    await page.waitForFunction((text) => document.getElementById("picture-description").textContent === text,
      { timeout: 10000 }, SINE_AT_45);
    assert.equal(await page.evaluate(() => window.kansuChanges), 1);
    tree = await axSnapshot(page);
    assert.deepEqual(tree.area, [{ role: "application", description: SINE_AT_45 }]);

    // The real mouse, in another view: the text follows once it rests.
    await altKey(page, "KeyP");
    await page.keyboard.press("Digit1");
    await page.keyboard.press("KeyD");
    assert.match(await liveText(page), /^２次関数の最大・最小、範囲固定・グラフ移動、下に凸/);
    await mouseTo(page, 364, 100);
    await page.waitForFunction((text) => document.getElementById("picture-description").textContent === text,
      { timeout: 10000 }, D1_CENTRED);
    assert.deepEqual(record.errors, [], "console errors");
  });
});

describe("the picture in words, said again", () => {
  // Every text the live region holds from now on, in order: the empty region and the text again
  // are what a screen reader takes for a new announcement.
  const watch = (page) => page.evaluate(() => {
    const region = document.getElementById("picture-description");
    window.kansuTexts = [];
    if (window.kansuWatcher) window.kansuWatcher.disconnect();
    window.kansuWatcher = new MutationObserver(() => { window.kansuTexts.push(region.textContent); });
    window.kansuWatcher.observe(region, { childList: true, characterData: true, subtree: true });
  });
  const texts = (page) => page.evaluate(() => window.kansuTexts.slice());
  const settled = (page, count) => page.waitForFunction((n) => window.kansuTexts.length >= n, { timeout: 10000 }, count);

  test("F4 anywhere and the bar's button say the picture now shown again; the focus stays", async () => {
    const { page, record } = await open({ width: 1366, height: 768 });
    await altKey(page, "KeyS");
    await page.keyboard.press("KeyT");
    assert.equal(await liveText(page), TANGENT_OPENED);

    // The same text again, as F4 is pressed with the focus on the drawing area and on the body.
    await watch(page);
    await page.focus("#image1");
    await page.keyboard.press("F4");
    await settled(page, 2);
    assert.deepEqual(await texts(page), ["", TANGENT_OPENED]);
    assert.equal(await page.evaluate(() => document.activeElement.id), "image1");
    await page.evaluate(() => document.activeElement.blur());
    await watch(page);
    await page.keyboard.press("F4");
    await settled(page, 2);
    assert.deepEqual(await texts(page), ["", TANGENT_OPENED]);

    // A moving pointer has not rested: F4 says the picture now shown, at once, once.
    await altKey(page, "KeyS");
    await page.keyboard.press("KeyS");
    await watch(page);
    await mouseTo(page, 180, 220);
    // Two frames for the picture, far less than the rest of half a second.
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    await page.keyboard.press("F4");
    await settled(page, 2);
    assert.deepEqual(await texts(page), ["", SINE_AT_45]);
    await new Promise((resolve) => setTimeout(resolve, 800));
    assert.equal((await texts(page)).length, 2, "the rest that follows says nothing more");

    // The bar's button, by mouse and by keys; the focus stays on it.
    await watch(page);
    await page.click("#bar-describe");
    await settled(page, 2);
    assert.deepEqual(await texts(page), ["", SINE_AT_45]);
    assert.equal(await page.evaluate(() => document.activeElement.id), "bar-describe");
    await watch(page);
    await page.keyboard.press("Enter");
    await settled(page, 2);
    assert.deepEqual(await texts(page), ["", SINE_AT_45]);
    assert.equal(await page.evaluate(() => document.activeElement.id), "bar-describe");
    const tree = await axSnapshot(page);
    assert.deepEqual(tree.area, [{ role: "application", description: SINE_AT_45 }]);

    // The key is in the list of keys.
    await page.keyboard.press("F1");
    const help = await page.evaluate(() => document.getElementById("help").textContent);
    assert.ok(help.includes("F4、説明を読む"), help);
    assert.deepEqual(record.errors, [], "console errors");
  });
});

describe("keyboard help", () => {
  test("F1 anywhere and ? on the drawing area open it; Escape closes it and the focus goes back", async () => {
    const { page, record } = await open();
    const helpOpen = () => page.evaluate(() => document.getElementById("help") !== null &&
      document.getElementById("help").open);
    await page.keyboard.press("F1");
    assert.ok(await helpOpen(), "F1 opens the help");
    const text = await page.evaluate(() => document.getElementById("help").textContent);
    for (const key of ["Alt+P", "矢印キー", "Enter", "F1", "Ctrl+S", "指やペン"]) {
      assert.ok(text.includes(key), `the help names ${key}`);
    }
    await page.keyboard.press("Escape");
    assert.ok(!(await helpOpen()), "Escape closes it");
    assert.equal(await page.evaluate(() => document.activeElement.id), "RadioButton1");

    await page.focus("#image1");
    await page.keyboard.type("?");
    assert.ok(await helpOpen(), "? on the drawing area opens it");
    await page.keyboard.press("Escape");
    assert.ok(!(await helpOpen()));
    assert.equal(await page.evaluate(() => document.activeElement.id), "image1");
    // "?" elsewhere is only a character.
    await page.focus("#RadioButton2");
    await page.keyboard.type("?");
    assert.ok(!(await helpOpen()));
    assert.deepEqual(record.errors, [], "console errors");
  });
});

describe("forced colours", () => {
  test("the active item and the focus in the system's highlight; the arrows stay arrows; the picture its own", async () => {
    const { page, record } = await open();
    // Through the protocol: puppeteer's own call does not know this feature.
    const client = await page.createCDPSession();
    await client.send("Emulation.setEmulatedMedia", { features: [{ name: "forced-colors", value: "active" }] });
    assert.ok(await page.evaluate(() => matchMedia("(forced-colors: active)").matches));
    await altKey(page, "KeyP");
    await page.keyboard.press("ArrowDown"); // N21, a submenu item, highlighted
    const colours = await page.evaluate(() => {
      const probe = document.createElement("div");
      probe.style.cssText = "forced-color-adjust:none;background:Highlight;color:HighlightText;" +
        "border-left:1px solid CanvasText";
      document.body.appendChild(probe);
      const system = getComputedStyle(probe);
      const result = {
        highlight: system.backgroundColor, highlightText: system.color, text: system.borderLeftColor,
      };
      probe.remove();
      const style = (id, pseudo) => getComputedStyle(document.getElementById(id), pseudo);
      result.active = [style("N21").backgroundColor, style("N21").color];
      result.other = style("N11").backgroundColor;
      result.activeArrow = [style("N21", "::after").borderTopColor, style("N21", "::after").borderLeftColor];
      result.otherArrow = [style("N11", "::after").borderTopColor, style("N11", "::after").borderLeftColor];
      result.canvas = style("image1").forcedColorAdjust;
      return result;
    });
    assert.deepEqual(colours.active, [colours.highlight, colours.highlightText]);
    assert.notEqual(colours.other, colours.highlight);
    assert.deepEqual(colours.activeArrow, ["rgba(0, 0, 0, 0)", colours.highlightText]);
    assert.deepEqual(colours.otherArrow, ["rgba(0, 0, 0, 0)", colours.text]);
    assert.equal(colours.canvas, "none");

    // The screenshot: the highlighted row is filled with the highlight colour, the others not.
    // The system's highlight may be translucent: a probe painted with it over the page's
    // background (both in forced colours) gives the pixel to look for.
    await page.evaluate(() => {
      const probe = document.createElement("div");
      probe.id = "highlight-probe";
      probe.style.cssText = "position:fixed;right:0;bottom:0;width:8px;height:8px;" +
        "forced-color-adjust:none;background:Highlight";
      document.body.appendChild(probe);
    });
    const row = await page.evaluate(() => {
      const r = (id) => {
        const b = document.getElementById(id).getBoundingClientRect();
        return { x: b.left, y: b.top, width: b.width, height: b.height };
      };
      return { active: r("N21"), other: r("N31") };
    });
    const shot = path.join(fs.mkdtempSync(path.join(os.tmpdir(), "kansu-forced-")), "menus.png");
    await page.screenshot({ path: shot });
    const png = readPng(shot);
    await page.evaluate(() => document.getElementById("highlight-probe").remove());
    const probeAt = ((png.height - 4) * png.width + png.width - 4) * 4;
    const [hr, hg, hb] = png.rgba.subarray(probeAt, probeAt + 3);
    const share = (box) => {
      let same = 0;
      let all = 0;
      for (let y = Math.ceil(box.y) + 1; y < Math.floor(box.y + box.height) - 1; ++y) {
        for (let x = Math.ceil(box.x) + 1; x < Math.floor(box.x + box.width) - 1; ++x) {
          const i = (y * png.width + x) * 4;
          if (png.rgba[i] === hr && png.rgba[i + 1] === hg && png.rgba[i + 2] === hb) ++same;
          ++all;
        }
      }
      return same / all;
    };
    assert.ok(share(row.active) > 0.6, `the active row is highlighted (${share(row.active)})`);
    assert.ok(share(row.other) < 0.05, `the other rows are not (${share(row.other)})`);
    if (process.env.KANSU_SHOTS) fs.copyFileSync(shot, path.join(process.env.KANSU_SHOTS, "forced-colours-menu.png"));
    fs.rmSync(path.dirname(shot), { recursive: true, force: true });

    // The picture keeps its own colours in forced colours: a view still draws its navy.
    await page.keyboard.press("Escape");
    await page.keyboard.press("Escape");
    await altKey(page, "KeyP");
    await page.keyboard.press("Digit1");
    await page.keyboard.press("KeyD");
    const corner = await page.evaluate(() =>
      Array.from(document.getElementById("image1").getContext("2d").getImageData(2, 2, 1, 1).data));
    assert.deepEqual(corner, [0, 0, 128, 255]);
    const n1 = await centreOf(page, "#N1");
    assert.ok(n1.x > 0);
    assert.deepEqual(record.errors, [], "console errors");
  });
});
