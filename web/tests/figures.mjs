// The browser edition's figures (a benchmark, not a test): the page's size, the time from
// navigation to the interactive page in headless Chromium, the first picture of each command
// against a later one, and the time of one redraw in the page for the heaviest quadratic and
// trigonometric cases, with the native kansu-bench beside them from the same run.
//
// Usage: node web/tests/figures.mjs   (KANSU_PAGE names the page; KANSU_BENCH, when set, the
// native kansu-bench)
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import zlib from "node:zlib";
import { launch } from "./browser.mjs";
import { PAGE } from "./support.mjs";

const LOADS = 15;
const FIRST_LOADS = 5;
const COMMANDS = [["D1", 0], ["U1", 1], ["D2", 2], ["U2", 3], ["D3", 4], ["U3", 5], ["S2", 6], ["C1", 7], ["T1", 8]];
const BATCHES = 31;
const PER_BATCH = 40;

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

const page = PAGE();
const bytes = fs.readFileSync(page);
const gzipped = zlib.gzipSync(bytes, { level: 9 }).length;
console.log(`kansu.html: ${bytes.length} bytes (target 409600), ${gzipped} bytes gzipped -9 (target 153600)`);

// The heaviest cases, each prepared by the page's own commands and release, then redrawn at the
// benchmark's position. The names are kansu-bench's.
const CASES = [
  { name: "BM_DrawView/11/range0-730", menu: 0, release: 0, at: [365, 300] },
  { name: "BM_DrawView/12/range0-730", menu: 1, release: 0, at: [365, 300] },
  { name: "BM_DrawView/sine/choice2_729_301", menu: 6, at: [729, 301] },
  { name: "BM_DrawView/cosine/choice2_729_301", menu: 7, at: [729, 301] },
  { name: "BM_DrawView/tangent/choice2_729_301", menu: 8, at: [729, 301] },
];

