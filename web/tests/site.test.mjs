// The site (build-web/site/) in headless Chromium over http://127.0.0.1, served with a strict
// Content-Security-Policy: installable, no console error, nothing requested outside the origin;
// offline after the first visit; a new build taken whole, never a mix; the picture's link in the
// address; the bar beside the window.
import assert from "node:assert/strict";
import crypto from "node:crypto";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import jsqrModule from "jsqr";
import { launch } from "./browser.mjs";
import { readPng } from "./png.mjs";
import { CSP, SiteServer } from "./site_server.mjs";
import {
  ASSETS, PAGE, RENDER, assertSamePicture, centreOf, menuByMouse, mouseTo, nativePicture,
  pagePicture, pageState,
} from "./support.mjs";

const jsQR = jsqrModule.default || jsqrModule;
const SITE = () => path.resolve(process.env.KANSU_SITE || path.join(path.dirname(PAGE()), "site"));
const QUADRATIC_CAPTIONS = ["最大値と最小値", "最大値のみ", "最小値のみ"];
const NOT_READ = "このリンクは読めませんでした。最初の画面を開きました。";
const OTHER_VERSION = "このリンクはこの版のものではありません。最初の画面を開きました。";
const BAR_BUTTONS = ["bar-png", "bar-svg", "bar-copy", "bar-link", "bar-qr", "bar-fullscreen", "bar-size", "bar-ruby",
  "bar-text", "bar-glossary", "bar-describe", "bar-colors", "bar-sound", "bar-help"];

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "kansu-site-test-"));
let browser;
let server;

before(async () => {
  browser = await launch();
  server = new SiteServer(SITE());
  await server.start();
});

after(async () => {
  await browser.close();
  await server.stop();
  fs.rmSync(scratch, { recursive: true, force: true });
});

// A page of the site in a fresh browser context (its own service workers and caches), or in the
// given context, or the given page navigated anew (a new document: about:blank first), with
// every request, console error and uncaught exception recorded. Reusing one page for many
// addresses also spares Chromium a new target each time (creating many in a row now and then
// fails in the protocol with "Session with given id not found").
const records = new WeakMap();

async function openSite(address, { width = 1366, height = 635, context = null, page = null } = {}) {
  const owner = page ? page.browserContext() : context || await browser.createBrowserContext();
  if (!page) {
    page = await owner.newPage();
    const fresh = { requests: [], errors: [] };
    records.set(page, fresh);
    page.on("request", (request) => records.get(page).requests.push(request.url()));
    page.on("console", (message) => {
      if (message.type() === "error" || message.type() === "assert") records.get(page).errors.push(message.text());
    });
    page.on("pageerror", (error) => records.get(page).errors.push(String(error && error.message)));
  } else {
    await page.goto("about:blank");
    records.set(page, { requests: [], errors: [] });
  }
  await page.setViewport({ width, height, deviceScaleFactor: 1 });
  await page.goto(address, { waitUntil: "load" });
  await page.waitForFunction(() => window.kansu !== undefined, { timeout: 45000 });
  return { page, record: records.get(page), context: owner };
}

async function waitForWorker(page) {
  await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    if (!navigator.serviceWorker.controller) {
      await new Promise((resolve) =>
        navigator.serviceWorker.addEventListener("controllerchange", resolve, { once: true }));
    }
  });
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function startTime(page) {
  return page.evaluate(() => performance.getEntriesByName("kansu-interactive")[0].startTime);
}

