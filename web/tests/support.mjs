// What the browser tests share: where the page and the native renderer are, the native picture
// of an event script, the page's picture, and driving the page as a user would.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { readPng } from "./png.mjs";

function required(name) {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set (see web/tests/run.sh)`);
  return value;
}

export const PAGE = () => path.resolve(required("KANSU_PAGE"));
export const FAULTS_PAGE = () => path.resolve(required("KANSU_FAULTS_PAGE"));
export const RENDER = () => path.resolve(required("KANSU_RENDER"));
export const ASSETS = () => path.resolve(required("KANSU_ASSETS"));
// The form's description as the core wrote it for the page (app/form_layout.h).
export const FORM = () => JSON.parse(fs.readFileSync(required("KANSU_FORM"), "utf8"));

export const SURFACE_WIDTH = 730;
export const SURFACE_HEIGHT = 600;

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "kansu-web-test-"));
process.on("exit", () => fs.rmSync(scratch, { recursive: true, force: true }));
let renders = 0;

// The picture kansu-render draws for an event script (its commands joined by "; "), in colour
// scheme `colors` ("white-on-black", ...) when one is given.
export function nativePicture(commands, colors = null) {
  const out = path.join(scratch, `native-${++renders}.png`);
  const scheme = colors ? ["--colors", colors] : [];
  execFileSync(RENDER(), ["--assets", ASSETS(), "-e", commands.join("; "), ...scheme, "--png", out], {
    env: { ...process.env, QT_QPA_PLATFORM: "offscreen" },
    stdio: ["ignore", "ignore", "inherit"],
  });
  const picture = readPng(out);
  assert.equal(picture.width, SURFACE_WIDTH);
  assert.equal(picture.height, SURFACE_HEIGHT);
  return picture.rgba;
}

// The drawing area's pixels as RGBA bytes.
export async function pagePicture(page) {
  const base64 = await page.evaluate(() => {
    const canvas = document.getElementById("image1");
    const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    let text = "";
    for (let i = 0; i < data.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    }
    return btoa(text);
  });
  return Buffer.from(base64, "base64");
}

function describeDifference(actual, expected) {
  let count = 0;
  let first = -1;
  for (let i = 0; i < expected.length; i += 4) {
    if (actual[i] !== expected[i] || actual[i + 1] !== expected[i + 1] ||
        actual[i + 2] !== expected[i + 2] || actual[i + 3] !== expected[i + 3]) {
      if (first < 0) first = i;
      ++count;
    }
  }
  if (count === 0) return "";
  const x = (first / 4) % SURFACE_WIDTH;
  const y = Math.floor(first / 4 / SURFACE_WIDTH);
  const hex = (b, i) => Array.from(b.subarray(i, i + 4), (v) => v.toString(16).padStart(2, "0")).join("");
  return `${count} pixels differ; the first at (${x}, ${y}): page ${hex(actual, first)}, ` +
    `kansu-render ${hex(expected, first)} (RGBA)`;
}

// The page shows exactly what kansu-render draws for the same events (with --colors `colors`
// when one is given).
export async function assertSamePicture(page, commands, colors = null) {
  const expected = nativePicture(commands, colors);
  const actual = await pagePicture(page);
  assert.equal(actual.length, expected.length, "picture size");
  const difference = describeDifference(actual, expected);
  const scheme = colors ? ` in ${colors}` : "";
  assert.equal(difference, "", `after "${commands.join("; ")}"${scheme}: ${difference}`);
}

// In the page (self-contained, for any engine's evaluate): every text node that is seen outside
// the picture, with its colour, the colour under it and WCAG's contrast ratio of the two. The
// colour under it is the element's background and its ancestors', composited down to the first
// opaque one (the page's, else white); a translucent text colour is composited on that. A text
// is seen when its element has a box, is not hidden (the hidden attribute, visibility, opacity 0
// on it or an ancestor) and is not visually hidden for screen readers only.
export function pageTextContrasts() {
  const rgb = (text) => {
    const m = /rgba?\(([^)]+)\)/.exec(text || "");
    if (!m) return null;
    const [r, g, b, a = 1] = m[1].split(/[ ,/]+/).filter(Boolean).map(Number);
    return { r, g, b, a };
  };
  const over = (top, under) => ({
    r: top.r * top.a + under.r * (1 - top.a),
    g: top.g * top.a + under.g * (1 - top.a),
    b: top.b * top.a + under.b * (1 - top.a),
    a: 1,
  });
  const luminance = ({ r, g, b }) => {
    const lin = (c) => { const v = c / 255; return v <= 0.04045 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4; };
    return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
  };
  const under = (element) => {
    const layers = [];
    for (let e = element; e; e = e.parentElement) {
      const c = rgb(getComputedStyle(e).backgroundColor);
      if (c && c.a > 0) layers.push(c);
      if (c && c.a === 1) break;
    }
    let colour = layers.length && layers[layers.length - 1].a === 1 ? layers.pop() : { r: 255, g: 255, b: 255, a: 1 };
    while (layers.length) colour = over(layers.pop(), colour);
    return colour;
  };
  const hidden = (element) => {
    for (let e = element; e; e = e.parentElement) {
      const style = getComputedStyle(e);
      if (e.hidden || style.visibility === "hidden" || style.opacity === "0" || style.display === "none") return true;
      if (e.classList.contains("visually-hidden") || e.getAttribute("aria-hidden") === "true") return true;
    }
    return false;
  };
  const seen = [];
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const element = node.parentElement;
    if (!node.textContent.trim() || !element || ["SCRIPT", "STYLE", "NOSCRIPT"].includes(element.tagName)) continue;
    const box = element.getBoundingClientRect();
    if (box.width === 0 || box.height === 0 || hidden(element)) continue;
    const style = getComputedStyle(element);
    const bg = under(element);
    const fg = over(rgb(style.color), bg);
    const [hi, lo] = [luminance(fg), luminance(bg)].sort((a, b) => b - a);
    seen.push({
      text: node.textContent.trim().slice(0, 20),
      element: element.id || element.className || element.tagName,
      ratio: Math.round((hi + 0.05) / (lo + 0.05) * 100) / 100,
      color: style.color,
      on: `rgb(${Math.round(bg.r)}, ${Math.round(bg.g)}, ${Math.round(bg.b)})`,
    });
  }
  return seen;
}

// The centre of surface pixel (x, y) in the page's coordinates, wherever the page is scaled.
export async function surfaceToPage(page, x, y) {
  const rect = await page.evaluate(() => {
    const r = document.getElementById("image1").getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
  return {
    x: rect.left + (x + 0.5) * rect.width / SURFACE_WIDTH,
    y: rect.top + (y + 0.5) * rect.height / SURFACE_HEIGHT,
  };
}

// A pen at surface pixels, sent over Chromium's DevTools protocol (CDP: Chromium only):
// pen(type, x, y, extra) with Input.dispatchMouseEvent's type and fields.
export async function penOf(page) {
  const client = await page.target().createCDPSession();
  return async (type, x, y, extra = {}) => {
    const p = await surfaceToPage(page, x, y);
    await client.send("Input.dispatchMouseEvent", {
      type, x: p.x, y: p.y, pointerType: "pen", button: "none", ...extra });
  };
}

export async function mouseTo(page, x, y) {
  const p = await surfaceToPage(page, x, y);
  await page.mouse.move(p.x, p.y);
}

export async function centreOf(page, selector) {
  const rect = await page.evaluate((s) => {
    const r = document.querySelector(s).getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
  }, selector);
  return rect;
}

// Parks the mouse on the page's margin, away from every control.
export async function mouseAway(page) {
  await page.mouse.move(1, 1);
}

// Menu commands by their item names, and the path of menus to each.
export const COMMANDS = {
  D1: ["N1", "N11"], U1: ["N1", "N11"], D2: ["N1", "N21"], U2: ["N1", "N21"],
  D3: ["N1", "N31"], U3: ["N1", "N31"], S2: ["S1"], C1: ["S1"], T1: ["S1"],
};

// Chooses a command with the mouse: a click on the menu bar, then on each item down to it.
// The mouse is left on the page's margin.
export async function menuByMouse(page, command) {
  for (const id of [...COMMANDS[command], command]) {
    const p = await centreOf(page, `#${id}`);
    await page.mouse.move(p.x, p.y);
    await page.mouse.down();
    await page.mouse.up();
  }
  await mouseAway(page);
}

