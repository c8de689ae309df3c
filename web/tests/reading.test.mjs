// The reading supports on the page: ふりがな over every kanji outside the picture (and none
// without the switch), read once by a screen reader; the glossary listing every term each view
// shows; the larger text fitting at 200% browser zoom; the choices remembered and carried by a
// link.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { pathToFileURL } from "node:url";
import { launch, openPage } from "./browser.mjs";
import { FORM, PAGE, menuByKeys, mouseTo } from "./support.mjs";

let browser;

before(async () => {
  browser = await launch();
});

after(async () => {
  await browser.close();
});

const VIEWS = ["D1", "U1", "D2", "U2", "D3", "U3", "S2", "C1", "T1"];

// The page, with nothing remembered but `remembered` ({ ruby: "on", ... }), opened by `hash`.
async function open(options = {}, hash = "", remembered = {}) {
  const { page, record } = await openPage(browser, PAGE(), options);
  await page.evaluate((settings) => {
    localStorage.clear();
    for (const [name, value] of Object.entries(settings)) localStorage.setItem(`kansu.${name}`, value);
  }, remembered);
  // A new load of the page at that address, as a link opens it, with nothing else remembered
  // (the browser's storage is shared by the tests' pages).
  await page.goto("about:blank");
  await page.goto(pathToFileURL(PAGE()).href + hash, { waitUntil: "load" });
  await page.waitForFunction(() => window.kansu !== undefined, { timeout: 10000 });
  return { page, record };
}

// Every text node a user sees (not hidden, not visually hidden, Japanese) with a kanji, and
// whether each of its kanji stands in the base of a ruby with a reading.
function kanjiTexts(page) {
  return page.evaluate(() => {
    const kanji = /[\u3400-\u4DBF\u4E00-\u9FFF\uF900-\uFAFF\u3005]/;
    const found = { read: 0, unread: [], rubies: document.querySelectorAll("ruby").length };
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const element = node.parentElement;
      if (!kanji.test(node.nodeValue)) continue;
      if (element.closest("script, style, noscript, .visually-hidden, rt")) continue;
      const language = element.closest("[lang]");
      if (language && !/^ja\b/i.test(language.getAttribute("lang"))) continue;
      if (!element.checkVisibility || !element.checkVisibility()) continue;
      const ruby = element.closest("ruby");
      const rt = ruby && ruby.querySelector("rt");
      if (ruby && rt && rt.textContent && rt.getAttribute("aria-hidden") === "true") found.read += 1;
      else found.unread.push(node.nodeValue);
    }
    return found;
  });
}

// The accessible names Chromium gives a screen reader, of every named node.
async function accessibleNames(page) {
  const client = await page.createCDPSession();
  try {
    const { nodes } = await client.send("Accessibility.getFullAXTree");
    return nodes.filter((n) => !n.ignored && n.name && n.name.value &&
      !["StaticText", "InlineTextBox", "RootWebArea"].includes(n.role.value))
      .map((n) => `${n.role.value} ${n.name.value}`).sort();
  } finally {
    await client.detach();
  }
}

async function openAllMenus(page) {
  // The deepest menus of the first family and the second family's menu, one after the other:
  // each state is checked by the caller's function.
  return [
    async () => { await page.keyboard.down("Alt"); await page.keyboard.press("KeyP"); await page.keyboard.up("Alt"); await page.keyboard.press("ArrowRight"); },
    async () => { await page.keyboard.press("Escape"); await page.keyboard.press("Escape"); await page.keyboard.down("Alt"); await page.keyboard.press("KeyS"); await page.keyboard.up("Alt"); },
    async () => { await page.keyboard.press("Escape"); },
  ];
}

