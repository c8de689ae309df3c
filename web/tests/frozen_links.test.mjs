// Links are a contract: a "v1" link opens the same picture in every later version of kansu, so a
// worksheet, a bookmark or a QR code printed today keeps its picture. This table froze the pictures
// as kansu-render drew them when the form was released: the SHA-256 of each picture's 730 x 600
// RGBA pixels (not of a PNG file, whose bytes an encoder may change). Never change a row: a
// picture that must change needs a new version of the link form, and the old links must go on
// drawing these pictures.
import assert from "node:assert/strict";
import crypto from "node:crypto";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { launch } from "./browser.mjs";
import { PAGE, nativePicture, pagePicture, pageState } from "./support.mjs";

// [link, the event script it stands for, SHA-256 of the picture's RGBA pixels]
const FROZEN = [
  ["v1/D1/both/r280/100,10", "menu D1; click 1; up 280 0; move 100 10",
    "c137ca2253fb6339e1545a1525774bee45c0e9423589e72d615f1be9f7b8041c"],
  ["v1/U1/min/r-20/365,300", "menu U1; click 3; up -20 0; move 365 300",
    "ef5516b303de6b87aed527d6021094fd9641c2332d082f30386f90bbe7b73334"],
  ["v1/U1/max/r365/729,599", "menu U1; click 2; up 365 0; move 729 599",
    "031f73f3553afe955acd7292dccfab4a67ca2ae43989f5d389bfd759fa024d55"],
  ["v1/D2/max/r500/160,240", "menu D2; click 2; up 500 0; move 160 240",
    "c4f7eb84b5afe53f99ef0504ff5bc7a3434a8e0f68dd44bba434f301dd7e641d"],
  ["v1/U2/min/r0/0,0", "menu U2; click 3; up 0 0; move 0 0",
    "1b1d819f5afb237b0b2cacb380268d27915a0ff146708ca18d1d10553d6ee70a"],
  ["v1/U2/both/r-2147483648/2147483647,-2147483648", "menu U2; click 1; up -2147483648 0; move 2147483647 -2147483648",
    "5d203150f46d9f5608c99fdf85ef3ebbdc113c47eccdc5fb8d24a1041a8b81b3"],
  ["v1/D3/min/r0/300,100", "menu D3; click 3; up 365 0; move 300 100",
    "ce41ae3e223d2891b0d9c3904a232ea6391f111ff7158c8b8b7e835fbea12067"],
  ["v1/U3/max/r130/500,450", "menu U3; click 2; up 235 0; move 500 450",
    "2da922ade436ccfb3efb32bc4904cbd779ab98b79e1ef07a6b1c3765bc182c35"],
  ["v1/D3/both/r400/100,550", "menu D3; click 1; up -35 0; move 100 550",
    "b01942b34445ed8c2e878a4b34162565b8cb799926aa95abd29d8b9242483d37"],
  ["v1/S2/angle/250,150", "menu S2; click 1; move 250 150",
    "8220aea3a6daf35040966df097926c2050fb477ceda10737fab4262587e431e0"],
  ["v1/S2/graph/700,310", "menu S2; click 3; move 700 310",
    "b4d1ce4bc83c59c74072a1fc458fabbf67c303afe643a8305dc58cbb0f5e3d4e"],
  ["v1/C1/value/400,500", "menu C1; click 2; move 400 500",
    "8d2746d2cffbcec8496726fe254e79e9580727fb9f4a9ec3aacaf2f2d56d479f"],
  ["v1/C1/graph/-100000,123456", "menu C1; click 3; move -100000 123456",
    "58e9eba910042e50334920d245e19509fd614fee5c7e1ee52b8a6600e686c91b"],
  ["v1/T1/angle/180,267", "menu T1; click 1; move 180 267",
    "d214054840f1f70a57aa2bf1f9c5f84b034a33ff23402959de10ae6a6c37a120"],
  ["v1/T1/value/300,200", "menu T1; click 2; move 300 200",
    "cd77b9932cedfe0db94c212726ca02c9537ab25fbb4562b3576355fcea15b3f5"],
  ["v1/T1/graph/101,300", "menu T1; click 3; move 101 300",
    "c96d4a2002dfaff889a2a28ebe87b3abdc0c5cd2ae70f56771be8882806dc795"],
];

const digest = (rgba) => crypto.createHash("sha256").update(rgba).digest("hex");

describe("frozen v1 links", () => {
  let browser;
  let page;
  before(async () => {
    browser = await launch();
    page = await browser.newPage();
    await page.setViewport({ width: 1366, height: 768, deviceScaleFactor: 1 });
  });
  after(async () => { await browser.close(); });

  test("every row is a different picture", () => {
    assert.equal(new Set(FROZEN.map((row) => row[2])).size, FROZEN.length);
  });

  for (const [link, script, sha256] of FROZEN) {
    test(`#${link} still draws its picture`, async () => {
      const errors = [];
      const onError = (error) => errors.push(String(error && error.message));
      page.on("pageerror", onError);
      await page.goto("about:blank");
      await page.goto("file://" + path.resolve(PAGE()) + "#" + link, { waitUntil: "load" });
      await page.waitForFunction(() => window.kansu !== undefined, { timeout: 45000 });
      page.off("pageerror", onError);
      assert.equal((await pageState(page)).status, null, "the link is read without a notice");
      assert.equal(digest(await pagePicture(page)), sha256, "the page's picture");
      assert.equal(digest(nativePicture(script.split("; "))), sha256, "kansu-render's picture");
      assert.deepEqual(errors, []);
    });
  }
});
