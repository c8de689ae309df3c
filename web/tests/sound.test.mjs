// The picture's sound in headless Chromium, the page opened from file://: off until the key or the
// bar's button turns it on, remembered, and the samples the page hands Web Audio are exactly
// those kansu-render --wav writes for the same input.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { launch, openPage } from "./browser.mjs";
import { ASSETS, PAGE, RENDER, centreOf, menuByKeys, mouseAway, mouseTo } from "./support.mjs";

let browser;
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "kansu-sound-"));

before(async () => {
  browser = await launch();
});

after(async () => {
  await browser.close();
  fs.rmSync(scratch, { recursive: true, force: true });
});

// The samples kansu-render writes for a script (the WAV's data, as 16-bit values).
function nativeSamples(commands, sweepSeconds) {
  const out = path.join(scratch, "native.wav");
  const args = ["--assets", ASSETS(), "-e", commands.join("; "), "--wav", out];
  if (sweepSeconds) args.push("--sweep", String(sweepSeconds));
  execFileSync(RENDER(), args, {
    env: { ...process.env, QT_QPA_PLATFORM: "offscreen" },
    stdio: ["ignore", "ignore", "inherit"],
  });
  const wav = fs.readFileSync(out);
  assert.equal(wav.toString("latin1", 36, 40), "data");
  const bytes = wav.readUInt32LE(40);
  const samples = [];
  for (let i = 0; i < bytes; i += 2) samples.push(wav.readInt16LE(44 + i));
  return samples;
}

async function lastPlayed(page) {
  return page.evaluate(() => window.kansuSound.lastPlayed());
}

function assertSameSamples(played, expected, what) {
  assert.ok(played, `${what}: nothing played`);
  assert.equal(played.rate, 22050, what);
  assert.equal(played.samples.length, expected.length, `${what}: length`);
  const first = played.samples.findIndex((v, i) => v !== expected[i]);
  assert.equal(first, -1, `${what}: sample ${first} is ${played.samples[first]}, not ${expected[first]}`);
}

describe("the picture's sound", () => {
  test("off at first; the key O plays the sweep kansu-render writes, and the choice is kept", async () => {
    const { page, record } = await openPage(browser, PAGE());
    assert.equal(await page.evaluate(() => window.kansuSound.on()), false);
    assert.equal(await page.$eval("#bar-sound", (b) => b.getAttribute("aria-pressed")), "false");
    await menuByKeys(page, "D1");
    await mouseTo(page, 300, 10);
    assert.equal(await lastPlayed(page), null, "nothing sounds while the sound is off");

    await page.keyboard.press("KeyO");
    assert.equal(await page.$eval("#bar-sound", (b) => b.getAttribute("aria-pressed")), "true");
    assertSameSamples(await lastPlayed(page), nativeSamples(["menu D1", "move 300 10"]), "D1 at 300");

    // "." makes the sweep longer (5 s), and plays it again.
    await page.keyboard.press("Period");
    assertSameSamples(await lastPlayed(page), nativeSamples(["menu D1", "move 300 10"], 5), "5 s sweep");
    await page.keyboard.press("Comma");

    // A trigonometric view opened by its menu plays at once.
    await menuByKeys(page, "T1");
    await mouseTo(page, 50, 100);
    // The sound of a movement waits for the pointer to rest.
    await new Promise((resolve) => setTimeout(resolve, 1200));
    assertSameSamples(await lastPlayed(page), nativeSamples(["menu T1", "move 50 100"]), "T1 at (50, 100)");
    assert.deepEqual(record.requests, [], "network requests");
    assert.deepEqual(record.errors, [], "console errors");
    await page.close();

    // Opened again, the page remembers that the sound is on; the bar's button turns it off.
    const again = await openPage(browser, PAGE());
    assert.equal(await again.page.evaluate(() => window.kansuSound.on()), true);
    const p = await centreOf(again.page, "#bar-sound");
    await again.page.mouse.click(p.x, p.y);
    await mouseAway(again.page);
    assert.equal(await again.page.evaluate(() => window.kansuSound.on()), false);
    await again.page.close();
    const third = await openPage(browser, PAGE());
    assert.equal(await third.page.evaluate(() => window.kansuSound.on()), false);
    await third.page.close();
  });

  test("the following tone sounds at every movement while T has it on", async () => {
    const { page } = await openPage(browser, PAGE());
    await page.keyboard.press("KeyO");
    await page.keyboard.press("KeyT");
    await menuByKeys(page, "S2");
    await mouseTo(page, 250, 250);
    await page.waitForFunction(() => window.kansuSound.lastTone() !== null, { timeout: 5000, polling: 50 });
    const played = await page.evaluate(() => window.kansuSound.lastTone());
    assert.equal(played.tone, true);
    assert.equal(played.samples.length, 2 * 22050 / 5);
    assert.ok(played.samples.some((v) => Math.abs(v) > 1000), "the tone is heard");
    await page.keyboard.press("KeyT");
    await page.keyboard.press("KeyO");
    await page.close();
  });
});