describe("ふりがな", () => {
  test("every kanji outside the picture gets its reading with the switch, none without, in every view", async () => {
    const { page, record } = await open({ width: 1366, height: 635 });
    const plain = await kanjiTexts(page);
    assert.equal(plain.rubies, 0, "no ruby before the switch");
    assert.equal(await page.evaluate(() => document.getElementById("bar-ruby").getAttribute("aria-pressed")), "false");
    const namesBefore = await accessibleNames(page);
    await page.$eval("#bar-ruby", (button) => button.click());
    assert.equal(await page.evaluate(() => document.getElementById("bar-ruby").getAttribute("aria-pressed")), "true");
    let shown = await kanjiTexts(page);
    assert.deepEqual(shown.unread, [], "at the start");
    assert.ok(shown.read >= 8, `${shown.read} kanji texts read`);
    // A screen reader reads each text once, without the readings.
    assert.deepEqual(await accessibleNames(page), namesBefore);

    for (const view of VIEWS) {
      await menuByKeys(page, view);
      await mouseTo(page, 300, 200);
      await page.evaluate(() => new Promise((r) => setTimeout(r, 600)));
      shown = await kanjiTexts(page);
      assert.deepEqual(shown.unread, [], view);
    }
    // The menus, each level open.
    for (const step of await openAllMenus(page)) {
      await step();
      assert.deepEqual((await kanjiTexts(page)).unread, [], "with the menus open");
    }
    // A notice, the help and the glossary.
    await page.evaluate(() => document.getElementById("bar-link").click());
    await page.keyboard.press("F1");
    assert.deepEqual((await kanjiTexts(page)).unread, [], "with the help open");
    await page.keyboard.press("Escape");
    await page.keyboard.press("F2");
    assert.ok(await page.evaluate(() => document.getElementById("glossary").open));
    assert.deepEqual((await kanjiTexts(page)).unread, [], "with the glossary open");
    // The translations are not given readings.
    assert.equal(await page.evaluate(() =>
      document.querySelectorAll('#glossary td[lang="zh-Hans"] ruby').length), 0);
    await page.keyboard.press("Escape");

    // Off again: not a ruby left, every text as it was.
    const textBefore = await page.evaluate(() => document.getElementById("form1").textContent.replace(/\s+/g, ""));
    await page.$eval("#bar-ruby", (button) => button.click());
    const off = await kanjiTexts(page);
    assert.equal(off.rubies, 0);
    assert.equal(off.read, 0);
    const textAfter = await page.evaluate(() => document.getElementById("form1").textContent.replace(/\s+/g, ""));
    assert.equal(textAfter.length <= textBefore.length, true);
    assert.doesNotMatch(textAfter, /さいだいち|かんすう/);
    assert.deepEqual(record.errors, []);
  });

  test("the picture is the same with and without the readings, and the texts the module writes later get them", async () => {
    const { page } = await open({ width: 820, height: 1180 });
    await page.$eval("#bar-ruby", (button) => button.click());
    await menuByKeys(page, "D1");
    await mouseTo(page, 300, 200);
    // The choice captions change with the family: the new ones get their readings.
    await menuByKeys(page, "S2");
    const captions = await page.evaluate(() => [1, 2, 3].map((i) =>
      document.getElementById(`RadioButton${i}`).nextElementSibling.innerHTML));
    assert.match(captions[0], /<ruby class="kansu-ruby">角度<rt aria-hidden="true">かくど<\/rt><\/ruby>/);
    assert.match(captions[1], /正弦<rt aria-hidden="true">せいげん<\/rt>/);
    // The drawing area keeps its place relative to the pointer: a movement lands where it should.
    const state = await page.evaluate(() => Array.from(new Int32Array(window.kansu.module.HEAPU8.buffer,
      window.kansu.module._kansu_drawn_state(), 5)));
    assert.equal(state[0], 100);
  });

  test("remembered, and carried by a link", async () => {
    const { page } = await open({ width: 1366, height: 635 });
    await page.$eval("#bar-ruby", (button) => button.click());
    await page.$eval("#bar-text", (button) => button.click()); // 大
    await page.reload();
    await page.waitForFunction(() => window.kansu !== undefined);
    assert.equal(await page.evaluate(() => document.documentElement.classList.contains("ruby")), true);
    assert.equal(await page.evaluate(() => document.documentElement.getAttribute("data-text")), "large");
    assert.equal(await page.evaluate(() => {
      const button = document.getElementById("bar-text").cloneNode(true);
      button.querySelectorAll("rt").forEach((rt) => rt.remove());
      return button.textContent;
    }), "文字：大");
    assert.equal(await page.evaluate(() => document.getElementById("bar-text").getAttribute("aria-label")), "文字の大きさ：大");
    await page.evaluate(() => localStorage.clear());

    const linked = await open({ width: 1366, height: 635 }, "#v1/S2/graph/160,240?ruby=on&text=larger");
    assert.equal(await linked.page.evaluate(() => document.documentElement.classList.contains("ruby")), true);
    assert.equal(await linked.page.evaluate(() => document.documentElement.getAttribute("data-text")), "larger");
    assert.equal(await linked.page.evaluate(() => document.getElementById("RadioButton3").checked), true);
    const bad = await open({ width: 1366, height: 635 }, "#v1/S2/graph/160,240?ruby=maybe&text=huge");
    assert.equal(await bad.page.evaluate(() => document.documentElement.classList.contains("ruby")), false);
    assert.equal(await bad.page.evaluate(() => document.documentElement.hasAttribute("data-text")), false);
  });
});

// The glossary's terms found in a text, longest first at each place (as the core reads them).
function termsIn(text, terms) {
  const found = new Set();
  const sorted = [...terms].sort((a, b) => b.length - a.length);
  for (let at = 0; at < text.length;) {
    const term = sorted.find((t) => text.startsWith(t, at));
    if (term) {
      found.add(term);
      at += term.length;
    } else {
      at += 1;
    }
  }
  return found;
}

function menuCaptions(items) {
  return items.flatMap((item) => [item.caption, ...menuCaptions(item.items)]);
}

