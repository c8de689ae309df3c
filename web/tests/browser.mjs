// Headless Chromium for the browser tests and the benchmark script: the system's browser
// (KANSU_CHROMIUM, else /usr/bin/chromium) through puppeteer-core, with nothing downloaded and
// nothing reaching the network.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import puppeteer from "puppeteer-core";

export const CHROMIUM = process.env.KANSU_CHROMIUM || "/usr/bin/chromium";

export async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "kansu-chromium-"));
  const browser = await puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    userDataDir: profile,
    args: [
      "--no-sandbox",
      "--disable-gpu",
      "--disable-quic",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      "--disable-dev-shm-usage",
      "--allow-file-access-from-files",
    ],
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    try {
      await close();
    } finally {
      fs.rmSync(profile, { recursive: true, force: true });
    }
  };
  return browser;
}

// A page of kansu.html from file://, at the given viewport, with every request and every
// console error and uncaught exception recorded.
export async function openPage(browser, html, { width = 1024, height = 768, hasTouch = false } = {}) {
  const page = await browser.newPage();
  const record = { requests: [], errors: [] };
  const url = "file://" + path.resolve(html);
  page.on("request", (request) => {
    if (request.url() !== url) record.requests.push(request.url());
  });
  page.on("console", (message) => {
    if (message.type() === "error" || message.type() === "assert") record.errors.push(message.text());
  });
  page.on("pageerror", (error) => record.errors.push(String(error && error.message)));
  await page.setViewport({ width, height, hasTouch, deviceScaleFactor: 1 });
  await page.goto(url, { waitUntil: "load" });
  await page.waitForFunction(() => window.kansu !== undefined, { timeout: 10000 });
  return { page, record };
}