const browser = await launch();
const web = {};
try {
  const url = "file://" + page;
  const ready = [];
  const firstView = [];
  for (let i = 0; i < LOADS; ++i) {
    const tab = await browser.newPage();
    await tab.setViewport({ width: 1024, height: 768 });
    await tab.goto(url, { waitUntil: "load" });
    await tab.waitForFunction(() => window.kansu !== undefined);
    const times = await tab.evaluate(() => {
      const interactive = performance.getEntriesByName("kansu-interactive")[0].startTime;
      // The first picture of a view: a menu command and the copy to the canvas.
      const start = performance.now();
      window.kansu.module._kansu_menu(0);
      window.kansu.showPicture();
      window.kansu.module._kansu_mouse_move(365, 300);
      window.kansu.showPicture();
      return { interactive, view: performance.now() - start };
    });
    ready.push(times.interactive);
    firstView.push(times.interactive + times.view);
    await tab.close();
  }
  console.log(`navigation to the interactive page: median ${median(ready).toFixed(1)} ms of ${LOADS} loads ` +
    `(target 300 ms); to the first view's picture after it: ${median(firstView).toFixed(1)} ms`);

  // The first picture of each command on a fresh page against a later one of the same command
  // (target: at most twice). The page warms itself up right after it is interactive, in short
  // tasks, before a user can reach the menu; the time that takes is shown below.
  console.log(`\nfirst picture of a command against a later one, medians of ${FIRST_LOADS} fresh pages (ms; target: first at most 2 x later)`);
  console.log(`  ${"command".padEnd(8)} ${"first".padStart(8)} ${"later".padStart(8)} ${"first/later".padStart(12)}`);
  const warmUps = [];
  for (const [name, command] of COMMANDS) {
    const first = [];
    const later = [];
    for (let i = 0; i < FIRST_LOADS; ++i) {
      const tab = await browser.newPage();
      await tab.setViewport({ width: 1024, height: 768 });
      await tab.goto(url, { waitUntil: "load" });
      await tab.waitForFunction(() => window.kansu !== undefined);
      // A user's first command comes no sooner than half a second after the page is ready (a
      // menu and its item are two clicks); the page's warm-up, where it has one, has ended.
      await tab.waitForFunction(() => !window.kansu.module._kansu_warm_up ||
        performance.getEntriesByName("kansu-warm").length > 0, { timeout: 30000 });
      await new Promise((resolve) => setTimeout(resolve, 500));
      const times = await tab.evaluate((command) => {
        const m = window.kansu.module;
        const picture = () => {
          const start = performance.now();
          m._kansu_menu(command);
          window.kansu.showPicture();
          m._kansu_mouse_move(365, 300);
          window.kansu.showPicture();
          return performance.now() - start;
        };
        const interactive = performance.getEntriesByName("kansu-interactive")[0].startTime;
        const warm = performance.getEntriesByName("kansu-warm")[0];
        const first = picture();
        const again = [];
        for (let n = 0; n < 5; ++n) again.push(picture());
        again.sort((a, b) => a - b);
        return { first, later: again[2], warmUp: warm ? warm.startTime - interactive : null };
      }, command);
      first.push(times.first);
      later.push(times.later);
      if (times.warmUp !== null) warmUps.push(times.warmUp);
      await tab.close();
    }
    const f = median(first);
    const l = median(later);
    console.log(`  ${name.padEnd(8)} ${f.toFixed(1).padStart(8)} ${l.toFixed(1).padStart(8)} ${(f / l).toFixed(1).padStart(12)}`);
  }
  console.log(warmUps.length ? `  the warm-up after the interactive page, in short tasks: median ${median(warmUps).toFixed(1)} ms`
    : "  (this page has no warm-up)");

  const tab = await browser.newPage();
  await tab.setViewport({ width: 1024, height: 768 });
  await tab.goto(url, { waitUntil: "load" });
  await tab.waitForFunction(() => window.kansu !== undefined);
  console.log("\none redraw in the page, median of batches (us): DrawView alone | DrawView + copy to the canvas (target 2000)");
  for (const c of CASES) {
    const result = await tab.evaluate((c, batches, perBatch) => {
      const m = window.kansu.module;
      m._kansu_menu(c.menu);
      if (c.release !== undefined) m._kansu_mouse_up(0, c.release, 300);
      const [x, y] = c.at;
      for (let i = 0; i < 20; ++i) { m._kansu_mouse_move(x, y); window.kansu.showPicture(); } // warm up
      const draw = [];
      const redraw = [];
      for (let b = 0; b < batches; ++b) {
        let start = performance.now();
        for (let i = 0; i < perBatch; ++i) m._kansu_mouse_move(x, y);
        draw.push((performance.now() - start) * 1000 / perBatch);
        start = performance.now();
        for (let i = 0; i < perBatch; ++i) { m._kansu_mouse_move(x, y); window.kansu.showPicture(); }
        redraw.push((performance.now() - start) * 1000 / perBatch);
      }
      const median = (v) => { const s = [...v].sort((a, b) => a - b); return s[s.length >> 1]; };
      return { draw: median(draw), redraw: median(redraw) };
    }, c, BATCHES, PER_BATCH);
    web[c.name] = result;
    console.log(`  ${c.name.padEnd(38)} ${result.draw.toFixed(1).padStart(8)} | ${result.redraw.toFixed(1).padStart(8)}`);
  }
} finally {
  await browser.close();
}

const bench = process.env.KANSU_BENCH;
if (bench) {
  const filter = "BM_Floor$|" + CASES.map((c) => c.name.replace(/\//g, "/")).join("$|") + "$";
  const json = JSON.parse(execFileSync(bench, [
    `--benchmark_filter=${filter}`, "--benchmark_repetitions=5", "--benchmark_report_aggregates_only=true",
    "--benchmark_format=json"], { env: { ...process.env, QT_QPA_PLATFORM: "offscreen" }, maxBuffer: 1 << 24 }));
  const native = {};
  for (const b of json.benchmarks) {
    if (b.aggregate_name === "median") native[b.run_name] = b.real_time * { ns: 1e-3, us: 1, ms: 1e3 }[b.time_unit];
  }
  console.log("\nDrawView, web beside native kansu-bench (median us, same run):");
  if (native.BM_Floor !== undefined) console.log(`  ${"BM_Floor (native)".padEnd(38)} ${native.BM_Floor.toFixed(1).padStart(8)}`);
  for (const c of CASES) {
    const n = native[c.name];
    const w = web[c.name].draw;
    console.log(`  ${c.name.padEnd(38)} web ${w.toFixed(1).padStart(8)}  native ${n === undefined ? "?" : n.toFixed(1).padStart(8)}` +
      (n ? `  web/native ${(w / n).toFixed(1)}` : ""));
  }
}
