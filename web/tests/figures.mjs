// The browser edition's figures (a benchmark, not a test): the page's size, the time from
// navigation to the interactive page in headless Chromium, the first picture of each command
// against a later one, the time of one redraw in the page for the heaviest quadratic and
// trigonometric cases while the pointer moves (DrawView, the copy into the canvas alone, both),
// with the native kansu-bench beside them from the same run, and the pictures a second the page
// shows for a pointer moving 60 and 120 times a second, with the lag from a movement to its
// picture, unthrottled and with the CPU slowed 4 times (Chromium's CPU throttling, a low-end
// Chromebook).
//
// Usage: node web/tests/figures.mjs   (KANSU_PAGE names the page; KANSU_BENCH, when set, the
// native kansu-bench)
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import zlib from "node:zlib";
import { launch } from "./browser.mjs";
import { launchEngine } from "./engines.mjs";
import { MOTION_SECONDS, MOTIONS, motion } from "./motion_figures.mjs";
import { CASES, measureRedraw } from "./redraw_figures.mjs";
import { PAGE } from "./support.mjs";

const LOADS = 15;
const BATCHES = 31;
const PER_BATCH = 40;
const FIRST_LOADS = 5;
// KANSU_FIGURES=first prints only the first pictures of the commands, KANSU_FIGURES=motion only
// the pictures a second of a moving pointer; KANSU_FIRST_ENGINES
// (firefox, webkit, or both) measures those in those engines too (web/tests/engines.mjs).
const SECTIONS = process.env.KANSU_FIGURES || "all";
const COMMANDS = [["D1", 0], ["U1", 1], ["D2", 2], ["U2", 3], ["D3", 4], ["U3", 5], ["S2", 6], ["C1", 7], ["T1", 8]];

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

const page = PAGE();
const bytes = fs.readFileSync(page);
const gzipped = zlib.gzipSync(bytes, { level: 9 }).length;
console.log(`kansu.html: ${bytes.length} bytes (target 409600), ${gzipped} bytes gzipped -9 (target 153600)`);

