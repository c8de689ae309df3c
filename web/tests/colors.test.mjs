// The colour schemes in the page: the bar's button steps through them; the picture is what
// kansu-render --colors draws for the same events, and the page's own colours follow (every text
// at least 4.5:1 against what lies under it, from the computed styles); axe-core finds nothing;
// the choice is remembered, and back at the default the picture is the default's again.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import { createRequire } from "node:module";
import os from "node:os";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { launch, openPage } from "./browser.mjs";
import { readPng } from "./png.mjs";
import {
  ASSETS, PAGE, RENDER, SURFACE_HEIGHT, SURFACE_WIDTH, assertSamePicture, menuByKeys, mouseAway, mouseTo,
  pagePicture,
} from "./support.mjs";

const require = createRequire(import.meta.url);
const AXE = fs.readFileSync(require.resolve("axe-core/axe.min.js"), "utf8");

// In the button's order, after the default.
const SCHEMES = [
  { value: "white-on-black", label: "白黒反転" },
  { value: "yellow-on-black", label: "黄/黒" },
  { value: "green-on-black", label: "緑/黒" },
];

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "kansu-colors-test-"));
process.on("exit", () => fs.rmSync(scratch, { recursive: true, force: true }));
let renders = 0;

function schemePicture(commands, scheme) {
  const out = path.join(scratch, `scheme-${++renders}.png`);
  execFileSync(RENDER(), ["--assets", ASSETS(), "-e", commands.join("; "), "--colors", scheme, "--png", out], {
    env: { ...process.env, QT_QPA_PLATFORM: "offscreen" },
    stdio: ["ignore", "ignore", "inherit"],
  });
  const picture = readPng(out);
  assert.equal(picture.width, SURFACE_WIDTH);
  assert.equal(picture.height, SURFACE_HEIGHT);
  return picture.rgba;
}

async function assertSchemePicture(page, commands, scheme) {
  const expected = schemePicture(commands, scheme);
  const actual = await pagePicture(page);
  let differ = 0;
  for (let i = 0; i < expected.length; ++i) if (actual[i] !== expected[i]) ++differ;
  assert.equal(differ, 0, `${scheme}, after "${commands.join("; ")}": ${differ} bytes differ from kansu-render --colors`);
}

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

async function pressColors(page) {
  await page.click("#bar-colors");
  await mouseAway(page);
}

// Every element that shows text of its own, with its colour and the colour it stands on (the
// first opaque background among it and its ancestors; the page's when none), WCAG's contrast
// ratio of the two, computed in the page from the computed styles.
async function textContrasts(page) {
  return page.evaluate(() => {
    const rgb = (text) => {
      const m = text.match(/rgba?\(([^)]+)\)/);
      if (!m) return null;
      const [r, g, b, a = 1] = m[1].split(/[ ,/]+/).filter(Boolean).map(Number);
      return { r, g, b, a };
    };
    const luminance = ({ r, g, b }) => {
      const lin = (c) => { const v = c / 255; return v <= 0.04045 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4; };
      return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
    };
    const background = (element) => {
      for (let e = element; e; e = e.parentElement) {
        const c = rgb(getComputedStyle(e).backgroundColor);
        if (c && c.a === 1) return c;
        if (c && c.a > 0) return null; // a translucent layer: not judged here
      }
      return rgb(getComputedStyle(document.documentElement).backgroundColor) || { r: 255, g: 255, b: 255 };
    };
    const seen = [];
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      if (!node.textContent.trim()) continue;
      const element = node.parentElement;
      if (!element || element.closest(".visually-hidden, [aria-hidden=true], script, style")) continue;
      const box = element.getBoundingClientRect();
      const style = getComputedStyle(element);
      if (box.width === 0 || box.height === 0 || style.visibility === "hidden" || style.opacity === "0") continue;
      if (element.closest("[hidden]")) continue;
      const fg = rgb(style.color);
      const bg = background(element);
      if (!fg || !bg) continue;
      const [hi, lo] = [luminance(fg), luminance(bg)].sort((a, b) => b - a);
      seen.push({ text: node.textContent.trim().slice(0, 20), id: element.id || element.className,
        ratio: (hi + 0.05) / (lo + 0.05), color: style.color, on: `rgb(${bg.r}, ${bg.g}, ${bg.b})` });
    }
    return seen;
  });
}

async function assertTextsRead(page, where) {
  const texts = await textContrasts(page);
  assert.ok(texts.length > 5, `${where}: texts found (${texts.length})`);
  const low = texts.filter((t) => t.ratio < 4.5);
  assert.deepEqual(low, [], `${where}: texts under 4.5:1`);
}

async function axeViolations(page) {
  if (!await page.evaluate(() => typeof window.axe === "object")) await page.addScriptTag({ content: AXE });
  return page.evaluate(async () => {
    const result = await window.axe.run(document, { resultTypes: ["violations"] });
    return result.violations.map((v) => `${v.id} (${v.impact}): ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`);
  });
}

const altKey = async (page, code) => {
  await page.keyboard.down("Alt");
  await page.keyboard.press(code);
  await page.keyboard.up("Alt");
};

