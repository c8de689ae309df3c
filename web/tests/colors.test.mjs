// The colour schemes in the page: the bar's button steps through them; the picture is what
// kansu-render --colors draws for the same events, and the page's own colours follow (every text
// at least 4.5:1 against what lies under it, from the computed styles); axe-core finds nothing;
// the choice is remembered, and back at the default the picture is the default's again.
import assert from "node:assert/strict";
import fs from "node:fs";
import { createRequire } from "node:module";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { launch, openPage } from "./browser.mjs";
import {
  FAULTS_PAGE, PAGE, assertSamePicture, clickChoice, menuByKeys, mouseAway, mouseTo, pageTextContrasts,
} from "./support.mjs";

const require = createRequire(import.meta.url);
const AXE = fs.readFileSync(require.resolve("axe-core/axe.min.js"), "utf8");

// In the button's order, after the default.
const SCHEMES = [
  { value: "white-on-black", label: "白黒反転" },
  { value: "yellow-on-black", label: "黄/黒" },
  { value: "green-on-black", label: "緑/黒" },
];

async function assertSchemePicture(page, commands, scheme) {
  await assertSamePicture(page, commands, scheme);
}

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

// The bar's 配色 clicked as a user does: where the bar is folded into its corner, opened first.
async function pressColors(page) {
  const folded = await page.$eval("#toolbar", (b) => b.classList.contains("folded") && !b.classList.contains("open"));
  if (folded) await page.click("#bar-toggle");
  await page.click("#bar-colors");
  await mouseAway(page);
}

// A bar button pressed wherever the bar stands (folded away in a narrow window too).
async function pressButton(page, selector) {
  await page.$eval(selector, (b) => b.click());
}

