// The site's figures (a benchmark, not a test): each file's size, raw and gzipped, and the time
// from navigation to the interactive page in headless Chromium over http://127.0.0.1, online
// (every file from the server, the service worker bypassed) beside offline (every file from the
// service worker's cache, the network emulated offline and the server stopped), in one run.
//
// Usage: node web/tests/site_figures.mjs   (KANSU_SITE names build-web/site)
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import { launch } from "./browser.mjs";
import { SiteServer } from "./site_server.mjs";

const LOADS = 9;
const site = path.resolve(process.env.KANSU_SITE || "build-web/site");

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[sorted.length >> 1];
};

let raw = 0;
let packed = 0;
console.log("the site's files: bytes, gzipped -9");
for (const name of fs.readdirSync(site).sort()) {
  const bytes = fs.readFileSync(path.join(site, name));
  const gzipped = zlib.gzipSync(bytes, { level: 9 }).length;
  raw += bytes.length;
  packed += gzipped;
  console.log(`  ${name.padEnd(24)} ${String(bytes.length).padStart(8)} ${String(gzipped).padStart(8)}`);
}
console.log(`  ${"(all)".padEnd(24)} ${String(raw).padStart(8)} ${String(packed).padStart(8)}`);

const server = new SiteServer(site);
await server.start();
const browser = await launch();
try {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 1366, height: 635 });
  const start = async () => {
    await page.waitForFunction(() => window.kansu !== undefined, { timeout: 15000 });
    return page.evaluate(() => performance.getEntriesByName("kansu-interactive")[0].startTime);
  };
  await page.goto(server.origin + "/", { waitUntil: "load" });
  await start();
  await page.evaluate(() => navigator.serviceWorker.ready);

  await page.setBypassServiceWorker(true);
  const online = [];
  for (let i = 0; i < LOADS; ++i) {
    await page.reload({ waitUntil: "load" });
    online.push(await start());
  }
  await page.setBypassServiceWorker(false);
  await page.setOfflineMode(true);
  await server.stop();
  const offline = [];
  for (let i = 0; i < LOADS; ++i) {
    await page.reload({ waitUntil: "load" });
    offline.push(await start());
  }
  console.log(`navigation to the interactive page, median of ${LOADS} loads: online ` +
    `${median(online).toFixed(1)} ms, offline ${median(offline).toFixed(1)} ms`);
} finally {
  await browser.close();
  await server.stop();
}