describe("the glossary", () => {
  test("lists every term each view shows, first and under its own heading, the Japanese first", async () => {
    const { page, record } = await open({ width: 1366, height: 635 });
    const form = FORM();
    for (const view of [null, ...VIEWS]) {
      if (view) {
        await menuByKeys(page, view);
        await mouseTo(page, 250, 150);
        await page.evaluate(() => new Promise((r) => setTimeout(r, 600)));
      }
      const seen = await page.evaluate(() => ({
        captions: [1, 2, 3].map((i) => document.getElementById(`RadioButton${i}`).nextElementSibling.textContent),
        description: document.getElementById("picture-description").textContent,
        hint: document.getElementById("image1").getAttribute("title") || "",
        title: document.title,
      }));
      await page.keyboard.press("F2");
      const listed = await page.evaluate(() => {
        const rows = (selector) => Array.from(document.querySelectorAll(`#glossary ${selector} tr.glossary-term`),
          (row) => Array.from(row.cells, (cell) => cell.textContent));
        return { shown: rows(".glossary-shown"), others: rows(".glossary-others"),
          heads: Array.from(document.querySelectorAll("#glossary thead th"), (th) => th.textContent) };
      });
      const all = [...listed.shown, ...listed.others].map((row) => row[0]);
      const texts = [seen.title.replace(/\u00a0/g, " "), ...menuCaptions(form.menuBar), ...seen.captions,
        seen.hint, seen.description].join("\n");
      const expected = termsIn(texts, all);
      assert.deepEqual(new Set(listed.shown.map((row) => row[0])), expected, view || "start");
      assert.ok(all.length >= 30, `${all.length} terms`);
      assert.deepEqual(listed.heads, ["用語", "読み方", "中文（简体）", "Português", "Filipino", "Tiếng Việt", "English", "Español"]);
      for (const row of [...listed.shown, ...listed.others]) {
        assert.equal(row.length, 8);
        assert.ok(row.slice(2).every((cell) => cell.length > 0), row.join(" | "));
      }
      await page.keyboard.press("Escape");
      assert.equal(await page.evaluate(() => document.getElementById("glossary").open), false);
    }
    assert.deepEqual(record.errors, []);
  });
});

describe("the larger text", () => {
  // At 200% zoom a 1366 x 635 window is 683 x 317 CSS pixels of two device pixels each.
  for (const [width, height] of [[683, 317], [410, 590], [1366, 635]]) {
    test(`特大 with ふりがな at ${width} x ${height} CSS pixels (zoom 200%): nothing clipped, nothing beyond the window`, async () => {
      const { page, record } = await open({ width, height }, "", { ruby: "on", text: "larger" });
      const views = ["D1", "S2"];
      for (const view of views) {
        await menuByKeys(page, view);
        await mouseTo(page, 300, 200);
        const faults = await page.evaluate(() => {
          const out = [];
          const root = document.documentElement;
          if (root.scrollWidth > root.clientWidth || root.scrollHeight > root.clientHeight) {
            out.push(`the page scrolls: ${root.scrollWidth} x ${root.scrollHeight}`);
          }
          const inside = (r, box, slack = 0.5) => r.left >= box.left - slack && r.right <= box.right + slack &&
            r.top >= box.top - slack && r.bottom <= box.bottom + slack;
          const view = { left: 0, top: 0, right: root.clientWidth, bottom: root.clientHeight };
          const boxes = [...document.querySelectorAll(".menubar-item, .choice, .bar-button, .bar-toggle")]
            .filter((e) => e.checkVisibility());
          for (const element of boxes) {
            const box = element.getBoundingClientRect();
            const range = document.createRange();
            range.selectNodeContents(element);
            const text = range.getBoundingClientRect();
            const name = element.id || element.textContent;
            if (!inside(box, view)) out.push(`${name} leaves the window`);
            if (!inside(text, box, 1)) out.push(`${name}'s text leaves its box`);
          }
          // The choice buttons stand apart, above the drawing area or beside it.
          const area = document.getElementById("image1").getBoundingClientRect();
          const choices = [...document.querySelectorAll(".choice")].map((e) => e.getBoundingClientRect());
          choices.forEach((c, i) => {
            if (c.bottom > area.top + 0.5 && c.right > area.left + 0.5 && c.left < area.right - 0.5) out.push(`choice ${i + 1} covers the drawing area`);
            choices.slice(i + 1).forEach((d, j) => {
              if (c.left < d.right - 0.5 && d.left < c.right - 0.5 && c.top < d.bottom - 0.5 && d.top < c.bottom - 0.5) out.push(`choices ${i + 1} and ${i + j + 2} overlap`);
            });
          });
          const menubar = document.getElementById("MainMenu1").getBoundingClientRect();
          if (menubar.bottom > Math.min(...choices.map((c) => c.top)) + 0.5) out.push("the menu bar covers the choices");
          return out;
        });
        assert.deepEqual(faults, [], view);
      }
      assert.deepEqual(record.errors, []);
    });
  }
});
