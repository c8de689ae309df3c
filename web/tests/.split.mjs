import { launch, openPage } from "./browser.mjs";
import { CASES, prepare } from "./redraw_figures.mjs";
import fs from "node:fs";
const browser = await launch();
const opened = await openPage(browser, process.env.KANSU_PAGE, { width: 1366, height: 635 }); const page = opened.page || opened;
await new Promise((r) => setTimeout(r, 2500));
for (const c of CASES) {
  await prepare(page, c);
  const r = await page.evaluate((c) => {
    const m = window.kansu.module;
    const calls = m.page; const redrawn = calls.redrawn; calls.redrawn = function () {};
    const [x, y] = c.at; let i = 0;
    const next = () => { const k = i++ % 30; const d = k < 15 ? k : 30 - k; return [x + d * c.step[0], y + d * c.step[1]]; };
    const cv = document.createElement("canvas"); cv.width = 730; cv.height = 600; document.body.appendChild(cv); const ctx = cv.getContext("2d");
    let mod = [], put = [], rects = [];
    for (let b = 0; b < 15; ++b) {
      let tm = 0, tp = 0, nr = 0;
      for (let k = 0; k < 40; ++k) {
        m._kansu_mouse_move(...next());
        const t0 = performance.now();
        const rgba = m._kansu_picture_rgba();
        const ch = m._kansu_picture_changes() >> 2;
        const t1 = performance.now();
        const data = new ImageData(new Uint8ClampedArray(m.HEAPU8.buffer, rgba, 730 * 600 * 4), 730, 600);
        const t2 = performance.now();
        const n = m.HEAP32[ch]; nr += n;
        for (let q = 0; q < n; ++q) { const at = ch + 1 + 4 * q; ctx.putImageData(data, 0, 0, m.HEAP32[at], m.HEAP32[at + 1], m.HEAP32[at + 2], m.HEAP32[at + 3]); }
        const t3 = performance.now();
        tm += t1 - t0; tp += t3 - t2;
      }
      mod.push(tm / 40 * 1000); put.push(tp / 40 * 1000); rects.push(nr / 40);
    }
    calls.redrawn = redrawn;
    const med = (a) => a.sort((p, q) => p - q)[a.length >> 1];
    return [med(mod), med(put), med(rects)];
  }, c);
  console.log(c.name.padEnd(40), "module", r[0].toFixed(0), "put", r[1].toFixed(0), "rects", r[2].toFixed(1));
}
await browser.close();
