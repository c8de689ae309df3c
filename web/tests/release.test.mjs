// A release as a school receives it (tests/release/release_test.sh prepares it): the site unzipped
// into a folder under a path of a static server, served with the strict policy, starts, asks
// nothing of another origin, and after its first visit starts with no network and no server;
// kansu.html opens from a file; the renderer installed from the npm package draws what the native
// kansu-render draws.
//   KANSU_RELEASE_WWW   the server's folder; the site lies in its KANSU_RELEASE_PATH
//   KANSU_RELEASE_PAGE  the release's kansu.html
//   KANSU_RELEASE_BIN   kansu-render as npm installed it
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { launch } from "./browser.mjs";
import { readPng } from "./png.mjs";
import { SiteServer } from "./site_server.mjs";
import { ASSETS, RENDER, assertSamePicture, nativePicture, pageState } from "./support.mjs";

function required(name) {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set (see tests/release/release_test.sh)`);
  return value;
}

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "kansu-release-test-"));
let browser;

before(async () => { browser = await launch(); });
after(async () => {
  await browser.close();
  fs.rmSync(scratch, { recursive: true, force: true });
});

async function recordedPage(context) {
  const page = await context.newPage();
  const record = { requests: [], errors: [] };
  page.on("request", (request) => record.requests.push(request.url()));
  page.on("console", (message) => {
    if (message.type() === "error" || message.type() === "assert") record.errors.push(message.text());
  });
  page.on("pageerror", (error) => record.errors.push(String(error && error.message)));
  await page.setViewport({ width: 1366, height: 768, deviceScaleFactor: 1 });
  return { page, record };
}

describe("the release", () => {
  test("the site from the zip serves under its path and starts offline after the first visit", async () => {
    const server = new SiteServer(required("KANSU_RELEASE_WWW"));
    await server.start();
    const address = `${server.origin}/${required("KANSU_RELEASE_PATH")}/`;
    try {
      const context = await browser.createBrowserContext();
      const { page, record } = await recordedPage(context);
      await page.goto(address + "#v1/S2/graph/250,150", { waitUntil: "load" });
      await page.waitForFunction(() => window.kansu !== undefined, { timeout: 45000 });
      await page.evaluate(async () => {
        await navigator.serviceWorker.ready;
        if (!navigator.serviceWorker.controller) {
          await new Promise((resolve) =>
            navigator.serviceWorker.addEventListener("controllerchange", resolve, { once: true }));
        }
      });
      await assertSamePicture(page, ["menu S2", "click 3", "move 250 150"]);
      assert.deepEqual(record.requests.filter((url) => new URL(url).origin !== server.origin), [],
        "requests outside the site's origin");
      assert.deepEqual(record.errors, [], "console errors");
      // No network and no server at all.
      const cdp = await page.createCDPSession();
      await cdp.send("Network.enable");
      await cdp.send("Network.emulateNetworkConditions", {
        offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
      await server.stop();
      await page.goto(address + "#v1/T1/value/300,200", { waitUntil: "load" });
      await page.waitForFunction(() => window.kansu !== undefined, { timeout: 45000 });
      assert.equal((await pageState(page)).status, null, "no notice");
      await assertSamePicture(page, ["menu T1", "click 2", "move 300 200"]);
      await context.close();
    } finally {
      await server.stop();
    }
  });

  test("kansu.html opens from a file and draws a link's picture", async () => {
    const context = await browser.createBrowserContext();
    const { page, record } = await recordedPage(context);
    const url = "file://" + path.resolve(required("KANSU_RELEASE_PAGE"));
    await page.goto(url + "#v1/D2/max/r500/160,240", { waitUntil: "load" });
    await page.waitForFunction(() => window.kansu !== undefined, { timeout: 45000 });
    await assertSamePicture(page, ["menu D2", "click 2", "up 500 0", "move 160 240"]);
    assert.deepEqual(record.requests.filter((r) => r !== url + "#v1/D2/max/r500/160,240" && r !== url), []);
    assert.deepEqual(record.errors, []);
    await context.close();
  });

  // The installed renderer, run with a plain PATH (node and the system's tools only), against the
  // native one: the same pixels, the same state.
  const SCRIPTS = [
    "menu U1; move 365 10",
    "menu D3; click 3; up 365 0; move 300 100",
    "menu T1; click 2; move 180 267",
  ];
  for (const script of SCRIPTS) {
    test(`the npm package's kansu-render draws "${script}" as the native one does`, () => {
      const bin = required("KANSU_RELEASE_BIN");
      const out = path.join(scratch, "npm.png");
      fs.rmSync(out, { force: true });
      const nodeDir = path.dirname(process.execPath);
      const state = execFileSync(bin, ["--assets", ASSETS(), "-e", script, "--png", out, "--state"], {
        env: { PATH: `${nodeDir}:/usr/bin:/bin`, HOME: scratch },
        stdio: ["ignore", "pipe", "pipe"],
      }).toString();
      const picture = readPng(out);
      const expected = nativePicture(script.split("; "));
      assert.ok(picture.rgba.equals(expected), "the same pixels as the native kansu-render");
      const nativeState = execFileSync(RENDER(), ["--assets", ASSETS(), "-e", script, "--state"], {
        env: { ...process.env, QT_QPA_PLATFORM: "offscreen" },
        stdio: ["ignore", "pipe", "ignore"],
      }).toString();
      assert.ok(nativeState.length > 0);
      assert.equal(state, nativeState, "the same state as the native kansu-render");
    });
  }
});