describe("colour schemes", () => {
  test("the button steps through the schemes; each picture is kansu-render --colors's; back at the default the picture is the default's", async () => {
    const { page, record } = await openPage(browser, PAGE(), { width: 1366, height: 635 });
    await page.evaluate(() => localStorage.clear());
    assert.equal(await page.$eval("#bar-colors", (b) => b.textContent), "配色：標準");
    const quadratic = ["menu U2", "move 300 200"];
    await menuByKeys(page, "U2");
    await mouseTo(page, 300, 200);
    await assertSamePicture(page, quadratic);
    for (const scheme of SCHEMES) {
      await pressColors(page);
      assert.equal(await page.$eval("#bar-colors", (b) => b.textContent), `配色：${scheme.label}`);
      assert.equal(await page.evaluate(() => document.documentElement.dataset.colors), scheme.value);
      // The picture on the screen, drawn again in the scheme at once.
      await assertSchemePicture(page, quadratic, scheme.value);
    }
    // In a scheme, every view as kansu-render draws it in that scheme (the last: green on black).
    for (const [command, x, y] of [["S2", 150, 250], ["C1", 40, 380], ["T1", 179, 299], ["D3", 100, 500]]) {
      await menuByKeys(page, command);
      await mouseTo(page, x, y);
      await assertSchemePicture(page, [`menu ${command}`, `move ${x} ${y}`], "green-on-black");
    }
    await pressColors(page);
    assert.equal(await page.$eval("#bar-colors", (b) => b.textContent), "配色：標準");
    assert.equal(await page.evaluate(() => document.documentElement.hasAttribute("data-colors")), false);
    await assertSamePicture(page, ["menu D3", "move 100 500"]);
    assert.deepEqual(record.errors, []);
    assert.deepEqual(record.requests, []);
  });

  test("remembered: a new page opens in the scheme, its first picture included", async () => {
    const { page } = await openPage(browser, PAGE(), { width: 1366, height: 635 });
    await page.evaluate(() => localStorage.clear());
    await pressColors(page);
    await pressColors(page); // yellow on black
    await page.close();
    const { page: again, record } = await openPage(browser, PAGE(), { width: 1366, height: 635 });
    assert.equal(await again.evaluate(() => document.documentElement.dataset.colors), "yellow-on-black");
    assert.equal(await again.$eval("#bar-colors", (b) => b.textContent), "配色：黄/黒");
    await menuByKeys(again, "D1");
    await assertSchemePicture(again, ["menu D1"], "yellow-on-black");
    await again.evaluate(() => localStorage.clear());
    assert.deepEqual(record.errors, []);
  });

  test("a teacher's link carries the scheme: the page opens in it, and the address it writes keeps it", async () => {
    const page = await browser.newPage();
    const errors = [];
    page.on("pageerror", (error) => errors.push(String(error && error.message)));
    await page.setViewport({ width: 1366, height: 635, deviceScaleFactor: 1 });
    await page.goto("file://" + path.resolve(PAGE()) + "#v1/S2/graph/160,240?colors=green-on-black", { waitUntil: "load" });
    await page.waitForFunction(() => window.kansu !== undefined);
    await page.waitForFunction(() => document.documentElement.dataset.colors === "green-on-black");
    assert.equal(await page.$eval("#bar-colors", (b) => b.textContent), "配色：緑/黒");
    await new Promise((resolve) => setTimeout(resolve, 300));
    await assertSchemePicture(page, ["menu S2", "click 3", "move 160 240"], "green-on-black");
    await mouseTo(page, 200, 200);
    await page.waitForFunction(() => location.hash.endsWith("?colors=green-on-black"), { timeout: 10000 });
    assert.deepEqual(errors, []);
    await page.close();
  });

  for (const scheme of SCHEMES) {
    test(`${scheme.value}: every text reads at 4.5:1 or more, and axe-core finds nothing`, async () => {
      const { page, record } = await openPage(browser, PAGE(), { width: 1366, height: 635 });
      await page.evaluate((value) => localStorage.setItem("kansu.colors", value), scheme.value);
      await page.reload({ waitUntil: "load" });
      await page.waitForFunction(() => window.kansu !== undefined);
      assert.equal(await page.evaluate(() => document.documentElement.dataset.colors), scheme.value);
      await assertTextsRead(page, "at the start");
      assert.deepEqual(await axeViolations(page), [], "at the start");
      await pressColors(page); // to the next and back round to this one: the status shows
      for (let i = 0; i < SCHEMES.length; ++i) await pressColors(page);
      assert.equal(await page.evaluate(() => document.documentElement.dataset.colors), scheme.value);
      await assertTextsRead(page, "with the status shown");
      await altKey(page, "KeyP");
      await page.keyboard.press("ArrowRight");
      await assertTextsRead(page, "with two menus open");
      assert.deepEqual(await axeViolations(page), [], "with two menus open");
      await page.keyboard.press("KeyD");
      await mouseTo(page, 364, 200);
      assert.deepEqual(await axeViolations(page), [], "in a view");
      await page.keyboard.press("F1");
      await assertTextsRead(page, "with the help open");
      assert.deepEqual(await axeViolations(page), [], "with the help open");
      await page.keyboard.press("Escape");
      await page.evaluate(() => localStorage.clear());
      assert.deepEqual(record.errors, []);
    });
  }
});
