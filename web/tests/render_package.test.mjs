// kansu-render's npm package (build-web/kansu-render-VERSION.tgz, made by the build with npm
// pack): what it holds, and, installed with `npm install -g` into a clean prefix, the command it
// puts there draws, prints and fails exactly as the desktop's kansu-render does.
import assert from "node:assert/strict";
import { execFileSync, spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";
import { readPng } from "./png.mjs";
import { ASSETS, RENDER } from "./support.mjs";

const ROOT = path.resolve(path.dirname(new URL(import.meta.url).pathname), "../..");
const VERSION = /project\(kansu VERSION ([0-9.]+)/.exec(
  fs.readFileSync(path.join(ROOT, "CMakeLists.txt"), "utf8"))[1];
const TARBALL = () => {
  const web = path.resolve(process.env.KANSU_WEB_BUILD || path.join(ROOT, "build-web"));
  return path.join(web, `kansu-render-${VERSION}.tgz`);
};

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "kansu-package-test-"));
const prefix = path.join(scratch, "prefix");
const runtime = path.join(scratch, "runtime");
// Node's own folder and the system's, nothing else: the command must be found in the prefix.
const env = {
  PATH: `${path.join(prefix, "bin")}:${path.dirname(process.execPath)}:/usr/bin:/bin`,
  HOME: path.join(scratch, "home"),
  XDG_RUNTIME_DIR: runtime,
  QT_QPA_PLATFORM: "offscreen",
};

before(() => {
  fs.mkdirSync(env.HOME);
  fs.mkdirSync(runtime, { mode: 0o700 });
  execFileSync("npm", ["install", "-g", "--prefix", prefix, "--offline", "--no-audit", "--no-fund",
    "--loglevel=error", TARBALL()], { env: { ...env, npm_config_cache: path.join(scratch, "cache") },
    stdio: ["ignore", "ignore", "inherit"] });
});
after(() => fs.rmSync(scratch, { recursive: true, force: true }));

test("the package holds the program, its WebAssembly and a README, and names the command", () => {
  const listing = execFileSync("tar", ["tzf", TARBALL()], { encoding: "utf8" }).split("\n")
    .filter(Boolean).sort();
  const expected = ["package/README.md", "package/kansu-render.js", "package/kansu-render.wasm",
    "package/package.json"];
  if (fs.existsSync(path.join(ROOT, "LICENSE"))) expected.push("package/LICENSE");
  assert.deepEqual(listing, expected.sort());
  const manifest = JSON.parse(execFileSync("tar", ["xzOf", TARBALL(), "package/package.json"],
    { encoding: "utf8" }));
  assert.equal(manifest.name, "kansu-render");
  assert.equal(manifest.version, VERSION);
  assert.deepEqual(manifest.bin, { "kansu-render": "kansu-render.js" });
});

// Each run from a folder of its own, by the installed command and by the desktop build.
const CASES = [
  { name: "trace and state", args: ["-e", "menu D1; click 2; move 100 120", "--trace", "--state"] },
  { name: "SVG on standard output", args: ["-e", "menu S2; move 250 250", "--svg", "/dev/stdout"] },
  { name: "a bad script", args: ["-e", "menu D1; move 1 x"] },
  { name: "an unknown argument", args: ["--bad"] },
  { name: "a folder without the picture of pi", args: ["--assets", "/nonexistent", "-e", "menu D1"] },
];
let runs = 0;
function run(program, args) {
  const folder = path.join(scratch, `run-${++runs}`);
  fs.mkdirSync(folder);
  const withAssets = args.includes("--assets") ? args : ["--assets", ASSETS(), ...args];
  const result = spawnSync(program, withAssets, { cwd: folder, env, encoding: "latin1" });
  return { folder, status: result.status, signal: result.signal, stdout: result.stdout,
    stderr: result.stderr };
}

for (const { name, args } of CASES) {
  test(`installed, the same as the desktop build: ${name}`, () => {
    const installed = run("kansu-render", args);
    const native = run(RENDER(), args);
    assert.equal(installed.signal, null);
    assert.deepEqual(
      { status: installed.status, stdout: installed.stdout, stderr: installed.stderr },
      { status: native.status, stdout: native.stdout, stderr: native.stderr });
  });
}

test("installed, it writes the desktop build's picture as a PNG", () => {
  const script = ["-e", "menu T1; click 3; move 200 300", "--png", "out.png"];
  const installed = run("kansu-render", script);
  const native = run(RENDER(), script);
  assert.equal(installed.status, 0, installed.stderr);
  assert.equal(native.status, 0, native.stderr);
  const ours = readPng(path.join(installed.folder, "out.png"));
  const theirs = readPng(path.join(native.folder, "out.png"));
  assert.equal(ours.width, 730);
  assert.equal(ours.height, 600);
  assert.ok(Buffer.from(ours.rgba).equals(Buffer.from(theirs.rgba)), "the pixels differ");
  assert.deepEqual(fs.readdirSync(installed.folder), ["out.png"]);
});