describe("the site", () => {
  test("is installable, runs under the strict policy with no console error, asks nothing of another origin", async () => {
    // Chromium installs nothing from a private (incognito) context: the browser's own profile,
    // on an origin (port) of this test's own.
    const own = new SiteServer(SITE());
    await own.start();
    const { page, record } = await openSite(own.origin + "/", { context: browser.defaultBrowserContext() });
    const cdp = await page.createCDPSession();
    const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
    assert.deepEqual(installabilityErrors, []);
    const manifest = await cdp.send("Page.getAppManifest");
    assert.deepEqual(manifest.errors, []);
    const data = JSON.parse(manifest.data);
    assert.equal(data.name, "関数のグラフ");
    assert.equal(data.lang, "ja");
    assert.equal(data.display, "standalone");
    assert.equal(data.start_url, "./");
    assert.equal(data.scope, "./");
    const sizes = {};
    for (const icon of data.icons) {
      const png = readPng(path.join(SITE(), icon.src));
      assert.equal(`${png.width}x${png.height}`, icon.sizes, icon.src);
      sizes[icon.purpose] = (sizes[icon.purpose] || []).concat(icon.sizes);
    }
    assert.deepEqual(sizes, { any: ["192x192", "512x512"], maskable: ["512x512"] });
    const touch = readPng(path.join(SITE(), "apple-touch-icon.png"));
    assert.deepEqual([touch.width, touch.height], [180, 180]);
    // The home-screen icon of iPadOS is opaque (a transparent one shows black corners there).
    for (let i = 3; i < touch.rgba.length; i += 4) assert.equal(touch.rgba[i], 255, "opaque touch icon");
    await waitForWorker(page);
    await menuByMouse(page, "S2");
    await mouseTo(page, 250, 150);
    await assertSamePicture(page, ["menu S2", "move 250 150"]);
    assert.deepEqual(record.errors, [], "console errors");
    const outside = record.requests.filter((url) => new URL(url).origin !== own.origin);
    assert.deepEqual(outside, [], "requests outside the site's origin");
    await page.close();
    await own.stop();
  });

  test("under require-trusted-types-for 'script' its worker is registered through its own policy", async () => {
    const cases = [
      { policy: "", worker: true },
      { policy: "; trusted-types kansu-site", worker: true },
      { policy: "; trusted-types another", worker: false },
    ];
    for (const { policy, worker } of cases) {
      const own = new SiteServer(SITE(), { csp: `${CSP}; require-trusted-types-for 'script'${policy}` });
      await own.start();
      const { page, record, context } = await openSite(own.origin + "/");
      if (worker) {
        await waitForWorker(page);
        assert.deepEqual(record.errors, [], `console errors (${policy || "no list"})`);
      } else {
        await sleep(1000);
        const registrations = await page.evaluate(() =>
          navigator.serviceWorker.getRegistrations().then((all) => all.length));
        assert.equal(registrations, 0);
        assert.ok(record.errors.some((text) => text.includes('policy "kansu-site"')),
          `the console says why: ${JSON.stringify(record.errors)}`);
      }
      await menuByMouse(page, "S2");
      await mouseTo(page, 250, 150);
      await assertSamePicture(page, ["menu S2", "move 250 150"]);
      await context.close();
      await own.stop();
    }
  });

  test("after the first visit it starts offline and draws the same pixels", async () => {
    const own = new SiteServer(SITE());
    await own.start();
    try {
      const address = own.origin + "/#v1/T1/value/300,200";
      const { page, record, context } = await openSite(address);
      await waitForWorker(page);
      const online = await pagePicture(page);
      const onlineStart = await startTime(page);
      const cdp = await page.createCDPSession();
      await cdp.send("Network.enable");
      await cdp.send("Network.emulateNetworkConditions", {
        offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
      await own.stop(); // no server at all, not only an emulated network
      await page.reload({ waitUntil: "load" });
      await page.waitForFunction(() => window.kansu !== undefined, { timeout: 45000 });
      const offline = await pagePicture(page);
      assert.ok(online.equals(offline), "the same pixels offline");
      await assertSamePicture(page, ["menu T1", "click 2", "move 300 200"]);
      const offlineStart = await startTime(page);
      console.log(`# start: online ${onlineStart.toFixed(1)} ms, offline ${offlineStart.toFixed(1)} ms`);
      assert.deepEqual(record.errors.filter((e) => !/ERR_INTERNET_DISCONNECTED|ERR_CONNECTION_REFUSED/.test(e)), []);
      await context.close();
    } finally {
      await own.stop();
    }
  });

  test("a WebAssembly it cannot fetch is said to be a missing file, not an old browser", async () => {
    const dir = path.join(scratch, "no-wasm");
    fs.cpSync(SITE(), dir, { recursive: true });
    fs.rmSync(path.join(dir, "kansu.wasm"));
    const own = new SiteServer(dir);
    await own.start();
    try {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      await page.goto(own.origin + "/", { waitUntil: "load" });
      await page.waitForFunction(() => !document.getElementById("unsupported").hidden, { timeout: 45000 });
      const notice = await page.evaluate(() => document.getElementById("unsupported").textContent);
      assert.match(notice, /^ページのファイル（kansu\.wasm）を読み込めませんでした。.*（kansu\.wasm: HTTP 404）$/);
      assert.equal(await page.evaluate(() => document.getElementById("form1").hidden), true);
      await context.close();
    } finally {
      await own.stop();
    }
  });

  test("kansu.html served from a server registers no service worker", async () => {
    // The one-file page has its code inline: it is served without the site's policy.
    const own = new SiteServer(path.dirname(PAGE()), { csp: false });
    await own.start();
    try {
      const { page, context } = await openSite(own.origin + "/" + path.basename(PAGE()));
      await sleep(500);
      assert.equal(await page.evaluate(async () =>
        (await navigator.serviceWorker.getRegistrations()).length), 0);
      await context.close();
    } finally {
      await own.stop();
    }
  });
});

// ---- Builds ----

const sha256 = (file, encoding) => crypto.createHash("sha256").update(fs.readFileSync(file)).digest(encoding);

// Pins index.html to the files beside it, as the site's assembler does: each script's and
// style's integrity, and the WebAssembly's digest.
function pinIndex(dir) {
  const indexPath = path.join(dir, "index.html");
  const index = fs.readFileSync(indexPath, "utf8")
    .replace(/="([^"?]+)(\?b=[0-9a-f]+)?" integrity="sha256-[^"]+"/g, (match, name, query) =>
      `="${name}${query || ""}" integrity="sha256-${sha256(path.join(dir, name), "base64")}"`)
    .replace(/<meta name="kansu-wasm-sha256" content="[0-9a-f]+">/,
      `<meta name="kansu-wasm-sha256" content="${sha256(path.join(dir, "kansu.wasm"), "hex")}">`);
  fs.writeFileSync(indexPath, index);
}

// Appends a custom section, which the module ignores, to a WebAssembly file.
function appendCustomSection(file, length) {
  const name = Buffer.from("kansu-test");
  const body = Buffer.concat([Buffer.from([name.length]), name, Buffer.alloc(length, 0x41)]);
  fs.appendFileSync(file, Buffer.concat([Buffer.from([0, body.length]), body]));
}

// Marks every file of a copy of the site with a build name a page can report, and writes its
// service worker's list again as the site's assembler does.
function markBuild(dir, mark, { keep = [] } = {}) {
  const add = (name, text) => {
    if (!keep.includes(name)) fs.appendFileSync(path.join(dir, name), text);
  };
  if (!keep.includes("index.html")) {
    const index = path.join(dir, "index.html");
    fs.writeFileSync(index, fs.readFileSync(index, "utf8").replace(
      "</head>", `<meta name="kansu-test-build" content="${mark}">\n</head>`));
  }
  add("page.js", `window.kansuTestPage = "${mark}";\n`);
  add("kansu.js", `\nwindow.kansuTestModule = "${mark}";\n`);
  add("site.js", `window.kansuTestSite = "${mark}";\n`);
  add("kansu.css", `\n:root { --kansu-test-build: ${mark}; }\n`);
  // A WebAssembly of a length that names the build.
  if (!keep.includes("kansu.wasm")) appendCustomSection(path.join(dir, "kansu.wasm"), mark === "A" ? 10 : 20);
  const build = `${mark}${crypto.randomBytes(6).toString("hex")}`.toLowerCase().replace(/[^0-9a-f]/g, "f");
  if (!keep.includes("index.html")) {
    const indexPath = path.join(dir, "index.html");
    fs.writeFileSync(indexPath, fs.readFileSync(indexPath, "utf8")
      .replace(/\?b=[0-9a-f]+"/g, `?b=${build}"`)
      .replace(/<meta name="kansu-build" content="[0-9a-f]+">/, `<meta name="kansu-build" content="${build}">`));
    pinIndex(dir);
  }
  const workerPath = path.join(dir, "sw.js");
  const worker = fs.readFileSync(workerPath, "utf8");
  const listed = JSON.parse(/var FILES = (\[[\s\S]*?\n\]);/.exec(worker)[1]).map((file) => ({
    name: file.name,
    sha256: sha256(path.join(dir, file.name), "hex"),
  }));
  fs.writeFileSync(workerPath, worker
    .replace(/var BUILD = "[0-9a-f]+";/, `var BUILD = "${build}";`)
    .replace(/var FILES = \[[\s\S]*?\n\];/, `var FILES = ${JSON.stringify(listed, null, 1)};`));
  return { size: fs.statSync(path.join(dir, "kansu.wasm")).size, build };
}

async function buildOf(page) {
  return page.evaluate(() => ({
    index: document.querySelector('meta[name="kansu-test-build"]').content,
    page: window.kansuTestPage,
    module: window.kansuTestModule,
    site: window.kansuTestSite,
    style: getComputedStyle(document.documentElement).getPropertyValue("--kansu-test-build").trim(),
    wasm: window.kansu.wasmBytes,
  }));
}

function assertWhole(build, mark, wasmBytes) {
  assert.deepEqual(build, { index: mark, page: mark, module: mark, site: mark, style: mark, wasm: wasmBytes },
    `every file of build ${mark}`);
}

async function reloadAndWait(page) {
  await page.reload({ waitUntil: "load" });
  await page.waitForFunction(() => window.kansu !== undefined, { timeout: 45000 });
}

// A copy of the site whose files a test spoils, served with the strict policy unless told.
async function spoiledSite(name, spoil, options = {}) {
  const dir = path.join(scratch, name);
  fs.cpSync(SITE(), dir, { recursive: true });
  spoil(dir);
  const own = new SiteServer(dir, options);
  await own.start();
  return own;
}

// The notice a page shows (the first of them shown) within `ms`.
async function noticeWithin(page, ms) {
  await page.waitForFunction(() => ["blocked", "unsupported", "load-failed"].some((id) => {
    const e = document.getElementById(id);
    return e && !e.hidden && getComputedStyle(e).display !== "none";
  }), { timeout: ms });
  return page.evaluate(() => {
    const e = ["blocked", "unsupported", "load-failed"].map((id) => document.getElementById(id))
      .find((n) => n && !n.hidden && getComputedStyle(n).display !== "none");
    return { id: e.id, text: e.textContent };
  });
}

describe("a file that does not come, or comes too slowly: a notice in Japanese that says what to do", () => {
  const HTML_PAGE = "<!DOCTYPE html><html><body><h1>Not here</h1></body></html>";
  const CASES = [
    ["page.js missing", "page-js-404", (dir) => fs.rmSync(path.join(dir, "page.js")), "load-failed", /（page\.js）/],
    ["kansu.js missing", "kansu-js-404", (dir) => fs.rmSync(path.join(dir, "kansu.js")), "load-failed", /（kansu\.js）/],
    // A fallback server's HTML page in place of the script, or a file of a half-copied deploy:
    // the digest pinned in index.html refuses it.
    ["page.js an HTML page", "page-js-html", (dir) => fs.writeFileSync(path.join(dir, "page.js"), HTML_PAGE), "load-failed", /（page\.js）/],
    ["page.js of another build", "page-js-other", (dir) => fs.appendFileSync(path.join(dir, "page.js"), "\n// another build\n"), "load-failed", /（page\.js）/],
    // Not even the first script runs: the notice the page holds from the start.
    ["the first script missing", "inline-404", (dir) => fs.rmSync(path.join(dir, "inline-1.js")), "blocked", /ファイルを読み込めなかった/],
  ];
  for (const [what, name, spoil, id, file] of CASES) {
    test(what, async () => {
      const own = await spoiledSite(name, spoil);
      try {
        const context = await browser.createBrowserContext();
        const page = await context.newPage();
        await page.goto(own.origin + "/", { waitUntil: "load" });
        const notice = await noticeWithin(page, 10000);
        assert.equal(notice.id, id);
        assert.match(notice.text, file);
        assert.match(notice.text, /しばらくしてから、もう一度開いてください/);
        assert.match(notice.text, /サーバーの管理者に知らせてください/);
        assert.doesNotMatch(notice.text, /ファイルとして開|unsafe-inline/);
        await context.close();
      } finally {
        await own.stop();
      }
    });
  }

  test("a policy without 'wasm-unsafe-eval' is told to allow it, and only that", async () => {
    const own = await spoiledSite("no-wasm-eval", () => {}, { csp: "default-src 'self'; script-src 'self'" });
    try {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      await page.goto(own.origin + "/", { waitUntil: "load" });
      const notice = await noticeWithin(page, 10000);
      assert.equal(notice.id, "blocked");
      assert.match(notice.text, /'wasm-unsafe-eval'/);
      assert.doesNotMatch(notice.text, /ファイルとして開|unsafe-inline|CompileError/);
      await context.close();
    } finally {
      await own.stop();
    }
  });

  test("a kansu.wasm that trickles in gets a notice after 20 s", async () => {
    const open = [];
    const own = await spoiledSite("slow-wasm", () => {}, {
      respond(name, response) {
        if (name !== "/kansu.wasm") return false;
        response.writeHead(200, { "Content-Type": "application/wasm", "Cache-Control": "no-cache" });
        response.write(Buffer.from([0, 97, 115, 109])); // and nothing more
        open.push(response);
        return true;
      },
    });
    try {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      const start = Date.now();
      await page.goto(own.origin + "/", { waitUntil: "domcontentloaded" });
      const notice = await noticeWithin(page, 30000);
      const waited = Date.now() - start;
      assert.ok(waited >= 19000, `the notice came after ${waited} ms`);
      assert.equal(notice.id, "load-failed");
      assert.match(notice.text, /時間がかかっています/);
      assert.match(notice.text, /しばらくしてから、もう一度開いてください/);
      await context.close();
    } finally {
      for (const response of open) response.destroy();
      await own.stop();
    }
  });
});

describe("a new build", () => {
  test("is taken whole after a reload, never mixed with the old one", async () => {
    const dir = path.join(scratch, "update");
    fs.cpSync(SITE(), dir, { recursive: true });
    const { size: sizeA } = markBuild(dir, "A");
    const own = new SiteServer(dir);
    await own.start();
    try {
      const { page, record, context } = await openSite(own.origin + "/");
      await waitForWorker(page);
      assertWhole(await buildOf(page), "A", sizeA);

      // The server gets build B. The next start is still A's (its worker serves it), and fetches
      // B, which takes over at once; the page goes on with A's files, and the start after it is
      // B's. Every start is of one build.
      fs.rmSync(dir, { recursive: true });
      fs.cpSync(SITE(), dir, { recursive: true });
      const { size: sizeB, build: buildB } = markBuild(dir, "B");
      await reloadAndWait(page);
      assertWhole(await buildOf(page), "A", sizeA);
      await page.waitForFunction(async () => {
        const registration = await navigator.serviceWorker.getRegistration();
        return !registration.installing && !registration.waiting && (await caches.keys()).length === 2;
      }, { timeout: 45000 });
      // The page that was running goes on with A's files, served from A's cache.
      assert.equal(await page.evaluate(async () =>
        (await fetch("page.js?b=" + document.querySelector('meta[name="kansu-build"]').content)).text()
          .then((text) => text.endsWith('window.kansuTestPage = "A";\n'))), true);
      await reloadAndWait(page);
      assertWhole(await buildOf(page), "B", sizeB);
      await reloadAndWait(page);
      assertWhole(await buildOf(page), "B", sizeB);
      // A build C leaves B's cache and its own; A's goes.
      fs.rmSync(dir, { recursive: true });
      fs.cpSync(SITE(), dir, { recursive: true });
      const { size: sizeC, build: buildC } = markBuild(dir, "C");
      await reloadAndWait(page);
      assertWhole(await buildOf(page), "B", sizeB);
      await page.waitForFunction(async (c) => {
        const registration = await navigator.serviceWorker.getRegistration();
        return !registration.installing && !registration.waiting &&
          (await caches.keys()).some((name) => name.endsWith(" " + c));
      }, { timeout: 45000 }, buildC);
      await reloadAndWait(page);
      assertWhole(await buildOf(page), "C", sizeC);
      assert.deepEqual(await page.evaluate(async () => (await caches.keys()).map((name) => name.split(" ").pop())),
        [buildB, buildC], "B's and C's caches kept, A's gone");
      assert.deepEqual(record.errors, []);
      await context.close();
    } finally {
      await own.stop();
    }
  });

  test("a WebAssembly of another build than the page's is never run", async () => {
    const dir = path.join(scratch, "other-wasm");
    fs.cpSync(SITE(), dir, { recursive: true });
    appendCustomSection(path.join(dir, "kansu.wasm"), 5);
    const own = new SiteServer(dir);
    await own.start();
    try {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      await page.goto(own.origin + "/", { waitUntil: "load" });
      // It starts once more (a build that took over while it started comes whole then); when
      // the server still serves the mix, it says so and runs nothing.
      await page.waitForFunction(() => !document.getElementById("unsupported").hidden, { timeout: 45000 });
      assert.match(await page.evaluate(() => document.getElementById("unsupported").textContent),
        /^ページのファイル（kansu\.wasm）を読み込めませんでした。.*（kansu\.wasm: 別の版のファイルです）$/);
      assert.equal(await page.evaluate(() => window.kansu), undefined);
      await context.close();
    } finally {
      await own.stop();
    }
  });

  test("half copied to the server is never installed: the old build stays whole", async () => {
    const dir = path.join(scratch, "half");
    fs.cpSync(SITE(), dir, { recursive: true });
    const { size: sizeA } = markBuild(dir, "A");
    const own = new SiteServer(dir);
    await own.start();
    try {
      const { page, context } = await openSite(own.origin + "/");
      await waitForWorker(page);
      // B's list and most of its files, but page.js still A's: a copy caught halfway.
      const pageA = fs.readFileSync(path.join(dir, "page.js"));
      fs.rmSync(dir, { recursive: true });
      fs.cpSync(SITE(), dir, { recursive: true });
      markBuild(dir, "B");
      fs.writeFileSync(path.join(dir, "page.js"), pageA);
      await reloadAndWait(page);
      // The new worker's install fails on page.js; nothing of B is kept or served.
      await page.waitForFunction(async () => {
        const registration = await navigator.serviceWorker.getRegistration();
        return !registration.installing && !registration.waiting;
      }, { timeout: 45000 });
      await reloadAndWait(page);
      assertWhole(await buildOf(page), "A", sizeA);
      assert.equal(await page.evaluate(async () => (await caches.keys()).length), 1);
      await context.close();
    } finally {
      await own.stop();
    }
  });
});

// ---- Links ----

// Links and the event scripts that draw their pictures (README: "A link for every picture").
const LINKS = [
  ["v1/D1/both/r280/100,10", ["menu D1", "click 1", "up 280 0", "move 100 10"]],
  ["v1/U1/min/r-20/365,300", ["menu U1", "click 3", "up -20 0", "move 365 300"]],
  ["v1/D1/max/r365/729,0", ["menu D1", "click 2", "up 365 0", "move 729 0"]],
  ["v1/D2/max/r500/160,240", ["menu D2", "click 2", "up 500 0", "move 160 240"]],
  ["v1/U2/both/r-2147483648/2147483647,-2147483648",
    ["menu U2", "click 1", "up -2147483648 0", "move 2147483647 -2147483648"]],
  ["v1/D3/min/r0/300,100", ["menu D3", "click 3", "up 365 0", "move 300 100"]],
  ["v1/U3/both/r2147483647/-5,20", ["menu U3", "click 1", "up -2147483282 0", "move -5 20"]],
  ["v1/D3/max/r235/250,100", ["menu D3", "click 2", "up 600 0", "move 250 100"]],
  ["v1/S2/angle/250,150", ["menu S2", "click 1", "move 250 150"]],
  ["v1/C1/value/400,500", ["menu C1", "click 2", "move 400 500"]],
  ["v1/T1/graph/101,300", ["menu T1", "click 3", "move 101 300"]],
];

describe("a link for every picture", () => {
  let context;
  let reused;
  before(async () => {
    context = await browser.createBrowserContext();
    reused = await context.newPage();
  });
  after(async () => { await context.close(); });

  for (const [fragment, script] of LINKS) {
    test(`#${fragment} opens the picture of "${script.join("; ")}"`, async () => {
      const { page, record } = await openSite(`${server.origin}/#${fragment}`, { page: reused });
      await assertSamePicture(page, script);
      assert.equal(await page.evaluate(() => location.hash), `#${fragment}`, "the address as written");
      assert.equal((await pageState(page)).status, null, "no notice");
      assert.deepEqual(record.errors, []);
    });
  }

  // The supports a link carries after "?" (settings.js): what this version does not know is left
  // alone, so a later version's link still opens its picture, and the address then holds what
  // this page has in force.
  const CARRYING = [
    ["v1/S2/angle/250,150?future=yes", ["menu S2", "click 1", "move 250 150"], "#v1/S2/angle/250,150"],
    ["v1/D2/max/r500/160,240?colors=purple&x=1", ["menu D2", "click 2", "up 500 0", "move 160 240"],
      "#v1/D2/max/r500/160,240"],
    ["v1/C1/value/400,500?", ["menu C1", "click 2", "move 400 500"], "#v1/C1/value/400,500"],
  ];
  for (const [fragment, script, address] of CARRYING) {
    test(`#${fragment} opens its picture and leaves alone what it does not know`, async () => {
      const { page, record } = await openSite(`${server.origin}/#${fragment}`, { page: reused });
      await assertSamePicture(page, script);
      assert.equal((await pageState(page)).status, null, "no notice");
      assert.equal(await page.evaluate(() => location.hash), address);
      assert.deepEqual(record.errors, []);
    });
  }

  test("#v1?future=yes opens the start state without a notice", async () => {
    const { page, record } = await openSite(`${server.origin}/#v1?future=yes`, { page: reused });
    const state = await pageState(page);
    assert.deepEqual(state.captions, QUADRATIC_CAPTIONS);
    assert.equal(state.status, null);
    assert.equal(await page.evaluate(() => location.hash), "");
    assert.deepEqual(record.errors, []);
  });

  test("the address follows the picture once the pointer rests", async () => {
    const { page } = await openSite(server.origin + "/", { page: reused });
    await menuByMouse(page, "D3");
    await mouseTo(page, 200, 300);
    await page.waitForFunction(() => location.hash === "#v1/D3/both/r130/200,300", { timeout: 10000 });
    // A click sets the range; the address shows it with the next picture, as the screen does.
    await mouseTo(page, 600, 300);
    await page.mouse.down();
    await page.mouse.up();
    await sleep(600);
    assert.equal(await page.evaluate(() => location.hash), "#v1/D3/both/r130/600,300");
    await mouseTo(page, 250, 100);
    await page.waitForFunction(() => location.hash === "#v1/D3/both/r235/250,100", { timeout: 10000 });
    // The address opens the same picture in another page.
    const shown = await pagePicture(page);
    const { page: other } = await openSite(await page.evaluate(() => location.href), { context });
    assert.ok(shown.equals(await pagePicture(other)), "the address's picture");
    await other.close();
  });

  test("a link typed into the address bar opens its picture; one that cannot be read changes nothing", async () => {
    const { page } = await openSite(`${server.origin}/#v1/C1/graph/300,300`, { page: reused });
    await page.evaluate(() => { location.hash = "#v1/S2/angle/250,150"; });
    await page.waitForFunction(() => document.getElementById("RadioButton1").checked);
    await assertSamePicture(page, ["menu S2", "click 1", "move 250 150"]);
    await page.evaluate(() => { location.hash = "#v1/S2/angle/250"; });
    await page.waitForFunction(() => location.hash === "#v1/S2/angle/250,150");
    // The notice first: it goes after five seconds, which a loaded machine's comparison may take.
    assert.match((await pageState(page)).status, /このリンクは読めませんでした。/);
    await assertSamePicture(page, ["menu S2", "click 1", "move 250 150"]);
  });

  const BAD = [
    ["garbage", NOT_READ],
    ["v1", NOT_READ],
    ["v1/D9/both/r1/1,1", NOT_READ],
    ["v1/D1/both/r366/1,1", NOT_READ], // no release sets a mode-1 range beyond the middle
    ["v1/D3/both/r-1/1,1", NOT_READ], // nor a negative width
    ["v1/S2/graph/r5/1,1", NOT_READ],
    ["v1/S2/max/1,1", NOT_READ],
    ["v1/D1/both/1,1", NOT_READ],
    ["v1/D1/both/r01/1,1", NOT_READ],
    ["v1/D1/both/r1/-0,1", NOT_READ],
    ["v1/D1/both/r1/2147483648,0", NOT_READ],
    ["v1/D1/both/r1/1.5,0", NOT_READ],
    ["v1/D1/both/r1/1,1,1", NOT_READ],
    ["v1/D1/both/r1/1,1;alert(1)", NOT_READ],
    ["v1/D1/both/r1/1,1?" + "a=b&".repeat(60), NOT_READ],
    ["v9?ruby=on", OTHER_VERSION],
    ["%3Cscript%3Ealert(1)%3C/script%3E", NOT_READ],
    ["v1/S2/graph/" + "9".repeat(100) + ",1", NOT_READ],
    ["v2/D1/both/r280/100,10", OTHER_VERSION],
    ["v0/S2/graph/1,1", OTHER_VERSION],
  ];
  for (const [fragment, notice] of BAD) {
    test(`#${fragment.slice(0, 40)} opens the start state with a notice`, async () => {
      const { page, record } = await openSite(`${server.origin}/#${fragment}`, { page: reused });
      const state = await pageState(page);
      assert.deepEqual(state.captions, QUADRATIC_CAPTIONS);
      assert.equal(state.checked, 0);
      assert.equal(state.failure, null);
      assert.equal(state.status, notice);
      const blank = await page.evaluate(() => {
        const c = document.getElementById("image1");
        return c.getContext("2d").getImageData(0, 0, c.width, c.height).data.every((v) => v === 0);
      });
      assert.ok(blank, "nothing drawn");
      assert.equal(await page.evaluate(() => location.hash), "", "the address cleared");
      assert.deepEqual(record.errors, []);
    });
  }
});