// Chooses a command with the access keys: Alt and the menu's key, then the items' keys.
export async function menuByKeys(page, command) {
  const keys = { N1: "P", S1: "S", N11: "1", N21: "2", N31: "3" };
  const [menu, ...submenus] = COMMANDS[command];
  await page.keyboard.down("Alt");
  await page.keyboard.press(`Key${keys[menu]}`);
  await page.keyboard.up("Alt");
  for (const id of submenus) await page.keyboard.press(`Digit${keys[id]}`);
  await page.keyboard.press(`Key${command[0]}`);
}

export async function clickChoice(page, index) {
  const p = await centreOf(page, `#RadioButton${index + 1}`);
  await page.mouse.click(p.x, p.y);
  await mouseAway(page);
}

export async function pageState(page) {
  return page.evaluate(() => ({
    captions: [1, 2, 3].map((i) => document.getElementById(`RadioButton${i}`).nextElementSibling.textContent),
    checked: [1, 2, 3].findIndex((i) => document.getElementById(`RadioButton${i}`).checked),
    hint: document.getElementById("image1").getAttribute("title"),
    failure: document.getElementById("failure").open ? document.getElementById("failure-text").textContent : null,
    status: document.getElementById("status").hidden ? null : document.getElementById("status").textContent,
    menusOpen: document.querySelectorAll(".popup").length,
  }));
}
