// The images a PDF of Chromium's (Skia's writer) draws on its first page, and where: enough of a
// PDF reader for the print tests to see the size a picture is printed at. It follows the page's
// content stream and the form XObjects it draws (q, Q, cm, Do), each stream's own resources.
import zlib from "node:zlib";

function objects(pdf) {
  const text = pdf.toString("latin1");
  const found = new Map();
  const re = /(\d+) 0 obj\s*/g;
  let m;
  while ((m = re.exec(text))) {
    const start = m.index + m[0].length;
    const end = text.indexOf("endobj", start);
    const body = text.slice(start, end);
    const object = { dictionary: body, stream: null };
    const at = body.search(/stream\r?\n/);
    if (at >= 0) {
      object.dictionary = body.slice(0, at);
      const from = start + at + body.slice(at).match(/stream\r?\n/)[0].length;
      const to = text.indexOf("endstream", from);
      const raw = pdf.subarray(from, to);
      object.stream = /\/FlateDecode/.test(object.dictionary) && !/\/Subtype\s*\/Image/.test(object.dictionary)
        ? zlib.inflateSync(raw).toString("latin1") : null;
    }
    found.set(Number(m[1]), object);
  }
  return found;
}

// The XObject names of a dictionary's resources: name -> object number.
function xobjects(dictionary) {
  const block = dictionary.match(/\/XObject\s*<<([^>]*)>>/);
  const names = new Map();
  if (!block) return names;
  for (const m of block[1].matchAll(/\/(\w+)\s+(\d+)\s+0\s+R/g)) names.set(m[1], Number(m[2]));
  return names;
}

function multiply(m, n) {
  // m applied first, then n (PDF row vectors: [x y 1] m n).
  return [m[0] * n[0] + m[1] * n[2], m[0] * n[1] + m[1] * n[3], m[2] * n[0] + m[3] * n[2],
    m[2] * n[1] + m[3] * n[3], m[4] * n[0] + m[5] * n[2] + n[4], m[4] * n[1] + m[5] * n[3] + n[5]];
}

// [{ width, height, pixels: [w, h], box: [x, y, width, height] in points }] of the first page.
export function pdfImages(bytes) {
  const pdf = Buffer.from(bytes);
  const all = objects(pdf);
  const page = [...all.values()].find((o) => /\/Type\s*\/Page\b(?!s)/.test(o.dictionary));
  if (!page) throw new Error("the PDF has no page");
  const images = [];
  const run = (content, resources, start) => {
    let ctm = start;
    const stack = [];
    let args = [];
    for (const token of content.split(/[\s]+|(?=\/)/).filter(Boolean)) {
      if (token === "q") stack.push(ctm);
      else if (token === "Q") ctm = stack.pop() || ctm;
      else if (token === "cm") ctm = multiply(args.slice(-6).map(Number), ctm);
      else if (token === "Do") {
        const number = resources.get(args[args.length - 1].slice(1));
        const object = all.get(number);
        if (object && /\/Subtype\s*\/Image/.test(object.dictionary)) {
          const w = Number(object.dictionary.match(/\/Width\s+(\d+)/)[1]);
          const h = Number(object.dictionary.match(/\/Height\s+(\d+)/)[1]);
          images.push({ pixels: [w, h], box: [ctm[4], ctm[5], ctm[0], ctm[3]] });
        } else if (object && object.stream !== null) {
          const matrix = object.dictionary.match(/\/Matrix\s*\[([^\]]*)\]/);
          const inner = matrix ? multiply(matrix[1].trim().split(/\s+/).map(Number), ctm) : ctm;
          run(object.stream, xobjects(object.dictionary), inner);
        }
      }
      if (/^[-+]?[\d.]+$/.test(token) || token.startsWith("/")) args.push(token);
      else args = [];
    }
  };
  const contents = page.dictionary.match(/\/Contents\s+(\d+)\s+0\s+R/);
  run(all.get(Number(contents[1])).stream, xobjects(page.dictionary), [1, 0, 0, 1, 0, 0]);
  return images;
}
