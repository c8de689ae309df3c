// One redraw in the page in each browser engine the browser tests run (a benchmark, not a test):
// DrawView, the copy into the canvas alone and both, for the heaviest quadratic and
// trigonometric cases, in Chromium, Firefox ESR and WebKitGTK side by side. An engine that is
// not installed or does not start is named with the reason, and the others are measured.
//
// Usage: node web/tests/engine_figures.mjs [ENGINE...]   (KANSU_PAGE names the page; engines:
// chromium, firefox, webkit; all three when none is named)
import { ENGINES, launchEngine } from "./engines.mjs";
import { CASES, measureRedraw } from "./redraw_figures.mjs";
import { PAGE } from "./support.mjs";

const BATCHES = 15;
const PER_BATCH = 40;

const wanted = process.argv.slice(2);
for (const name of wanted) {
  if (!ENGINES.includes(name)) {
    console.error(`engine_figures: unknown engine ${name}: one of ${ENGINES.join(", ")}`);
    process.exit(2);
  }
}
const url = "file://" + PAGE();
const results = {};
const missing = [];
for (const name of wanted.length ? wanted : ENGINES) {
  let engine;
  try {
    engine = await launchEngine(name);
  } catch (error) {
    missing.push(`${name}: not measured, it did not start (${String(error && error.message).split("\n")[0]})`);
    continue;
  }
  try {
    const page = await engine.open(url, { width: 1024, height: 768 });
    results[name] = {};
    for (const c of CASES) results[name][c.name] = await measureRedraw(page, c, BATCHES, PER_BATCH);
  } catch (error) {
    missing.push(`${name}: not measured (${String(error && error.message).split("\n")[0]})`);
    delete results[name];
  } finally {
    await engine.close().catch(() => {});
  }
}

const measured = Object.keys(results);
console.log(`one redraw in the page in each engine, pointer moving a pixel at a time, median of ${BATCHES} ` +
  `batches of ${PER_BATCH} (us; copy: the copy into the canvas alone; copied: the share of the picture's pixels):`);
if (measured.length) {
  console.log(`  ${"".padEnd(38)} ${measured.map((n) => n.padStart(29)).join("")}`);
  console.log(`  ${"".padEnd(38)} ${measured.map(() => `${"DrawView".padStart(9)}${"copy".padStart(6)}${"both".padStart(7)}${"copied".padStart(7)}`).join("")}`);
  for (const c of CASES) {
    const cells = measured.map((n) => {
      const r = results[n][c.name];
      return `${r.draw.toFixed(0).padStart(9)}${r.copy.toFixed(0).padStart(6)}${r.both.toFixed(0).padStart(7)}` +
        `${(100 * r.share).toFixed(0).padStart(6)}%`;
    });
    console.log(`  ${c.name.padEnd(38)} ${cells.join("")}`);
  }
  console.log(`  clock step (performance.now()): ${measured.map((n) => `${n} ${results[n][CASES[0].name].clock.toFixed(1)} us`).join(", ")}`);
}
for (const line of missing) console.log(`  ${line}`);