// The first picture of each command on a fresh page against a later one of the same command
// (target: at most twice). Both are the same work: the menu command, a movement, each followed by
// the copy into the canvas, and the style and layout the browser then does before it paints
// (forced at the end, inside the time); the later one also comes after another view, so that it
// too opens a view and copies a whole picture. The page warms itself up right after it is
// interactive, in short tasks, before a user can reach the menu; the time that takes is shown
// below. `open` gives a fresh page (evaluate, close) of the engine `engine`.
async function firstPictures(engine, open) {
  console.log(`\nfirst picture of a command against a later one in ${engine}, medians of ${FIRST_LOADS} fresh pages ` +
    "(ms; target: first at most 2 x later)");
  console.log(`  ${"command".padEnd(8)} ${"first".padStart(8)} ${"later".padStart(8)} ${"first/later".padStart(12)}`);
  // The page's own paths of a menu command and a movement (a page without them: the module's
  // calls, each followed by the copy).
  const picture = (command) => {
    const k = window.kansu;
    const area = document.getElementById("image1");
    const start = performance.now();
    if (k.runCommand) {
      k.runCommand(command);
      k.moveTo(365, 300);
    } else {
      k.module._kansu_menu(command);
      k.showPicture();
      k.module._kansu_mouse_move(365, 300);
      k.showPicture();
    }
    area.getBoundingClientRect();
    return performance.now() - start;
  };
  const warmUps = [];
  const ratios = [];
  for (const [name, command] of COMMANDS) {
    const first = [];
    const later = [];
    for (let i = 0; i < FIRST_LOADS; ++i) {
      const tab = await open();
      // A user's first command comes no sooner than half a second after the page is ready (a
      // menu and its item are two clicks); the page's warm-up, where it has one, has ended.
      await tab.evaluate(() => new Promise((resolve, reject) => {
        const until = performance.now() + 30000;
        const wait = () => {
          if (!window.kansu.module._kansu_warm_up || performance.getEntriesByName("kansu-warm").length) resolve();
          else if (performance.now() > until) reject(new Error("the warm-up did not end"));
          else setTimeout(wait, 20);
        };
        wait();
      }));
      await new Promise((resolve) => setTimeout(resolve, 500));
      await tab.evaluate((source) => { window.kansuPicture = (0, eval)(`(${source})`); }, picture.toString());
      const times = await tab.evaluate((command) => {
        const interactive = performance.getEntriesByName("kansu-interactive")[0].startTime;
        const warm = performance.getEntriesByName("kansu-warm")[0];
        return { first: window.kansuPicture(command), warmUp: warm ? warm.startTime - interactive : null };
      }, command);
      const again = [];
      for (let n = 0; n < 5; ++n) {
        // Another view first, then the command again, each in a task of its own after a frame,
        // as a user's commands come.
        await tab.evaluate((other) => new Promise((resolve) => {
          const k = window.kansu;
          if (k.runCommand) {
            k.runCommand(other);
          } else {
            k.module._kansu_menu(other);
            k.showPicture();
          }
          requestAnimationFrame(() => setTimeout(resolve, 20));
        }), (command + 1) % COMMANDS.length);
        again.push(await tab.evaluate((command) => window.kansuPicture(command), command));
      }
      first.push(times.first);
      later.push(median(again));
      if (times.warmUp !== null) warmUps.push(times.warmUp);
      await tab.close();
    }
    const f = median(first);
    const l = median(later);
    ratios.push(f / l);
    console.log(`  ${name.padEnd(8)} ${f.toFixed(1).padStart(8)} ${l.toFixed(1).padStart(8)} ${(f / l).toFixed(1).padStart(12)}`);
  }
  console.log(`  first/later over the commands: at most ${Math.max(...ratios).toFixed(1)}, median ${median(ratios).toFixed(1)}`);
  console.log(warmUps.length ? `  the warm-up after the interactive page, in short tasks: median ${median(warmUps).toFixed(1)} ms`
    : "  (this page has no warm-up)");
}

