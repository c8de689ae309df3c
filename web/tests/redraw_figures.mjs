// One redraw in the page, measured the same way in every engine (a benchmark, not a test): the
// heaviest quadratic and trigonometric cases, each prepared by the page's own commands, then
// redrawn with the pointer moving a pixel at a time near the benchmark's position, as a hand
// moves it. For figures.mjs (Chromium, beside the native kansu-bench) and engine_figures.mjs
// (Chromium, Firefox and WebKit side by side). `page` is anything with puppeteer's
// evaluate(fn, ...args): a puppeteer page or an engines.mjs page.

// The names are kansu-bench's; `step` says which way the pointer moves.
export const CASES = [
  { name: "BM_DrawView/11/range0-730", menu: 0, release: 0, at: [365, 300], step: [1, 0] },
  { name: "BM_DrawView/12/range0-730", menu: 1, release: 0, at: [365, 300], step: [1, 0] },
  { name: "BM_DrawView/sine/choice2_729_301", menu: 6, choice: 2, at: [729, 301], step: [0, 1] },
  { name: "BM_DrawView/cosine/choice2_729_301", menu: 7, choice: 2, at: [729, 301], step: [0, 1] },
  { name: "BM_DrawView/tangent/choice2_729_301", menu: 8, choice: 2, at: [729, 301], step: [0, 1] },
];

// Prepares a case in the page: its menu command, choice and release.
export async function prepare(page, c) {
  await page.evaluate((c) => {
    const m = window.kansu.module;
    m._kansu_menu(c.menu);
    if (c.choice !== undefined) m._kansu_check_choice(c.choice);
    if (c.release !== undefined) m._kansu_mouse_up(0, c.release, 300);
    window.kansu.showPicture();
  }, { menu: c.menu, choice: c.choice, release: c.release });
}

// Medians of `batches` batches of `perBatch` redraws (microseconds): DrawView alone (the
// movements, no copy), the copy into the canvas alone (each timed by itself), and both (a
// movement as the page handles it, its copy included); the share
// of the picture's pixels a copy wrote; and the clock's step in this engine (the smallest
// difference between two readings of performance.now(): a copy shorter than it is measured as
// the average of whole steps).
export async function measureRedraw(page, c, batches, perBatch) {
  await prepare(page, c);
  return page.evaluate((c, batches, perBatch) => {
    const m = window.kansu.module;
    const [x, y] = c.at;
    // The module tells the page of each redraw; a page may copy the picture into the canvas there
    // and then (as this one did) or after the movement's call (as a pointer movement does now).
    // For DrawView alone and the copy alone that call is silenced (the copy is then the explicit
    // showPicture); for both it is the page's own, followed by showPicture as after a movement
    // (which finds nothing left to copy when the page has copied already).
    const calls = m.page;
    const redrawn = calls.redrawn;
    const silent = () => { calls.redrawn = function () {}; };
    const real = () => { calls.redrawn = redrawn; };
    // Back and forth over 16 positions, a pixel apart.
    let i = 0;
    const next = () => {
      const k = i++ % 30;
      const d = k < 15 ? k : 30 - k;
      return [x + d * c.step[0], y + d * c.step[1]];
    };
    const draw = [];
    const copy = [];
    const both = [];
    let pixels = 0;
    let copies = 0;
    try {
      for (let w = 0; w < 30; ++w) { m._kansu_mouse_move(...next()); window.kansu.showPicture(); } // warm up
      for (let b = 0; b < batches; ++b) {
        silent();
        let start = performance.now();
        for (let k = 0; k < perBatch; ++k) m._kansu_mouse_move(...next());
        draw.push((performance.now() - start) * 1000 / perBatch);
        window.kansu.showPicture();
        // The copy alone: the conversion in the module and the canvas's share of it; and the
        // pixels it copied into the canvas (a page without the change record copies them all).
        let copied = 0;
        for (let k = 0; k < perBatch; ++k) {
          m._kansu_mouse_move(...next());
          start = performance.now();
          window.kansu.showPicture();
          copied += performance.now() - start;
          const changes = m._kansu_picture_changes ? m._kansu_picture_changes() >> 2 : 0;
          if (!changes) {
            pixels += 730 * 600;
          } else {
            for (let r = 0; r < m.HEAP32[changes]; ++r) pixels += m.HEAP32[changes + 3 + 4 * r] * m.HEAP32[changes + 4 + 4 * r];
          }
          ++copies;
        }
        copy.push(copied * 1000 / perBatch);
        real();
        start = performance.now();
        for (let k = 0; k < perBatch; ++k) { m._kansu_mouse_move(...next()); window.kansu.showPicture(); }
        both.push((performance.now() - start) * 1000 / perBatch);
      }
    } finally {
      real();
    }
    let clock = Infinity;
    for (let k = 0, last = performance.now(); k < 100000 && clock > 0.001; ++k) {
      const now = performance.now();
      if (now > last) clock = Math.min(clock, now - last);
      last = now;
    }
    const median = (v) => { const s = [...v].sort((a, b) => a - b); return s[s.length >> 1]; };
    return { draw: median(draw), copy: median(copy), both: median(both), share: pixels / copies / (730 * 600),
      clock: clock * 1000 };
  }, c, batches, perBatch);
}
