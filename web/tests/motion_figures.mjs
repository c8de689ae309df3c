// The pictures a second the page shows for a pointer moving over it at a steady rate, and the lag
// from a movement to its picture (a benchmark, not a test), for figures.mjs. `tab` is a puppeteer
// page of kansu.html in Chromium, whose CPU throttling stands in for a low-end Chromebook.
import { prepare } from "./redraw_figures.mjs";

// The pointer moving over the page at a steady rate: across the quadratic picture and back, and
// round the unit circle (a full turn in three seconds at 60 movements a second).
export const MOTION_SECONDS = 3;
export const MOTIONS = [
  { name: "quadratic 11, range 0-730", menu: 0, release: 0, path: (i) => [200 + Math.abs(((i * 2) % 660) - 330), 300] },
  { name: "sine, choice 2", menu: 6, choice: 2, path: (i) => circle(i) },
  { name: "tangent, choice 2", menu: 8, choice: 2, path: (i) => circle(i) },
];
const circle = (i) => {
  const a = (i * 2 * Math.PI) / 180;
  return [Math.round(100 + 90 * Math.cos(a)), Math.round(300 - 90 * Math.sin(a))];
};

const percentile = (values, p) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted.length ? sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))] : NaN;
};

// The display's frame, for the sweep of the movements' phase.
const FRAME_MS = 1000 / 60;

// Moves the real mouse over the drawing area `rate` times a second for MOTION_SECONDS, through
// Chromium's input (so the browser coalesces movements as it does a hand's), and records each
// animation frame (its begin time) and the frame in which each movement reached the page.
//
// What a page can be held to: a movement that arrives while frame k is under way can be shown
// no sooner than frame k + 1, and two movements that arrive within one frame make one picture
// however fast the page is. So beside the pictures a second this gives the pictures a page that
// costs nothing would show for the same arrivals ("possible"), and the movements shown later than
// the first frame that could show them ("late"), frames the page kept the display from drawing
// counted. The lag runs from a movement's event time to the
// frame's callback that follows its handling. Movements sent exactly `rate` times a second keep one
// phase against the display's frames for a whole run, and the lag of that phase (anything from 0
// to a frame) would be the whole median: the movements' phase sweeps one frame over the run
// instead, so the lag is that of a hand, whose movements fall anywhere in a frame. Each movement
// carries the time it was sent: stamped by the browser instead, movements sent while the throttled
// page was busy came stamped late and bunched together (none was lost), which hid their wait from
// the lag and made two movements of one frame out of movements a frame apart.
export async function motion(tab, m, rate, throttle) {
  const cdp = await tab.createCDPSession();
  await prepare(tab, m);
  await cdp.send("Emulation.setCPUThrottlingRate", { rate: throttle });
  const box = await tab.evaluate(() => {
    const r = document.getElementById("image1").getBoundingClientRect();
    return { left: r.left, top: r.top, sx: r.width / 730, sy: r.height / 600 };
  });
  await tab.evaluate(() => {
    // frames: the begin time of each animation frame; moves: [event time, frame index, lag].
    const record = { frames: [], moves: [], waiting: [], on: true };
    window.kansuMotion = record;
    // After the page's own listener: the picture of this movement is in the canvas.
    document.getElementById("image1").addEventListener("pointermove", (event) => {
      const coalesced = event.getCoalescedEvents ? event.getCoalescedEvents() : [];
      if (!coalesced.length) record.waiting.push(event.timeStamp);
      for (const e of coalesced) record.waiting.push(e.timeStamp);
    });
    const frame = (begin) => {
      record.frames.push(begin);
      if (record.waiting.length) {
        const now = performance.now();
        for (const t of record.waiting) record.moves.push([t, record.frames.length - 1, now - t]);
        record.waiting = [];
      }
      if (record.on) requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
  });
  const count = Math.round(rate * MOTION_SECONDS);
  const sent = [];
  const start = Date.now();
  for (let i = 0; i < count; ++i) {
    const wait = start + (i * 1000) / rate + (i * FRAME_MS) / count - Date.now();
    if (wait > 0) await new Promise((resolve) => setTimeout(resolve, wait));
    const [x, y] = m.path(i);
    // Not awaited: the movements keep their pace however slow the page is.
    sent.push(cdp.send("Input.dispatchMouseEvent", {
      type: "mouseMoved", x: box.left + (x + 0.5) * box.sx, y: box.top + (y + 0.5) * box.sy, timestamp: Date.now() / 1000 }));
  }
  await Promise.all(sent);
  await new Promise((resolve) => setTimeout(resolve, 300));
  const result = await tab.evaluate(() => {
    const record = window.kansuMotion;
    record.on = false;
    return { frames: record.frames, moves: record.moves };
  });
  await cdp.send("Emulation.setCPUThrottlingRate", { rate: 1 });
  await cdp.detach();
  // The display's frames, whether the page drew in them or not: their begin times lie on one grid
  // of about FRAME_MS, whose phase and exact interval the frames the page drew in give.
  const phase = result.frames.length ? result.frames[0] : 0;
  let moments = 0;
  let squares = 0;
  for (const t of result.frames) {
    const k = Math.round((t - phase) / FRAME_MS);
    moments += (t - phase) * k;
    squares += k * k;
  }
  const interval = squares ? moments / squares : FRAME_MS;
  // A movement can be shown no sooner than the first frame to begin after it arrived; it is late
  // when its frame's callback ran after that frame's end. (A frame the page held up keeps the begin
  // time it was due at, so the callback's time, not the frame's, says when it was shown.)
  const shown = new Set();
  const possible = new Set();
  let late = 0;
  for (const [t, frame, lag] of result.moves) {
    shown.add(frame);
    const first = Math.floor((t - phase) / interval) + 1;
    possible.add(first);
    if (t + lag > phase + (first + 1) * interval) ++late;
  }
  const lags = result.moves.map((move) => move[2]);
  return {
    pictures: shown.size / MOTION_SECONDS,
    possible: possible.size / MOTION_SECONDS,
    sent: count,
    received: result.moves.length,
    late: result.moves.length ? late / result.moves.length : NaN,
    median: percentile(lags, 0.5),
    p95: percentile(lags, 0.95),
  };
}