const browser = await launch();
const web = {};
try {
  const url = "file://" + page;
  const ready = [];
  const firstView = [];
  for (let i = 0; i < (SECTIONS === "all" ? LOADS : 0); ++i) {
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
  if (ready.length) console.log(`navigation to the interactive page: median ${median(ready).toFixed(1)} ms of ${LOADS} loads ` +
    `(target 300 ms); to the first view's picture after it: ${median(firstView).toFixed(1)} ms`);

  if (SECTIONS !== "motion") await firstPictures("Chromium", async () => {
    const tab = await browser.newPage();
    await tab.setViewport({ width: 1024, height: 768 });
    await tab.goto(url, { waitUntil: "load" });
    await tab.waitForFunction(() => window.kansu !== undefined);
    return { evaluate: (fn, ...args) => tab.evaluate(fn, ...args), close: () => tab.close() };
  });
  for (const name of SECTIONS === "motion" ? [] : (process.env.KANSU_FIRST_ENGINES || "").split(/[ ,]+/).filter(Boolean)) {
    const engine = await launchEngine(name);
    try {
      await firstPictures(engine.name, async () => {
        const tab = await engine.open(url, { width: 1024, height: 768 });
        return { evaluate: (fn, ...args) => tab.evaluate(fn, ...args), close: () => tab.close() };
      });
    } finally {
      await engine.close();
    }
  }
  if (SECTIONS === "all" || SECTIONS === "motion") {
    const tab = await browser.newPage();
    await tab.setViewport({ width: 1024, height: 768 });
    await tab.goto(url, { waitUntil: "load" });
    await tab.waitForFunction(() => window.kansu !== undefined);
    if (SECTIONS === "all") {
      console.log("\none redraw in the page, pointer moving a pixel at a time, median of batches (us):");
      console.log(`  ${"".padEnd(38)} ${"DrawView".padStart(9)} ${"copy".padStart(9)} ${"both".padStart(9)} ${"copied".padStart(7)}` +
        "   (target: both 250, copy a third; copied: the share of the picture's pixels)");
      for (const c of CASES) {
        const result = await measureRedraw(tab, c, BATCHES, PER_BATCH);
        web[c.name] = result;
        console.log(`  ${c.name.padEnd(38)} ${result.draw.toFixed(1).padStart(9)} ${result.copy.toFixed(1).padStart(9)} ` +
          `${result.both.toFixed(1).padStart(9)} ${(100 * result.share).toFixed(0).padStart(6)}%`);
      }
    }

    // The page's warm-up, in short tasks after it is interactive, is over before a pointer moves.
    await tab.waitForFunction(() => !window.kansu.module._kansu_warm_up || performance.getEntriesByName("kansu-warm").length,
      { timeout: 30000 });
    console.log(`\npictures a second for a pointer moving over the page (${MOTION_SECONDS} s each; possible: what a page that ` +
      "costs nothing would show for the same arrivals; late: movements shown after the first frame that could show them), " +
      "lag from a movement to its picture (ms):");
    console.log(`  ${"".padEnd(28)} ${"CPU".padStart(4)} ${"moves/s".padStart(8)} ${"pictures/s".padStart(11)} ${"possible".padStart(9)} ` +
      `${"late".padStart(5)} ${"lag median".padStart(11)} ${"lag p95".padStart(8)}`);
    for (const m of MOTIONS) {
      for (const throttle of [1, 4]) {
        for (const rate of [60, 120]) {
          const r = await motion(tab, m, rate, throttle);
          console.log(`  ${m.name.padEnd(28)} ${(throttle === 1 ? "1x" : `/${throttle}`).padStart(4)} ${String(rate).padStart(8)} ` +
            `${r.pictures.toFixed(1).padStart(11)} ${r.possible.toFixed(1).padStart(9)} ${`${(100 * r.late).toFixed(0)}%`.padStart(5)} ` +
            `${r.median.toFixed(1).padStart(11)} ${r.p95.toFixed(1).padStart(8)}` +
            (r.received < r.sent ? `  (${r.sent - r.received} of ${r.sent} movements never reached the page)` : ""));
        }
      }
    }
  }
} finally {
  await browser.close();
}

const bench = process.env.KANSU_BENCH;
if (bench && SECTIONS === "all") {
  const filter = "BM_Floor$|" + CASES.map((c) => c.name.replace(/\//g, "/")).join("$|") + "$";
  const json = JSON.parse(execFileSync(bench, [
    `--benchmark_filter=${filter}`, "--benchmark_repetitions=5", "--benchmark_report_aggregates_only=true",
    "--benchmark_format=json"], { env: { ...process.env, QT_QPA_PLATFORM: "offscreen" }, maxBuffer: 1 << 24 }));
  const native = {};
  for (const b of json.benchmarks) {
    if (b.aggregate_name === "median") native[b.run_name] = b.real_time * { ns: 1e-3, us: 1, ms: 1e3 }[b.time_unit];
  }
  console.log("\nDrawView, web beside native kansu-bench (median us, same run; the native one moving the pointer the same way):");
  if (native.BM_Floor !== undefined) console.log(`  ${"BM_Floor (native)".padEnd(38)} ${native.BM_Floor.toFixed(1).padStart(8)}`);
  for (const c of CASES) {
    const n = native[c.name];
    const w = web[c.name].draw;
    console.log(`  ${c.name.padEnd(38)} web ${w.toFixed(1).padStart(8)}  native ${n === undefined ? "?" : n.toFixed(1).padStart(8)}` +
      (n ? `  web/native ${(w / n).toFixed(1)} (target 2)` : ""));
  }
}