// ---- The bar ----

function rectsOverlap(a, b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

async function barGeometry(page) {
  return page.evaluate(() => {
    const box = (e) => { const r = e.getBoundingClientRect(); return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height }; };
    const shown = Array.from(document.querySelectorAll("#toolbar button")).filter((b) => b.offsetParent !== null);
    const bar = document.getElementById("toolbar");
    return {
      form: box(document.getElementById("form1")),
      canvas: box(document.getElementById("image1")),
      buttons: shown.map((b) => ({ id: b.id, ...box(b) })),
      folded: !!bar && bar.classList.contains("folded"),
      viewport: { width: innerWidth, height: innerHeight },
    };
  });
}

describe("the bar beside the window", () => {
  let context;
  let reused;
  before(async () => {
    context = await browser.createBrowserContext();
    reused = await context.newPage();
  });
  after(async () => { await context.close(); });

  for (const [width, height] of [[1366, 635], [820, 1180], [1920, 1080], [1024, 768]]) {
    test(`at ${width} x ${height} it stands beside the form and takes nothing from it`, async () => {
      const { page } = await openSite(server.origin + "/", { width, height, page: reused });
      const withBar = await barGeometry(page);
      assert.equal(withBar.folded, false);
      assert.deepEqual(withBar.buttons.map((b) => b.id), BAR_BUTTONS);
      for (const button of withBar.buttons) {
        assert.ok(!rectsOverlap(button, withBar.form), `${button.id} outside the form`);
        assert.ok(button.left >= 0 && button.top >= 0 && button.right <= width && button.bottom <= height,
          `${button.id} inside the window`);
        assert.ok(button.width >= 48 && button.height >= 48, `${button.id} large enough for a finger`);
      }
      // The drawing area is as large as without the bar.
      await page.evaluate(() => { document.getElementById("toolbar").remove(); dispatchEvent(new Event("resize")); });
      assert.deepEqual((await barGeometry(page)).canvas, withBar.canvas);
      });
  }

  test("in a small window it folds into one button that opens it", async () => {
    const { page } = await openSite(server.origin + "/", { width: 746, height: 652, page: reused });
    const folded = await barGeometry(page);
    assert.equal(folded.folded, true);
    assert.deepEqual(folded.buttons.map((b) => b.id), ["bar-toggle"]);
    await page.click("#bar-toggle");
    const open = await barGeometry(page);
    assert.deepEqual(open.buttons.map((b) => b.id), ["bar-toggle", ...BAR_BUTTONS]);
    assert.equal(await page.evaluate(() => document.activeElement.id), "bar-png");
    await page.keyboard.press("Escape");
    assert.deepEqual((await barGeometry(page)).buttons.map((b) => b.id), ["bar-toggle"]);
    assert.equal(await page.evaluate(() => document.activeElement.id), "bar-toggle");
  });

  test("every control is reachable by keyboard, and help opens and closes by keys", async () => {
    const { page } = await openSite(server.origin + "/", { page: reused });
    await page.focus("#image1");
    const reached = [];
    for (let i = 0; i <= BAR_BUTTONS.length; ++i) {
      await page.keyboard.press("Tab");
      reached.push(await page.evaluate(() => document.activeElement.id));
    }
    for (const id of BAR_BUTTONS) assert.ok(reached.includes(id), `${id} reached by Tab (${reached})`);
    await page.focus("#bar-png");
    await page.keyboard.press("ArrowDown");
    assert.equal(await page.evaluate(() => document.activeElement.id), "bar-svg");
    await page.keyboard.press("End");
    assert.equal(await page.evaluate(() => document.activeElement.id), "bar-help");
    await page.keyboard.press("Enter");
    assert.equal(await page.evaluate(() => document.getElementById("help").open), true);
    const text = await page.evaluate(() => document.getElementById("help").textContent);
    for (const words of ["Alt+P", "Ctrl+S", "矢印キー", "指やペン", "QR コード", "MIT ライセンス",
      "IPA フォントライセンス"]) assert.ok(text.includes(words), words);
    // The page's keys rest behind the dialog: no menu opens under it.
    await page.keyboard.down("Alt");
    await page.keyboard.press("KeyP");
    await page.keyboard.up("Alt");
    assert.equal((await pageState(page)).menusOpen, 0);
    await page.keyboard.press("Escape");
    assert.equal(await page.evaluate(() => document.getElementById("help").open), false);
    assert.equal(await page.evaluate(() => document.activeElement.id), "bar-help");
  });

  test("its PNG is the picture's and its SVG kansu-render's", async () => {
    const { page } = await openSite(`${server.origin}/#v1/U2/min/r600/200,100`, { page: reused });
    const downloads = fs.mkdtempSync(path.join(scratch, "downloads-"));
    await context.setDownloadBehavior({ policy: "allow", downloadPath: downloads });
    await page.click("#bar-png");
    await page.click("#bar-svg");
    const png = path.join(downloads, "quadratic2-up.png");
    const svg = path.join(downloads, "quadratic2-up.svg");
    for (let i = 0; i < 100 && !(fs.existsSync(png) && fs.existsSync(svg)); ++i) await sleep(100);
    const script = ["menu U2", "click 3", "up 600 0", "move 200 100"];
    assert.ok(readPng(png).rgba.equals(nativePicture(script)), "the saved PNG is the picture");
    const expected = path.join(scratch, "expected.svg");
    execFileSync(RENDER(), ["--assets", ASSETS(), "-e", script.join("; "), "--svg", expected],
      { env: { ...process.env, QT_QPA_PLATFORM: "offscreen" } });
    assert.equal(fs.readFileSync(svg, "utf8"), fs.readFileSync(expected, "utf8"));
  });

  test("its QR code, large at 1920 x 1080, decodes to the page's address", async () => {
    const { page } = await openSite(`${server.origin}/#v1/S2/value/300,120`, { width: 1920, height: 1080, page: reused });
    await page.click("#bar-qr");
    assert.equal(await page.evaluate(() => document.getElementById("qr").open), true);
    const code = await page.evaluate(() => {
      const canvas = document.getElementById("qr-code");
      const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
      return { width: canvas.width, height: canvas.height, shown: canvas.getBoundingClientRect().width,
        pixels: Array.from(data) };
    });
    assert.ok(code.shown >= 600, `the code is ${code.shown} pixels wide`);
    const decoded = jsQR(Uint8ClampedArray.from(code.pixels), code.width, code.height);
    assert.ok(decoded, "a QR code");
    assert.equal(decoded.data, await page.evaluate(() => location.href));
    assert.equal(decoded.data, `${server.origin}/#v1/S2/value/300,120`);
    assert.equal(await page.evaluate(() => document.getElementById("qr-link").textContent), decoded.data);
    await page.keyboard.press("Escape");
    assert.equal(await page.evaluate(() => document.getElementById("qr").open), false);
    assert.equal(await page.evaluate(() => document.activeElement.id), "bar-qr");
  });

  test("a tap on a button is a press: help opens under a finger", async () => {
    const { page } = await openSite(server.origin + "/", { width: 820, height: 1180, page: reused });
    const p = await centreOf(page, "#bar-help");
    await page.touchscreen.tap(p.x, p.y);
    assert.equal(await page.evaluate(() => document.getElementById("help").open), true);
  });

  test("fullscreen and copying the picture are offered only where the browser has them", async () => {
    const { page } = await openSite(server.origin + "/", { page: reused });
    assert.equal(await page.evaluate(() => document.getElementById("bar-fullscreen").hidden), false);
    assert.equal(await page.evaluate(() => document.getElementById("bar-copy").hidden), false);
    const bare = await context.newPage();
    await bare.evaluateOnNewDocument(() => {
      delete Element.prototype.requestFullscreen;
      delete Element.prototype.webkitRequestFullscreen;
      delete window.ClipboardItem;
    });
    await bare.goto(server.origin + "/", { waitUntil: "load" });
    await bare.waitForFunction(() => window.kansu !== undefined);
    assert.equal(await bare.evaluate(() => document.getElementById("bar-fullscreen").hidden), true);
    assert.equal(await bare.evaluate(() => document.getElementById("bar-copy").hidden), true);
    await bare.close();
  });
});