async function assertTextsRead(page, where) {
  const texts = await page.evaluate(pageTextContrasts);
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

// A page opened in scheme `value` (null: the standard colours), as remembered from before.
async function openInScheme(file, value) {
  const opened = await openPage(browser, file, { width: 1366, height: 635 });
  await opened.page.evaluate((v) => {
    if (v) localStorage.setItem("kansu.colors", v);
    else localStorage.removeItem("kansu.colors");
  }, value);
  await opened.page.reload({ waitUntil: "load" });
  await opened.page.waitForFunction(() => window.kansu !== undefined);
  return opened;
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
      await pressButton(page, "#bar-colors");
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

  // The button's label names the scheme; a press keeps the bar as it stands: its arrangement and
  // every button's row, in each window size (the label's width may widen its column a little).
  for (const [width, height] of [[1366, 768], [1366, 635], [820, 1180], [1024, 500]]) {
    test(`${width} x ${height}: a press on 配色 keeps the bar's arrangement and rows`, async () => {
      const { page, record } = await openPage(browser, PAGE(), { width, height });
      await page.evaluate(() => localStorage.clear());
      await page.reload({ waitUntil: "load" });
      await page.waitForFunction(() => window.kansu !== undefined);
      const bar = () => page.evaluate(() => ({
        arrangement: document.getElementById("toolbar").className,
        places: Array.from(document.querySelectorAll("#toolbar button"), (b) => {
          const r = b.getBoundingClientRect();
          return `${b.id} ${r.top} ${r.height}`;
        }),
      }));
      const before = await bar();
      for (const scheme of [...SCHEMES.map((s) => s.value), undefined]) {
        await pressButton(page, "#bar-colors");
        await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
        assert.equal(await page.evaluate(() => document.documentElement.dataset.colors), scheme);
        assert.deepEqual(await bar(), before, `after the press to ${scheme || "the standard colours"}`);
      }
      assert.deepEqual(record.errors, []);
      await page.close();
    });
  }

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

  // Every view, with a choice, a release and a movement: the picture is kansu-render --colors's
  // for the same events in each scheme, and kansu-render's own with none.
  const VIEWS = ["D1", "U1", "D2", "U2", "D3", "U3", "S2", "C1", "T1"];
  for (const scheme of [null, ...SCHEMES.map((s) => s.value)]) {
    test(`${scheme || "the standard colours"}: every view's picture is kansu-render${scheme ? " --colors" : ""}'s`, async () => {
      const { page, record } = await openInScheme(PAGE(), scheme);
      assert.equal(await page.evaluate(() => document.documentElement.dataset.colors || null), scheme);
      for (const [n, view] of VIEWS.entries()) {
        await menuByKeys(page, view);
        const script = [`menu ${view}`];
        await clickChoice(page, n % 3);
        script.push(`click ${n % 3 + 1}`);
        const [x, y] = [120 + 60 * n, 90 + 50 * n];
        await mouseTo(page, x, y);
        await page.mouse.down();
        await page.mouse.up();
        await mouseTo(page, 700 - 40 * n, 520 - 30 * n);
        script.push(`move ${x} ${y}`, `up ${x} ${y}`, `move ${700 - 40 * n} ${520 - 30 * n}`);
        await assertSamePicture(page, script, scheme);
      }
      await page.evaluate(() => localStorage.clear());
      assert.deepEqual(record.errors, []);
      await page.close();
    });
  }

  // Every text outside the picture in each state the page can show it in: the bar, the menus,
  // the choice buttons, the status, the hint, the notices, the help, the glossary, the QR code's
  // link, with ふりがな and with the larger text; axe-core on each.
  for (const scheme of SCHEMES) {
    test(`${scheme.value}: every text reads at 4.5:1 or more, and axe-core finds nothing`, async () => {
      const { page, record } = await openInScheme(PAGE(), scheme.value);
      assert.equal(await page.evaluate(() => document.documentElement.dataset.colors), scheme.value);
      const check = async (where, { axe = true } = {}) => {
        await assertTextsRead(page, where);
        if (axe) assert.deepEqual(await axeViolations(page), [], where);
      };
      await check("at the start");
      await pressColors(page); // to the next and back round to this one: the status shows
      for (let i = 0; i < SCHEMES.length; ++i) await pressColors(page);
      assert.equal(await page.evaluate(() => document.documentElement.dataset.colors), scheme.value);
      await check("with the status shown", { axe: false });
      for (const ruby of [false, true]) {
        const where = (what) => `${what}${ruby ? ", with ふりがな" : ""}`;
        if (ruby) {
          await pressButton(page, "#bar-ruby");
          assert.equal(await page.evaluate(() => document.documentElement.classList.contains("ruby")), true);
          assert.ok(await page.evaluate(() => document.querySelectorAll("ruby.kansu-ruby").length > 0));
          await check(where("at the start"));
        }
        await altKey(page, "KeyP");
        await page.keyboard.press("ArrowRight");
        await check(where("with two menus open"));
        await page.keyboard.press("KeyD");
        await mouseTo(page, 364, 200);
        // The hint beside the picture (shown where the pointer cannot hover), the reduced
        // picture's notice and a notice of the page's start, as the page shows them.
        await page.evaluate(() => {
          document.getElementById("hint").hidden = false;
          document.getElementById("fullscreen-notice").hidden = false;
          const failed = document.getElementById("load-failed");
          failed.textContent = "ページのファイル（kansu.wasm）を読み込めませんでした。";
          failed.hidden = false;
        });
        assert.ok((await page.$eval("#hint", (e) => e.textContent)).length > 0, "the view has a hint");
        await check(where("in a view, with the hint and the notices"));
        await page.evaluate(() => {
          for (const id of ["hint", "fullscreen-notice", "load-failed"]) document.getElementById(id).hidden = true;
        });
        for (const [open, name] of [["F1", "the help"], ["F2", "the glossary"], ["#bar-qr", "the QR code"]]) {
          // The QR code's button is hidden on a page opened from a file (a link no other device
          // can open); its dialog is the same.
          if (open.startsWith("#")) await page.$eval(open, (b) => { b.hidden = false; b.click(); });
          else await page.keyboard.press(open);
          await page.waitForFunction(() => document.querySelector("dialog.bar-dialog[open]") !== null);
          await check(where(`with ${name} open`));
          await page.keyboard.press("Escape");
          await page.waitForFunction(() => document.querySelector("dialog.bar-dialog[open]") === null);
        }
      }
      for (let i = 0; i < 2; ++i) await pressButton(page, "#bar-text"); // 特大
      assert.equal(await page.evaluate(() => document.documentElement.dataset.text), "larger");
      await check("with the largest text and ふりがな");
      await page.evaluate(() => localStorage.clear());
      assert.deepEqual(record.errors, []);
      await page.close();
    });
  }

  test("the failure dialog reads in each scheme", async () => {
    const { page, record } = await openInScheme(FAULTS_PAGE(), null);
    await menuByKeys(page, "U2");
    for (const scheme of SCHEMES) {
      await pressButton(page, "#bar-colors");
      assert.equal(await page.evaluate(() => document.documentElement.dataset.colors), scheme.value);
      await page.evaluate(() => window.kansu.failNext(1));
      await mouseTo(page, 222, 333 + SCHEMES.indexOf(scheme));
      assert.equal(await page.evaluate(() => document.getElementById("failure").open), true);
      await assertTextsRead(page, `${scheme.value}, the failure dialog`);
      assert.deepEqual(await axeViolations(page), [], `${scheme.value}, the failure dialog`);
      await page.keyboard.press("Enter");
    }
    await page.evaluate(() => localStorage.clear());
    assert.deepEqual(record.errors, []);
    await page.close();
  });
});
