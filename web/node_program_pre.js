// The node programs' WebAssembly (kansu-render.js, kansu-scan.js, ...) is read from beside the
// program, at once: the runtime would otherwise hand its path to fetch, which node has had since
// version 18 and which takes only URLs, so plain `node PROGRAM.js` would fail to start.
if (!Module['wasmBinary']) {
  Module['wasmBinary'] = require('fs').readFileSync(__filename.replace(/\.js$/, '') + '.wasm');
}
